#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class EmojiLabel;
class UIImageView;
class UILabel;
class VLMessageTipView;

// A row of the message screens: an icon with its unread badge, a title, a
// content line with faces, and a time. As built it is the messages screen's
// notice-kind row; setType: lays it out again for a session or a notice.
class VLMessageTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kCellHeight = 73;

    VLMessageTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return kCellHeight; }
    // A clear label of the message rows in a font size and colour.
    static std::shared_ptr<UILabel> makeLabel(CGRect frame, double fontSize, const UIColor& color);

    // Below 1 hides the badge.
    void setTipCount(int64_t count);
    // A list kind: 0 the sessions, else a notice kind. Follows, shares,
    // level-ups, family and system notices show a title over several lines
    // and nothing else.
    void setType(int32_t kind);
    // Read rows are grey.
    void setReadStyle(bool read);

    const std::shared_ptr<VLMessageTipView>& messageTipView() const { return m_messageTipView; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& iconTitleLabel() const { return m_iconTitleLabel; }
    const std::shared_ptr<UILabel>& messageTitleLabel() const { return m_messageTitleLabel; }
    const std::shared_ptr<EmojiLabel>& messageContentLabel() const { return m_messageContentLabel; }
    const std::shared_ptr<UILabel>& messageDateLabel() const { return m_messageDateLabel; }

private:
    void initViews();
    // Centres the badge on the icon's top-right corner.
    void placeTipOnIcon();

    std::shared_ptr<VLMessageTipView> m_messageTipView;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_iconTitleLabel;
    std::shared_ptr<UILabel> m_messageTitleLabel;
    std::shared_ptr<EmojiLabel> m_messageContentLabel;
    std::shared_ptr<UILabel> m_messageDateLabel;
};
