#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>

class UIButton;
class UILabel;

// A row of a search list: the text and, for a history entry, a delete
// button at the right. The list decides the label's width and whether the
// button shows and what it does.
class VLSearchTableViewCell : public UITableViewCell {
public:
    static constexpr double kDeleteSide = 44;

    VLSearchTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIButton>& deleteButton() const { return m_deleteButton; }

private:
    void initViews();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIButton> m_deleteButton;
};
