#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIView.h"

#include <memory>

class UIButton;
class UIDatePicker;
class VLDatePicker;

class VLDatePickerDelegate {
public:
    virtual ~VLDatePickerDelegate() = default;
    // The delegate reads the chosen date with getSelectDate.
    virtual void datePickerOkBtnClick(VLDatePicker&) {}
    virtual void datePickerCancelBtnClick(VLDatePicker&) {}
};

// A wheel of dates from the first day of 1900 to the moment it is made. Style
// 0 is the wheel alone; any other style puts a bar of "完成" above it, style 2
// with "取消" as well.
class VLDatePicker : public UIView {
public:
    VLDatePicker(CGRect frame, int style);

    NSDate getSelectDate() const;
    void setDefaultDate(const NSDate& date);

    const std::shared_ptr<UIDatePicker>& datePicker() const { return m_datePicker; }
    const std::shared_ptr<UIButton>& okBtn() const { return m_okBtn; }
    const std::shared_ptr<UIButton>& cancelBtn() const { return m_cancelBtn; }
    std::shared_ptr<VLDatePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLDatePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The earliest date the wheel offers.
    static NSDate firstDay();

private:
    std::shared_ptr<UIButton> makeButton(CGRect frame, const std::string& title);

    std::shared_ptr<UIButton> m_okBtn;
    std::shared_ptr<UIButton> m_cancelBtn;
    std::shared_ptr<UIDatePicker> m_datePicker;
    std::weak_ptr<VLDatePickerDelegate> m_delegate;
};
