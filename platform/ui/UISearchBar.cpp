/*
 * Puts a rounded text field and a cancel button on a bar and passes what happens in them on to the
 * bar's delegate. Editing questions and the return key arrive through FieldDelegate, changes of
 * the text through a control target on the field, and the cancel tap through a target on the
 * button. Text, placeholder and keyboard settings are kept in the field alone, so the bar's
 * accessors read and write them there. Both a normal layout pass and the showing or hiding of the
 * button end in placeSubviews, which derives every frame from m_showsCancel and the bounds.
 */
#include "platform/ui/UISearchBar.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace {
constexpr double kSearchBarMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kCancelWidth = 52;
constexpr double kSlideSeconds = 0.25;

UIColor barColor() {
    return UIColor::colorWithWhite(0.79, 1);
}
} // namespace

// Hands the field's events on to the search bar's delegate in its own terms.
class UISearchBar::FieldDelegate : public UITextFieldDelegate {
public:
    // The bar holds this object through m_fieldDelegate, so the plain pointer back makes no
    // ownership cycle; it is valid just as long as the bar is.
    explicit FieldDelegate(UISearchBar* bar) : m_bar(bar) {}

    // A bar without a delegate, or whose delegate has died, lets editing begin; the other
    // questions below default to yes in the same way.
    bool textFieldShouldBeginEditing(UITextField&) override {
        auto d = m_bar->delegate();
        return !d || d->searchBarShouldBeginEditing(*m_bar);
    }
    void textFieldDidBeginEditing(UITextField&) override {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidBeginEditing(*m_bar);
    }
    bool textFieldShouldEndEditing(UITextField&) override {
        auto d = m_bar->delegate();
        return !d || d->searchBarShouldEndEditing(*m_bar);
    }
    void textFieldDidEndEditing(UITextField&) override {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidEndEditing(*m_bar);
    }
    bool shouldChangeCharactersInRange(UITextField&, NSRange range, const std::string& text) override {
        auto d = m_bar->delegate();
        return !d || d->shouldChangeTextInRange(*m_bar, range, text);
    }
    bool textFieldShouldReturn(UITextField&) override {
        if (auto d = m_bar->delegate())
            d->searchBarSearchButtonClicked(*m_bar);
        return true;
    }

private:
    UISearchBar* m_bar;
};

UISearchBar::UISearchBar(CGRect frame) : UIView(frame) {
    setBackgroundColor(barColor());
    m_container = std::make_shared<UIView>(CGRectZero);
    m_container->setBackgroundColor(std::nullopt);
    m_container->setOpaque(false);
    addSubview(m_container);
    m_field = std::make_shared<UITextField>(CGRectZero);
    m_field->setBorderStyle(UITextBorderStyle::RoundedRect);
    m_field->setFont(UIFont::systemFontOfSize(14));
    m_field->setReturnKeyType(UIReturnKeyType::Search);
    m_field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    // Kept in a member as well as handed to the field, so it lives as long as the bar however the
    // field stores it.
    m_fieldDelegate = std::make_shared<FieldDelegate>(this);
    m_field->setDelegate(m_fieldDelegate);
    m_field->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto d = delegate())
                d->textDidChange(*this, m_field->text());
        },
        UIControlEventEditingChanged);
    m_container->addSubview(m_field);
    m_cancel = std::make_shared<UIButton>(CGRectZero);
    m_cancel->setTitle("取消", UIControlStateNormal);
    m_cancel->setTitleColor(UIColor::colorWithRed(0, 0.48, 1, 1), UIControlStateNormal);
    m_cancel->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // Has to match m_showsCancel, which starts false: setShowsCancelButton(false) on a new bar
    // returns early and would not hide the button.
    m_cancel->setHidden(true);
    m_cancel->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto d = delegate())
                d->searchBarCancelButtonClicked(*this);
        },
        UIControlEventTouchUpInside);
    m_container->addSubview(m_cancel);
}

UISearchBar::~UISearchBar() = default;

std::string UISearchBar::text() const {
    return m_field->text();
}

void UISearchBar::setText(const std::string& text) {
    m_field->setText(text);
}

std::string UISearchBar::placeholder() const {
    return m_field->placeholder();
}

void UISearchBar::setPlaceholder(const std::string& placeholder) {
    m_field->setPlaceholder(placeholder);
}

void UISearchBar::setTintColor(std::optional<UIColor> color) {
    m_tint = color;
    if (color)
        m_cancel->setTitleColor(*color, UIControlStateNormal);
}

// The colour asked for is remembered as given, empty included, while the background falls back to
// the default grey.
void UISearchBar::setBarTintColor(std::optional<UIColor> color) {
    m_barTint = color;
    setBackgroundColor(color.value_or(barColor()));
}

UIKeyboardType UISearchBar::keyboardType() const {
    return m_field->keyboardType();
}

void UISearchBar::setKeyboardType(UIKeyboardType type) {
    m_field->setKeyboardType(type);
}

UITextAutocorrectionType UISearchBar::autocorrectionType() const {
    return m_field->autocorrectionType();
}

void UISearchBar::setAutocorrectionType(UITextAutocorrectionType type) {
    m_field->setAutocorrectionType(type);
}

void UISearchBar::setShowsCancelButton(bool shows, bool animated) {
    if (shows == m_showsCancel)
        return;
    m_showsCancel = shows;
    // Unhidden in both directions, so a button on its way out stays visible until its slide ends.
    m_cancel->setHidden(false);
    if (!animated) {
        placeSubviews();
        m_cancel->setHidden(!shows);
        return;
    }
    // The end handler reads m_showsCancel, not the value of this call, so if the bar is switched
    // back during the slide the button ends up as the latest call wants it.
    UIView::animateWithDuration(
        kSlideSeconds, [this] { placeSubviews(); }, [this](bool) { m_cancel->setHidden(!m_showsCancel); });
}

bool UISearchBar::isFirstResponder() const {
    return m_field->isFirstResponder();
}

bool UISearchBar::becomeFirstResponder() {
    return m_field->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder() {
    return m_field->resignFirstResponder();
}

// On a bar 320 by 44 the field is 304 wide at x 8 and y 8; with the cancel button it shrinks to
// 252, ends at 260, and the button starts at 268.
void UISearchBar::placeSubviews() {
    CGSize size = bounds().size;
    m_container->setFrame(bounds());
    double cancel = m_showsCancel ? kCancelWidth : 0;
    // A bar narrower than its margins and button gets a field of width 0 instead of a negative
    // one.
    double fieldWidth = std::max(0.0, size.width - 2 * kSearchBarMargin - cancel);
    m_field->setFrame(
        CGRectMake(kSearchBarMargin, (size.height - kFieldHeight) / 2, fieldWidth, kFieldHeight));
    // While not shown, the button is parked just past the right edge, which is where the animated
    // slide starts or ends.
    m_cancel->setFrame(
        CGRectMake(m_showsCancel ? size.width - kCancelWidth : size.width, 0, kCancelWidth, size.height));
}

void UISearchBar::layoutSubviews() {
    UIView::layoutSubviews();
    placeSubviews();
}
