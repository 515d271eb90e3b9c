/*
 * Runs a one-line message bar that follows the keyboard or the face panel. Events from the text
 * field and the panel arrive through the relay, and keyboard notifications move the bar between
 * its resting place and the top of the input. Both ways of sending check the text and meet in
 * accept, which calls the delegate and then empties the field. Switching inputs makes the field
 * resign and become first responder again, with m_changTextFiledInput telling that hide from a
 * real one.
 */
#include "ui/messages/VLChatInputView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Category/UITextField+ExtentRange.h"
#include "ui/Common/Category/UIView+Sizes.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace {

constexpr double kButtonSize = 30;
constexpr double kMargin = 10;

// UTF-8 continuation bytes have 10 as their top two bits. In "é" (C3 A9), A9 masks to 80 and
// counts, while C3 masks to C0 and starts the character.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

// Answers the text field and the face panel for the bar, which owns it, so
// that both can hold it weakly from the bar's construction on.
class VLChatInputView::Relay : public UITextFieldDelegate, public JxFaceViewDelegate {
public:
    explicit Relay(VLChatInputView& bar) : m_bar(bar) {}
    bool textFieldShouldReturn(UITextField&) override { return m_bar.textFieldShouldReturn(); }
    bool textFieldShouldBeginEditing(UITextField&) override { return m_bar.textFieldShouldBeginEditing(); }
    void selectedFace(const std::string& code) override { m_bar.selectedFace(code); }
    void deleteFace() override { m_bar.deleteFace(); }
    void sendMessage() override { m_bar.sendMessage(); }

private:
    // A plain reference, valid because the bar owns the relay; code that keeps a strong pointer to
    // the relay must not outlive the bar.
    VLChatInputView& m_bar;
};

VLChatInputView::VLChatInputView(CGRect frame) : UIView(frame), m_relay(std::make_shared<Relay>(*this)) {
    // With a bar 320 wide and 50 high on a 320 point screen, the cancel button spans 10 to 40, the
    // face button 50 to 80 and the field 90 to 310, each 30 high.
    const double barHeight = frame.size.height;
    m_cancelButton = std::make_shared<UIButton>(
        CGRectMake(kMargin, (barHeight - kButtonSize) / 2, kButtonSize, kButtonSize));
    m_cancelButton->setImage(imageFromCacheWithName("cancel"), UIControlStateNormal);
    m_cancelButton->setImage(imageFromCacheWithName("cancel_H"), UIControlStateHighlighted);
    m_cancelButton->addTarget(
        this, [this](UIControl&, UIEvent*) { cancelBtnClick(); }, UIControlEventTouchUpInside);
    addSubview(m_cancelButton);

    m_faceButton = std::make_shared<UIButton>(CGRectMake(
        right(*m_cancelButton) + kMargin, (barHeight - kButtonSize) / 2, kButtonSize, kButtonSize));
    showFaceImages(false);
    m_faceButton->addTarget(
        this, [this](UIControl&, UIEvent*) { faceBtnClick(); }, UIControlEventTouchUpInside);
    addSubview(m_faceButton);

    // As wide as what the screen leaves right of the face button, with
    // margins of 10 all round when the bar spans the screen.
    const double fieldWidth = UIScreen::mainScreen().bounds().size.width - right(*m_faceButton) - 2 * kMargin;
    m_textField = std::make_shared<UITextField>(
        CGRectMake(frame.size.width - kMargin - fieldWidth, kMargin, fieldWidth, barHeight - 2 * kMargin));
    m_textField->layer()->setCornerRadius(5);
    m_textField->setClipsToBounds(true);
    m_textField->setBackgroundColor(HexColor(0xCFCECE));
    m_textField->setReturnKeyType(UIReturnKeyType::Send);
    m_textField->setDelegate(m_relay);
    addSubview(m_textField);

    setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_faceBoard = std::make_shared<JxFaceView>();
    m_faceBoard->setDelegate(m_relay);
    // The resting place is taken once, here. Moving the bar later does not change where it returns
    // to when the input goes away.
    m_oldTop = top(*this);

    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification,
                       [this](const NSNotification& note) { keyboardWillShow(note); });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const NSNotification&) { keyboardWillHide(); });
}

