#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIActionSheet;
class UIButton;

class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(UIActionSheet&, long /*buttonIndex*/) {}
    virtual void willPresentActionSheet(UIActionSheet&) {}
    virtual void willDismissWithButtonIndex(UIActionSheet&, long /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(UIActionSheet&, long /*buttonIndex*/) {}
};

enum class UIActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A list of choices sliding up from the bottom over a dimmed screen: the
// title, the destructive button in red, the other buttons, and the cancel
// button apart below them; indexed in that order. A tap on the dimmed screen
// answers the cancel index.
class UIActionSheet : public UIView {
public:
    static constexpr double kButtonHeight = 44;
    static constexpr double kSlideDuration = 0.3;

    UIActionSheet(const std::string& title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    // An added button takes the next index, after any given at construction.
    long addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(long index) const;
    long numberOfButtons() const { return static_cast<long>(m_titles.size()); }
    long cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(long index) { m_cancelIndex = index; }
    long destructiveButtonIndex() const { return m_destructiveIndex; }
    long firstOtherButtonIndex() const;
    UIActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(UIActionSheetStyle style) { m_style = style; }

    void showInView(const std::shared_ptr<UIView>& view);
    bool isVisible() const;
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);

    // The button view for an index, once shown (tests tap it).
    std::shared_ptr<UIButton> buttonAtIndex(long index) const;

private:
    void build(double width);
    void buttonTapped(long index);

    std::string m_title;
    std::weak_ptr<UIActionSheetDelegate> m_delegate;
    std::vector<std::string> m_titles;
    long m_cancelIndex = -1;
    long m_destructiveIndex = -1;
    UIActionSheetStyle m_style = UIActionSheetStyle::Automatic;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
};
