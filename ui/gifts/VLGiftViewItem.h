#pragma once

#include "base/model/GiftInfo.h"
#include "platform/ui/UIButton.h"
#include "ui/gifts/ReceiveGiftInfo.h"

#include <memory>

class UIImageView;
class UILabel;
class VLImageLabel;
class VLMessageTipView;

// One gift tile, s wide and s + 40 high: the picture, the name and the price
// (a received gift also shows how many came, on a badge over the picture).
class VLGiftViewItem : public UIButton {
public:
    explicit VLGiftViewItem(CGRect frame);

    void updateUIWithGiftInfo(const std::shared_ptr<GiftInfo>& info);
    // The price is the catalogue's for the id, 0 when the catalogue has none.
    void updateUIWithReceiveGiftInfo(const std::shared_ptr<ReceiveGiftInfo>& info);

    const std::shared_ptr<UIImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<VLImageLabel>& qcLabel() const { return m_qcLabel; }
    // Made on the first received gift shown.
    const std::shared_ptr<VLMessageTipView>& msgTipView() const { return m_msgTipView; }

private:
    std::shared_ptr<UIImageView> m_imgView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<VLImageLabel> m_qcLabel;
    std::shared_ptr<VLMessageTipView> m_msgTipView;
};
