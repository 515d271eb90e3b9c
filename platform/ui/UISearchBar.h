/*
 * Declares a search bar that owns its text field and cancel button and reports to a delegate it
 * does not own. The bar answers focus calls for the field, and a private FieldDelegate turns the
 * field's callbacks into calls on UISearchBarDelegate. Since the delegate is held weakly, it is
 * locked anew for each event and may vanish between two of them.
 */
#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UITextInput.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

class UISearchBar;
class UITextField;
class UIButton;

// The calls that return a bool can refuse a step and agree by default; the rest only inform, so a
// delegate overrides just what it needs.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(UISearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar&) {}
    virtual bool searchBarShouldEndEditing(UISearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(UISearchBar&) {}
    virtual void textDidChange(UISearchBar&, const std::string& /*searchText*/) {}
    virtual bool shouldChangeTextInRange(UISearchBar&, NSRange, const std::string&) { return true; }
    virtual void searchBarSearchButtonClicked(UISearchBar&) {}
    virtual void searchBarCancelButtonClicked(UISearchBar&) {}
};

// A search field on a bar, with a cancel button that can slide in at its right.
// Its first subview holds the field and the cancel button, where screens look
// for them to restyle the button.
class UISearchBar : public UIView {
public:
    explicit UISearchBar(CGRect frame = CGRectZero);
    ~UISearchBar() override;

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    std::optional<UIColor> tintColor() const { return m_tint; }
    void setTintColor(std::optional<UIColor> color);
    std::optional<UIColor> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<UIColor> color);
    UIKeyboardType keyboardType() const;
    void setKeyboardType(UIKeyboardType type);
    UITextAutocorrectionType autocorrectionType() const;
    void setAutocorrectionType(UITextAutocorrectionType type);

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);

    void setDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UISearchBarDelegate> delegate() const { return m_delegate.lock(); }

    // A borrowed pointer: the bar keeps ownership, so it must not outlive the bar.
    UITextField* searchField() const { return m_field.get(); }
    UIButton* cancelButton() const { return m_cancel.get(); }

    bool isFirstResponder() const;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;

private:
    class FieldDelegate;
    void placeSubviews();

    // Parent of both the field and the button; placeSubviews gives it the bar's bounds, so frames
    // inside it are worked out from the bar's size.
    std::shared_ptr<UIView> m_container;
    std::shared_ptr<UITextField> m_field;
    std::shared_ptr<UIButton> m_cancel;
    std::shared_ptr<FieldDelegate> m_fieldDelegate;
    std::weak_ptr<UISearchBarDelegate> m_delegate;
    // Empty until a tint is set; the cancel title then has the blue given to it in the
    // constructor.
    std::optional<UIColor> m_tint;
    std::optional<UIColor> m_barTint;
    // The state asked for, set before any slide begins; the button's hidden flag follows when the
    // slide is over.
    bool m_showsCancel = false;
};
