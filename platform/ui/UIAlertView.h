#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIAlertView;
class UIButton;
class UILabel;
class UITextField;

// Plain text input adds one field under the message, focused when the alert shows.
enum class UIAlertViewStyle { Default, PlainTextInput };

class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(UIAlertView&, long /*buttonIndex*/) {}
    virtual void didPresentAlertView(UIAlertView&) {}
    virtual void willDismissWithButtonIndex(UIAlertView&, long /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(UIAlertView&, long /*buttonIndex*/) {}
};

// The system alert: a white rounded panel in the middle of a dimmed screen
// with a title, a message and its buttons, two side by side (cancel at the
// left), more stacked (cancel last). A tap on a button tells the delegate its
// index and closes the alert. Alerts shown while another shows stack over it.
class UIAlertView : public UIView {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    UIAlertView(const std::string& title, const std::string& message,
                std::weak_ptr<UIAlertViewDelegate> delegate, const std::string& cancelButtonTitle,
                const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    UIAlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(UIAlertViewStyle style);
    // The text field at an index (only 0, and only in the text input style);
    // null with a log line otherwise.
    std::shared_ptr<UITextField> textFieldAtIndex(long index) const;

    long addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(long index) const;
    long numberOfButtons() const { return static_cast<long>(m_buttonTitles.size()); }
    long cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(long index) { m_cancelIndex = index; }
    long firstOtherButtonIndex() const;

    void show();
    bool isVisible() const;
    // Closes the alert as if the button had been tapped, without the click.
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);

    // The button view for an index, once shown (tests tap it).
    std::shared_ptr<UIButton> buttonAtIndex(long index) const;

private:
    void build();
    void layoutPanel();
    void buttonTapped(long index);
    void placeOnWindow();
    std::vector<long> displayOrder() const;
    bool sideBySide() const { return m_buttonTitles.size() == 2; }

    std::string m_title;
    std::string m_message;
    std::weak_ptr<UIAlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    long m_cancelIndex = -1;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_messageLabel;
    UIAlertViewStyle m_style = UIAlertViewStyle::Default;
    std::shared_ptr<UITextField> m_textField; // kept across rebuilds, so typed text stays
    std::vector<std::shared_ptr<UIButton>> m_buttons; // by index
    std::vector<std::shared_ptr<UIView>> m_separators;
    bool m_pendingShow = false;
};
