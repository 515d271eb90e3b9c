#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

// A 25-point strip over a part of the play centre's list (the VIP seats, the
// comments): the strip picture across the row, an optional icon at the left
// and a small grey title, after the icon or centred. Main thread.
class CommentSectionTitleCell : public UITableViewCell {
public:
    static constexpr double kHeight = 25;

    // With an icon the title follows it; without one it is centred.
    CommentSectionTitleCell(const std::string& reuseIdentifier, std::shared_ptr<UIImage> icon);

    void setTitle(const std::string& title);
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& iconView() const { return m_iconView; }

private:
    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UIImageView> m_iconView;
    std::shared_ptr<UILabel> m_titleLabel;
};
