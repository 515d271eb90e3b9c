#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "base/model/GiftInfo.h"
#include "platform/ui/UIControl.h"
#include "ui/gifts/ReceiveGiftInfo.h"

#include <array>
#include <memory>
#include <string>

class VLGiftViewItem;

// A row of four gift tiles across the screen: tile i at 10 + i × (s + 20),
// s = (W − 80) / 4. A slot given no gift hides its tile.
class VLGiftTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr long kTilesPerRow = 4;

    VLGiftTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The tile's side s for a screen width.
    static double tileSide(double screenWidth);

    // The tile of slot 0 to 3; none for another index.
    std::shared_ptr<VLGiftViewItem> getGiftViewItemWithIndex(long index) const;
    void updateContentWithInfo(const std::shared_ptr<GiftInfo>& info, long index);
    void updateContentWithReceiveGiftInfo(const std::shared_ptr<ReceiveGiftInfo>& info, long index);
    // Each tile's touch-up-inside goes to the action.
    void addTarget(const void* target, UIControl::Action action);
    void setGiftItemTag(long tag, long index);

private:
    std::array<std::shared_ptr<VLGiftViewItem>, kTilesPerRow> m_giftItems;
};
