/*
 * Declares the cell that the blacklist table registers. The constructor creates both subviews, so
 * the accessors give usable views from the start, and the table code writes picture and name
 * through them.
 */
#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// A row of the blacklist: the blocked user's avatar and name.
class VLBlackTableViewCell : public UITableViewCell {
public:
    VLBlackTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UIImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

private:
    void initViews();

    std::shared_ptr<UIImageView> m_avatarImageView;
    std::shared_ptr<UILabel> m_titleLabel;
};
