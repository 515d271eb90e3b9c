/*
 * Puts a work's title into the cell's own text label and offers a delete button for the host to
 * wire up, since no action is attached here. The two numbers passed with the work are ignored.
 */
#pragma once

#include "app/neighbours/IOpusTableViewCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <string>

// Stands for the work row: the work's title and a delete button.
class VLPlaceholderOpusCell : public UITableViewCell, public IOpusTableViewCell {
public:
    explicit VLPlaceholderOpusCell(const std::string& reuseIdentifier)
        : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier),
          m_deleteButton(std::make_shared<UIButton>(CGRectMake(0, 0, 40, 30))) {
        contentView()->addSubview(m_deleteButton);
    }

    const std::shared_ptr<UIButton>& deleteButton() const override { return m_deleteButton; }
    void updateUIWithData(const nlohmann::json& work, long, long) override {
        // The object test comes first because value() throws on other JSON types. A missing title
        // falls back to null, so it gives empty text, as does a title of 5.
        textLabel()->setText(work.is_object() && work.value("title", nlohmann::json()).is_string()
                                 ? work["title"].get<std::string>()
                                 : std::string());
    }

private:
    std::shared_ptr<UIButton> m_deleteButton;
};
