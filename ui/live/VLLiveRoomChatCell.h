#pragma once

#include "ui/live/VLLiveRoomBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class EmojiLabel;
class RichTextLabel;
class UIButton;
class UIImageView;
class VLMessageTipView;

// One line of a room's public or private chat, in one of three looks chosen
// by the line's kind: an event line in a grey box, a chat message under the
// sender's photo, or a gift line with the gift's picture and count. Every
// name and text from the service is decoded and escaped before it goes into
// the row's mark-up, so a name is always shown as the text it is.
class VLLiveRoomChatCell : public VLLiveRoomBaseTableViewCell {
public:
    enum CellType : int { kEventCell = 1, kChatCell = 2, kGiftCell = 3 };
    static constexpr double kGiftCellHeight = 46;

    VLLiveRoomChatCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static int convertDataTypeToCellType(int64_t kind);
    // The title of an event line.
    static std::string buildMsgTitleWithData(const VLChatMsgInfo& data);
    // The title above a chat message's text (kinds 3, 4 and 5), and of a gift line.
    static std::string buildChatTitleWithData(const VLChatMsgInfo& data);
    static std::string buildGiftTitleWithData(const VLChatMsgInfo& data);
    static double heightWithCellType(int cellType, const VLChatMsgInfo& data);
    // How many rows heightWithCellType has measured since the start.
    static uint64_t measuredCount();

    void updateCellWithData(const std::any& data) override;
    void updateCellWithData(const std::shared_ptr<VLChatMsgInfo>& data, int cellType);
    void updateGiftImageWithGiftID(int64_t giftId);
    void layoutSubviews() override;

    int cellType() const { return m_cellType; }
    const std::shared_ptr<UIView>& bgView() const { return m_bgView; }
    const std::shared_ptr<RichTextLabel>& msgTitleLabel() const { return m_msgTitleLabel; }
    const std::shared_ptr<UIButton>& userImageBtn() const { return m_userImageBtn; }
    const std::shared_ptr<UIImageView>& giftImageView() const { return m_giftImageView; }
    const std::shared_ptr<VLMessageTipView>& tipView() const { return m_tipView; }
    const std::shared_ptr<EmojiLabel>& msgContentLabel() const { return m_msgContentLabel; }

private:
    void initViews();
    void hideAll();
    void fillGiftLine(const VLChatMsgInfo& data);
    void fillChatLine(const VLChatMsgInfo& data);
    void layoutEventLine(double width);
    void layoutChatLine(double width);
    void layoutGiftLine(double width);

    int m_cellType = kEventCell;
    std::shared_ptr<UIView> m_bgView;
    std::shared_ptr<RichTextLabel> m_msgTitleLabel;
    std::shared_ptr<UIButton> m_userImageBtn;
    std::shared_ptr<UIImageView> m_giftImageView;
    std::shared_ptr<VLMessageTipView> m_tipView;
    std::shared_ptr<EmojiLabel> m_msgContentLabel;
    // The gift whose picture the row shows or waits for.
    int64_t m_giftId = 0;
};
