/*
 * Shows a form for giving a member a share of the family's dividend, with one amount for each of
 * two currencies and the remaining totals below. The constructor stacks the parts from top to
 * bottom, each step starting from the y the one before returned. Every edit is rewritten as a
 * plain non-negative number, and the confirm button hands both amounts to the delegate. The view
 * also rises and sinks with the keyboard.
 */
#include "ui/family/VLDividendView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <limits>

namespace {

constexpr double kHeaderHeight = 48;
constexpr double kFieldX = 50;
constexpr double kFieldWidth = 188;
constexpr double kFieldHeight = 40;
constexpr double kTotalWidth = 50;
constexpr double kTotalGap = 7;
constexpr const char* kCoinIcon = "yun_coin_big";
constexpr const char* kShellIcon = "yun_shell_big";

UIColor grey() {
    return HexColor(0x848484);
}

std::shared_ptr<UILabel> makeLabel(CGRect frame, const std::string& text, const UIColor& colour) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<VLImageLabel> makeTotal(CGRect frame, int64_t value, const char* icon) {
    auto total = std::make_shared<VLImageLabel>(frame);
    total->setTitle(platform::FormatString("%ld", value));
    total->setImageOnLeft(false);
    total->setImage(UIImage::imageNamed(icon), CGSizeMake(15, 15));
    total->setFont(UIFont::systemFontOfSize(13));
    return total;
}

} // namespace

// Only the width of the given frame shapes the form. The header ends at 83, the fields start at 93
// and 143, the totals run from 193 to 223, and the button starts at 233.5.
VLDividendView::VLDividendView(CGRect frame, const std::string& userName, int64_t qc, int64_t shell)
    : UIToolbar(frame), m_userName(userName), m_qc(qc), m_shell(shell) {
    const double width = frame.size.width;
    layer()->setCornerRadius(5);
    setClipsToBounds(true);
    double y = addHeader(width);
    m_qcNumField = addAmountField(y + 10, kCoinIcon);
    m_shellNumField = addAmountField(y + 60, kShellIcon);
    y = addTotals(y + 110);
    addLine(y + 10, width);
    m_confirmButton = UIButton::buttonWithType(UIButtonType::System);
    // The extra half point is the thickness of the line above the button.
    m_confirmButton->setFrame(CGRectMake(0, y + 10.5, width, kHeaderHeight));
    m_confirmButton->setTitle("确定", UIControlStateNormal);
    m_confirmButton->setBackgroundColor(UIColor::clearColor());
    m_confirmButton->addTarget(
        this, [this](UIControl&, UIEvent*) { confirmBtnClicked(); }, UIControlEventTouchUpInside);
    addSubview(m_confirmButton);
    // The height is known only now: 233.5 + 48 = 281.5. The origin becomes 0, so the owner has to
    // place the view after making it.
    setFrame(CGRectMake(0, 0, width, CGRectGetMaxY(m_confirmButton->frame())));
    observeKeyboard();
}

// The keyboard handlers hold a bare pointer to the view, so they must be gone before it is.
VLDividendView::~VLDividendView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The title over a line, and the member the dividend is for; answers the
// bottom of the member's row.
double VLDividendView::addHeader(double width) {
    auto title = std::make_shared<UILabel>(CGRectMake(0, 0, width, kHeaderHeight));
    title->setText("家族分红");
    title->setTextAlignment(NSTextAlignment::Center);
    title->setBackgroundColor(UIColor::clearColor());
    addSubview(title);
    addLine(kHeaderHeight, width);
    addSubview(makeLabel(CGRectMake(11, 53, 30, 30), "分给", grey()));
    // The width leaves 10 points free at the right: 48 + (width - 58) = width - 10.
    m_userNameLabel = makeLabel(CGRectMake(48, 53, width - 58, 30), m_userName, HexColor(0xF97157));
    addSubview(m_userNameLabel);
    // Bottom of the member's row, 53 + 30; the constructor counts on from here.
    return 83;
}

