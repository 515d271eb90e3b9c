/*
 * Lays out a date wheel and, for styles other than 0, a 40-point bar with buttons above it. Button
 * taps go straight to the delegate, which is held weakly, so a tap after the delegate is gone does
 * nothing. The chosen date lives in the wheel alone; the getter and the default date setter pass
 * through to it.
 */
#include "ui/Common/Views/VLDatePicker.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kDatePickerBarHeight = 40;
constexpr double kButtonSide = 40;

} // namespace

NSDate VLDatePicker::firstDay() {
    // Falls back to the start of 1970 if the text does not parse.
    return NSDateFormatter("yyyy-MM-dd").dateFromString("1900-01-01").value_or(NSDate::dateWithTimeIntervalSince1970(0));
}

VLDatePicker::VLDatePicker(CGRect frame, int style) : UIView(frame) {
    const double w = frame.size.width, h = frame.size.height;
    CGRect wheel = CGRectMake(0, 0, w, h);
    if (style != 0) {
        auto line = std::make_shared<UIView>(CGRectMake(0, kDatePickerBarHeight, w, 0.5));
        line->setBackgroundColor(HexColor(0xC1C1C1));
        addSubview(line);
        // The 40-point button starts 50 points from the right edge, which leaves a 10-point
        // margin.
        m_okBtn = makeButton(CGRectMake(w - 50, 0, kButtonSide, kButtonSide), "完成");
        // The picker dies with its buttons, so the raw pointer is safe.
        m_okBtn->addTarget(
            this,
            [this](UIControl&, UIEvent*) {
                if (auto delegate = m_delegate.lock())
                    delegate->datePickerOkBtnClick(*this);
            },
            UIControlEventTouchUpInside);
        if (style == 2) {
            m_cancelBtn = makeButton(CGRectMake(0, 0, kButtonSide, kButtonSide), "取消");
            m_cancelBtn->addTarget(
                this,
                [this](UIControl&, UIEvent*) {
                    if (auto delegate = m_delegate.lock())
                        delegate->datePickerCancelBtnClick(*this);
                },
                UIControlEventTouchUpInside);
        }
        // The wheel gives up the bar's height: a 256-point view leaves it 216.
        wheel = CGRectMake(0, kDatePickerBarHeight, w, h - kDatePickerBarHeight);
    }
    m_datePicker = std::make_shared<UIDatePicker>(wheel);
    m_datePicker->setDatePickerMode(UIDatePickerMode::Date);
    m_datePicker->setMinimumDate(firstDay());
    // The limit is set once, so a picker kept past midnight still ends at the day it was made.
    m_datePicker->setMaximumDate(NSDate::date());
    addSubview(m_datePicker);
}

// Also adds the button to the view, so the caller has only the action left to attach.
std::shared_ptr<UIButton> VLDatePicker::makeButton(CGRect frame, const std::string& title) {
    auto button = std::make_shared<UIButton>(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(HexColor(0x8D8D8D), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    addSubview(button);
    return button;
}

NSDate VLDatePicker::getSelectDate() const {
    return m_datePicker->date();
}

void VLDatePicker::setDefaultDate(const NSDate& date) {
    m_datePicker->setDate(date);
}
