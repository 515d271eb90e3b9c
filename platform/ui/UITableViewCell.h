/*
 * Holds one row's views and state and exposes them for outside code to fill. The cell owns its
 * parts through shared pointers, while the accessors hand out raw pointers that must not outlive
 * it. Selection, accessory, separator and delete button are set from outside, and the cell lays
 * itself out to match. The reuse identifier is fixed at construction, so a cell keeps to one kind
 * of row for life.
 */
#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>

class UILabel;
class UIImageView;
class UIButton;

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
// setSelected tells only None from the rest, so Blue, Gray and Default show the same grey.
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class UITableViewCellEditingStyle { None, Delete, Insert };

// One row of a table. Reused cells keep what they showed until set anew.
class UITableViewCell : public UIView {
public:
    UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~UITableViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UITableViewCellStyle style() const { return m_style; }
    UIView* contentView() const { return m_contentView.get(); }
    UILabel* textLabel() const { return m_textLabel.get(); }
    UILabel* detailTextLabel() const { return m_detailLabel.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    // Only stored: a highlight already showing keeps its look until the next setSelected.
    void setSelectionStyle(UITableViewCellSelectionStyle style) { m_selectionStyle = style; }

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);

    // The line under the row, set by the table: its colour, left inset, and
    // whether it shows.
    void setSeparator(const UIColor& color, double leftInset, bool shown);
    UIView* separatorView() const { return m_separator.get(); }

    // Swipe-to-delete: the content slides left to show a red button with title.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    // Does nothing when no button shows. deleteConfirmationButton() is null as soon as this is
    // called, even while the button is still sliding out of sight.
    void hideDeleteConfirmation(bool animated);
    bool isShowingDeleteConfirmation() const { return m_deleteButton != nullptr; }
    UIButton* deleteConfirmationButton() const { return m_deleteButton.get(); }

    // The cell clears nothing here, so a subclass that holds state for one row drops it in its
    // override.
    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    UITableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIView> m_selectedBackground;
    std::shared_ptr<UIView> m_separator;
    double m_separatorInset = 15;
    // Null for the type None; layout reserves 35 points at the right only while it is set.
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIButton> m_deleteButton;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyle::Default;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryType::None;
    bool m_selected = false;
};
