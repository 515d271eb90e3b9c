#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIControl.h"

#include <memory>
#include <optional>
#include <vector>

class UIPickerView;

enum class UIDatePickerMode { Time, Date, DateAndTime };

// A date chosen on wheels (year, month, day; hours and minutes for times),
// in the local time zone. The wheels offer only dates between the minimum
// and the maximum, and every date set is clamped into that range. A person's
// change sends value-changed; setting the date in code sends nothing.
class UIDatePicker : public UIControl {
public:
    explicit UIDatePicker(CGRect frame = CGRectZero);
    ~UIDatePicker() override;

    UIDatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(UIDatePickerMode mode);
    NSDate date() const { return m_date; }
    void setDate(const NSDate& date, bool animated = false);
    std::optional<NSDate> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<NSDate> date);
    std::optional<NSDate> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<NSDate> date);

    UIPickerView* pickerView() const { return m_picker.get(); }
    // The values a wheel offers now, in order (years, months 1–12, days, hours, minutes).
    std::vector<int> valuesInComponent(long component) const;

    void layoutSubviews() override;

private:
    class Wheels;
    enum class Field { Year, Month, Day, Hour, Minute };

    std::vector<Field> fields() const;
    NSDate clamped(const NSDate& date) const;
    void showDate();
    void wheelChanged(long row, long component);

    UIDatePickerMode m_mode = UIDatePickerMode::DateAndTime;
    NSDate m_date;
    std::optional<NSDate> m_minimum;
    std::optional<NSDate> m_maximum;
    std::shared_ptr<UIPickerView> m_picker;
    std::shared_ptr<Wheels> m_wheels;
};