VLChatInputView::~VLChatInputView() {
    // The observers capture this as a raw pointer, so they must be gone before the bar is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

const std::string& VLChatInputView::placeholder() const {
    return m_textField->placeholder();
}

void VLChatInputView::setPlaceholder(const std::string& placeholder) {
    m_textField->setPlaceholder(placeholder);
}

// The field takes the input, but the result returned is that of the view itself;
// resignFirstResponder below returns the field's result.
bool VLChatInputView::becomeFirstResponder() {
    m_textField->becomeFirstResponder();
    return UIView::becomeFirstResponder();
}

bool VLChatInputView::resignFirstResponder() {
    UIView::resignFirstResponder();
    return m_textField->resignFirstResponder();
}

const std::string& VLChatInputView::getInputText() const {
    return m_textField->text();
}

void VLChatInputView::setInputText(const std::string& text) {
    m_textField->setText(text);
}

// The field's input view is itself the record of the mode: null means keyboard, so no separate
// flag can drift from it.
bool VLChatInputView::isFaceMode() const {
    return m_textField->inputView() != nullptr;
}

void VLChatInputView::showFaceImages(bool faceMode) {
    // The button shows the input a tap switches to.
    const char* normal = faceMode ? "ToolViewInputText" : "face";
    const char* highlighted = faceMode ? "ToolViewInputText_H" : "face_H";
    m_faceButton->setImage(imageFromCacheWithName(normal), UIControlStateNormal);
    m_faceButton->setImage(imageFromCacheWithName(highlighted), UIControlStateHighlighted);
}

void VLChatInputView::faceBtnClick() {
    // The input is only switched: the keyboard's hide that the resign causes
    // must not send the bar down, since the other input comes up at once.
    if (m_textField->isFirstResponder())
        m_changTextFiledInput = true;
    // Read before the input view is replaced, since the mode is derived from it. The flag above is
    // set just for a field that is being edited; otherwise no hide would follow to use it up, and
    // it would swallow a later real one.
    const bool faceMode = isFaceMode();
    m_textField->resignFirstResponder();
    m_textField->setInputView(faceMode ? nullptr : m_faceBoard);
    showFaceImages(!faceMode);
    m_textField->becomeFirstResponder();
    if (auto d = delegate())
        d->faceBtnClick(*this);
}

void VLChatInputView::cancelBtnClick() {
    m_textField->resignFirstResponder();
    if (auto d = delegate())
        d->cancelBtnClick(*this);
}

void VLChatInputView::keyboardWillShow(const NSNotification& note) {
    auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
    // any_cast throws on a different type, so a notification without a proper frame is ignored and
    // the bar stays put.
    if (end == note.userInfo.end() || end->second.type() != typeid(CGRect))
        return;
    // The height is cut to whole points, and the delegate gets the same value. On a screen 568
    // high, a bar of 50 and a keyboard of 216.5 give 568 - 50 - 216 = 302 as the new top.
    const auto keyboardHeight = static_cast<int32_t>(std::any_cast<CGRect>(end->second).size.height);
    const double barTop = UIScreen::mainScreen().bounds().size.height - height(*this) - keyboardHeight;
    UIView::animateWithDuration(kMoveDuration, [this, barTop] { setTop(*this, barTop); });
    if (auto d = delegate())
        d->showKeyBoard(*this, keyboardHeight);
}

void VLChatInputView::keyboardWillHide() {
    // Uses up the flag for one hide: the bar does not move and the delegate is not told.
    if (m_changTextFiledInput) {
        m_changTextFiledInput = false;
        return;
    }
    UIView::animateWithDuration(kMoveDuration, [this] { setTop(*this, m_oldTop); });
    if (auto d = delegate())
        d->hideKeyBoard(*this);
}

bool VLChatInputView::textFieldShouldBeginEditing() {
    auto d = delegate();
    // Without a delegate, editing is allowed.
    return d ? d->textFieldShouldBeginEditing(*this) : true;
}

bool VLChatInputView::textFieldShouldReturn() {
    const std::string& text = getInputText();
    // Must come before the test for spaces, because all_of is true for an empty text and would
    // show the other message.
    if (text.empty()) {
        VLAlertView::showTextHUD(kEmptyText);
    } else if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        VLAlertView::showTextHUD(kOnlySpaces);
    } else {
        accept();
    }
    // The field stays up for the next message.
    return false;
}

void VLChatInputView::sendMessage() {
    // The panel's send button takes a text of spaces as it is.
    if (getInputText().empty())
        VLAlertView::showTextHUD(kEmptyText);
    else
        accept();
}

void VLChatInputView::accept() {
    // The delegate is called while the field still holds the text, which it can read with
    // getInputText. Clearing first would leave it nothing to send.
    if (auto d = delegate())
        d->textFieldDone(*this);
    m_textField->setText("");
}

void VLChatInputView::selectedFace(const std::string& code) {
    m_textField->setText(getInputText() + code);
}

void VLChatInputView::deleteFace() {
    auto deletion = deletingBefore(getInputText(), selectedRange(*m_textField).location);
    if (!deletion)
        return;
    m_textField->setText(deletion->text);
    // Set after the text, since the position counts in the shortened text.
    setSelectedRange(*m_textField, NSMakeRange(deletion->cursor, 0));
}

std::optional<VLChatInputView::Deletion> VLChatInputView::deletingBefore(const std::string& text,
                                                                         unsigned long cursor) {
    if (text.empty() || cursor == 0)
        return std::nullopt;
    // The cursor counts UTF-16 units but the text is UTF-8, so work is done in bytes and converted
    // back at the end.
    size_t end = platform::Utf16::byteOffset(text, cursor);
    // A cursor inside a character (between the halves of a surrogate pair)
    // stands after that character.
    while (end < text.size() && isContinuationByte(text[end]))
        ++end;
    if (end == 0)
        return std::nullopt;
    // The last byte before the cursor. For "aé" with the cursor at 2, end is 3 and start is 2, a
    // continuation byte; the loop below steps back to 1, leaving "a" and the cursor at 1.
    size_t start = end - 1;
    // "[" and "]" are single bytes in UTF-8 and never part of another
    // character, so a face code is found byte by byte.
    const size_t open = text[start] == ']' && start > 0 ? text.rfind('[', start - 1) : std::string::npos;
    // In "hi[ok]" with the cursor at 6, the "]" at byte 5 finds "[" at 2, so "hi" remains with the
    // cursor at 2. A "]" without an earlier "[" goes alone, like any other character.
    if (open != std::string::npos) {
        start = open;
    } else {
        while (start > 0 && isContinuationByte(text[start]))
            --start;
    }
    // The part before start is unchanged, so its index in the old text also holds in the new one.
    return Deletion{text.substr(0, start) + text.substr(end), platform::Utf16::indexOfByte(text, start)};
}