std::shared_ptr<UITextField> VLDividendView::addAmountField(double y, const char* iconName) {
    auto field = std::make_shared<UITextField>(CGRectMake(kFieldX, y, kFieldWidth, kFieldHeight));
    field->setPlaceholder("请输入具体数量");
    field->setKeyboardType(UIKeyboardType::NumberPad);
    field->setTextAlignment(NSTextAlignment::Center);
    field->setBackgroundColor(HexColor(0xE3E3E3));
    field->layer()->setCornerRadius(5);
    // The handler sits on this field alone, so the control it receives is a text field and the
    // cast holds.
    field->addTarget(
        this, [this](UIControl& control, UIEvent*) { textDidChange(static_cast<UITextField&>(control)); },
        UIControlEventEditingChanged);
    addSubview(field);
    auto icon = std::make_shared<UIImageView>(UIImage::imageNamed(iconName));
    icon->setFrame(CGRectMake(kFieldX + kFieldWidth + 10, y, kFieldHeight, kFieldHeight));
    icon->setContentMode(UIViewContentMode::Center);
    addSubview(icon);
    return field;
}

// "当前家族红利" and the two remainders after it; a narrow screen narrows them.
double VLDividendView::addTotals(double y) {
    auto label = makeLabel(CGRectMake(11, y, 0, 30), "当前家族红利", grey());
    // Fitting gives the width of the text; the next line keeps that width and sets the height back
    // to 30.
    label->sizeToFit();
    label->setFrame(CGRectMake(11, y, label->frame().size.width, 30));
    addSubview(label);
    const double x = CGRectGetMaxX(label->frame()) + kTotalGap;
    // Two totals with 7 between them must end 10 short of the screen's edge, hence the 17. With x
    // at 210 on a screen of 320 each gets 46.5 and the second ends at 310; with more room the
    // width stays at 50.
    const double room = (UIScreen::mainScreen().bounds().size.width - 17 - x) / 2;
    const double width = room < kTotalWidth ? room : kTotalWidth;
    m_qcTotalLabel = makeTotal(CGRectMake(x, y, width, 30), m_qc, kCoinIcon);
    m_shellTotalLabel = makeTotal(CGRectMake(x + width + kTotalGap, y, width, 30), m_shell, kShellIcon);
    addSubview(m_qcTotalLabel);
    addSubview(m_shellTotalLabel);
    return y + 30;
}

void VLDividendView::addLine(double y, double width) {
    auto line = std::make_shared<UIView>(CGRectMake(0, y, width, 0.5));
    line->setBackgroundColor(grey());
    addSubview(line);
}

// Reacts to the keyboard whichever field brought it up, not just the two here.
void VLDividendView::observeKeyboard() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification&) {
        // Moves the view by a transform, leaving its frame alone, so the identity transform brings
        // it back exactly.
        UIView::animateWithDuration(
            kKeyboardSeconds, [this] { setTransform(CGAffineTransformMakeTranslation(0, -kKeyboardLift)); });
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [this](const NSNotification&) {
        UIView::animateWithDuration(kKeyboardSeconds, [this] { setTransform(CGAffineTransformIdentity); });
    });
}

// Turns typed text into the digits of a non-negative number: -5 becomes 5.
std::string VLDividendView::normalisedAmount(const std::string& text) {
    const int64_t value = platform::Readings::integerValue(text);
    // The most negative value has no positive twin; it reads as the largest.
    if (value == std::numeric_limits<int64_t>::min())
        return platform::FormatString("%ld", std::numeric_limits<int64_t>::max());
    // Negating is defined here because the one value that would overflow has already returned.
    return platform::FormatString("%ld", value < 0 ? -value : value);
}

// Runs after each edit, so the field shows the same number that confirmBtnClicked later reads.
void VLDividendView::textDidChange(UITextField& field) {
    field.setText(normalisedAmount(field.text()));
}

void VLDividendView::confirmBtnClicked() {
    // The delegate is held weakly; once it is gone a tap does nothing. The coin amount goes first,
    // the shell amount second.
    if (auto delegate = m_dividendViewDelegate.lock())
        delegate->confirmBtnClick(*this, platform::Readings::integerValue(m_qcNumField->text()),
                                  platform::Readings::integerValue(m_shellNumField->text()));
}
