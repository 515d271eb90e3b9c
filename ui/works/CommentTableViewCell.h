#pragma once

#include "platform/ui/UITableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class EmojiLabel;
class RichTextLabel;
class UIImageView;
class UILabel;

// One comment of the play centre's list: the author's picture, the name line
// (for a reply also whom it answers), the text with its faces and how long
// ago it was written. The entry is kept as the service sends it (texts
// percent-escaped); the row decodes at display time, and every name goes
// into the name line's mark-up escaped, so a name can neither colour nor
// break the line. Main thread.
class CommentTableViewCell : public UITableViewCell {
public:
    static constexpr double kAvatarSize = 33;
    static constexpr double kMargin = 5;
    static constexpr double kNameHeight = 20;
    // The text is as wide as the screen less the picture and its gaps.
    static constexpr double kTextInset = kAvatarSize + 15;
    // Name line, gaps and time line around the text.
    static constexpr double kExtraHeight = 55;

    explicit CommentTableViewCell(const std::string& reuseIdentifier);

    // Fills the row; rows count from 0 and odd rows are grey. The row's
    // height (heightForComment) places the text without measuring it again.
    void updateCellWithData(const nlohmann::json& entry, long row, double rowHeight);

    // The row's height for an entry at a screen width: the text's measured height plus 55.
    static double heightForComment(const nlohmann::json& entry, double screenWidth);
    // The name line's mark-up for an entry.
    static std::string nameMarkup(const nlohmann::json& entry);
    // A text of the entry, decoded (as written when it does not decode).
    static std::string decodedText(const nlohmann::json& entry, const char* key);

    const std::shared_ptr<UIImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<RichTextLabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<EmojiLabel>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

private:
    void initViews();

    std::shared_ptr<UIImageView> m_avatarImageView;
    std::shared_ptr<RichTextLabel> m_nameLabel;
    std::shared_ptr<EmojiLabel> m_messageLabel;
    std::shared_ptr<UILabel> m_timeLabel;
};
