#pragma once

#include "platform/ui/UIView.h"
#include "ui/Common/Views/VLActionSheet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

// The festive red envelope a user receives after sharing a work: during the
// festive period it asks the pay service for the day's envelope and pops an
// overlay in over the host view with its coins, or with the empty-envelope
// picture, or only says that none are left today. The coins are received
// with an animation and a sound, and the news can then be shared to WeChat,
// QQ or Weibo. A tap outside the button closes it. Outside the period
// nothing happens. Main thread.
class VLGiftMoneyView : public UIView, public VLActionSheetDelegate, public VLActionSheetItemDelegate {
public:
    static constexpr const char* kLoadingText = "获取红包中...";
    static constexpr const char* kNoneLeftText = "今天的红包已领取光了，明天再来吧";
    static constexpr const char* kReceivedText = "领取红包成功";
    static constexpr const char* kShareTitle = "我在 澜韵 分享歌曲时得了一个新年红包，得到了 %@ 金币！";
    static constexpr const char* kWeiboText = "我在 #澜韵# 分享歌曲时得了一个新年红包，得到了 %@ 金币！";
    static constexpr double kReceivingSeconds = 2.0;
    static constexpr double kSecondsPerTurn = 15;

    static void appearInView(const std::shared_ptr<UIView>& view, bool animated);
    // As above; success runs after any answer of the service.
    static void appearInView(const std::shared_ptr<UIView>& view, bool animated,
                             std::function<void()> success);

    explicit VLGiftMoneyView(CGRect frame);

    void showSubViews();
    void showNoMoneyView();
    void receiveYunCoinButtonClick(UIButton& button);
    void showGetGiftMoneyView();
    void shareUseWeiXinWithFriends(bool toFriends);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();

    // VLActionSheetItemDelegate
    void didSelectItem(VLActionSheet& sheet, long index) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

    const std::shared_ptr<UILabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const std::shared_ptr<UIButton>& receiveYunCoinButton() const { return m_receiveYunCoinButton; }
    const std::shared_ptr<UIImageView>& sunshineImageView() const { return m_sunshineImageView; }
    const std::shared_ptr<UIImageView>& nomoneyImageView() const { return m_nomoneyImageView; }
    // The coin card, once built.
    const std::shared_ptr<UIImageView>& coinCardView() const { return m_coinCardView; }
    // The receiving animation while it plays.
    const std::shared_ptr<UIImageView>& receivingView() const { return m_receivingView; }

    // The home page the shares point at.
    static std::string homePageURL();

private:
    static void showAmount(const std::shared_ptr<UIView>& view, int64_t amount);
    std::string shareText(const char* format) const;

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::shared_ptr<UILabel> m_coinLabel;
    std::shared_ptr<UIButton> m_receiveYunCoinButton;
    std::shared_ptr<UIImageView> m_sunshineImageView;
    std::shared_ptr<UIImageView> m_nomoneyImageView;
    std::shared_ptr<UIImageView> m_coinCardView;
    std::shared_ptr<UIImageView> m_receivingView;
};
