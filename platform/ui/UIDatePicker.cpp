/*
 * Shows one date on a set of wheels and turns a wheel's movement back into a date. The current
 * date is the only source of truth: the rows of every wheel are worked out afresh from it, the
 * mode and the range, both when the picker asks for them and when a row is chosen. A chosen row
 * replaces one calendar field, the result is clamped, the wheels are shown again and listeners are
 * told if the date moved. Setters follow the same clamp-and-show path without telling listeners.
 * Calendar fields are in local time throughout.
 */
#include "platform/ui/UIDatePicker.h"

#include "platform/ui/UIPickerView.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

// The wheels reach this far when no minimum or maximum is set.
constexpr int kFirstYear = 1900;
// Both ends are offered, so an unlimited year wheel has 201 rows.
constexpr int kLastYear = 2100;

struct Parts {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

Parts partsOf(const NSDate& date) {
    // floor rounds down before 1970 as well: -0.5 becomes -1, where a plain cast would give 0.
    // Fractions of a second are lost here.
    auto seconds = static_cast<time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // tm counts years from 1900 and months from 0, while Parts holds the calendar numbers; dateOf
    // undoes this.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The month must be 1 to 12, as it indexes the table.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

NSDate dateOf(Parts p) {
    // Turning the month wheel can leave a day that the new month lacks. 31 January moved to
    // February 2023 becomes the 28th; without this, mktime would roll it over to 3 March.
    p.day = std::min(p.day, daysInMonth(p.year, p.month));
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(mktime(&tm)));
}

} // namespace

// Feeds the picker the values each wheel may offer under the range.
class UIDatePicker::Wheels : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    explicit Wheels(UIDatePicker* owner) : m_owner(owner) {}
    long numberOfComponentsInPickerView(UIPickerView&) override {
        return static_cast<long>(m_owner->fields().size());
    }
    long numberOfRowsInComponent(UIPickerView&, long component) override {
        return static_cast<long>(m_owner->valuesInComponent(component).size());
    }
    std::string titleForRow(UIPickerView&, long row, long component) override {
        auto values = m_owner->valuesInComponent(component);
        // The list may have shrunk since the row was counted, so a row outside it gets an empty
        // title.
        if (row < 0 || row >= static_cast<long>(values.size()))
            return "";
        std::string text = std::to_string(values[static_cast<size_t>(row)]);
        Field field = m_owner->fields()[static_cast<size_t>(component)];
        // Hours and minutes are padded to two digits, so 7 shows as 07; years, months and days are
        // not.
        if ((field == Field::Hour || field == Field::Minute) && text.size() < 2)
            text = "0" + text;
        return text;
    }
    void didSelectRow(UIPickerView&, long row, long component) override {
        m_owner->wheelChanged(row, component);
    }

private:
    // A plain pointer, because the date picker owns this object and a shared one back would keep
    // both alive forever.
    UIDatePicker* m_owner;
};

UIDatePicker::UIDatePicker(CGRect frame) : UIControl(frame), m_date(NSDate::date()) {
    setBackgroundColor(UIColor::whiteColor());
    m_picker = std::make_shared<UIPickerView>(CGRectZero);
    m_wheels = std::make_shared<Wheels>(this);
    m_picker->setDataSource(m_wheels);
    m_picker->setDelegate(m_wheels);
    addSubview(m_picker);
    // Comes last, since it works through m_picker and needs the data source and delegate in place.
    showDate();
}

UIDatePicker::~UIDatePicker() = default;

void UIDatePicker::layoutSubviews() {
    m_picker->setFrame(bounds());
}

// The position in this list is the wheel's component number, which differs from the Field value:
// in Time mode component 0 is Hour, whose value is 3. Go through this list to turn one into the
// other.
std::vector<UIDatePicker::Field> UIDatePicker::fields() const {
    switch (m_mode) {
    case UIDatePickerMode::Time:
        return {Field::Hour, Field::Minute};
    case UIDatePickerMode::Date:
        return {Field::Year, Field::Month, Field::Day};
    case UIDatePickerMode::DateAndTime:
        break;
    }
    return {Field::Year, Field::Month, Field::Day, Field::Hour, Field::Minute};
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode) {
    m_mode = mode;
    showDate();
}

void UIDatePicker::setMinimumDate(std::optional<NSDate> date) {
    m_minimum = date;
    // A date that already lies outside the new limit moves to it at once. Passing no date lifts
    // the limit and leaves the date alone.
    m_date = clamped(m_date);
    showDate();
}

void UIDatePicker::setMaximumDate(std::optional<NSDate> date) {
    m_maximum = date;
    m_date = clamped(m_date);
    showDate();
}

void UIDatePicker::setDate(const NSDate& date, bool) {
    m_date = clamped(date);
    showDate();
}

// The minimum is applied last, so it wins if the two are reversed: with minimum 200 and maximum
// 100, a time of 150 becomes 100 and then 200.
NSDate UIDatePicker::clamped(const NSDate& date) const {
    double t = date.timeIntervalSince1970();
    if (m_maximum)
        t = std::min(t, m_maximum->timeIntervalSince1970());
    if (m_minimum)
        t = std::max(t, m_minimum->timeIntervalSince1970());
    return NSDate::dateWithTimeIntervalSince1970(t);
}

// Each wheel's values run from the lowest to the highest the range allows
// with the wheels before it held at the current date's values.
std::vector<int> UIDatePicker::valuesInComponent(long component) const {
    auto list = fields();
    if (component < 0 || component >= static_cast<long>(list.size()))
        return {};
    Field field = list[static_cast<size_t>(component)];
    Parts now = partsOf(m_date);
    std::optional<Parts> low, high;
    if (m_minimum)
        low = partsOf(*m_minimum);
    if (m_maximum)
        high = partsOf(*m_maximum);
    // Whether the fields before this one equal the bound's, so it limits this one.
    auto bounded = [&](const std::optional<Parts>& bound, Field upTo) {
        if (!bound)
            return false;
        // Four entries are enough: Minute is the last field and compares only those before it. The
        // order must match Field. Year, month and day are compared in Time mode too, although they
        // have no wheel there.
        const int mine[] = {now.year, now.month, now.day, now.hour};
        const int theirs[] = {bound->year, bound->month, bound->day, bound->hour};
        for (int i = 0; i < static_cast<int>(upTo); ++i)
            if (mine[i] != theirs[i])
                return false;
        return true;
    };
    int first = 0, last = 0;
    auto fieldOf = [](const Parts& p, Field f) {
        const int values[] = {p.year, p.month, p.day, p.hour, p.minute};
        return values[static_cast<int>(f)];
    };
    switch (field) {
    case Field::Year:
        // Nothing stands before the year, so a bound applies to it directly: 2020 to 2023 gives
        // four rows.
        first = low ? low->year : kFirstYear;
        last = high ? high->year : kLastYear;
        break;
    case Field::Month:
        first = 1, last = 12;
        break;
    case Field::Day:
        // The day wheel's length depends on the current year and month, so it changes when either
        // of them does.
        first = 1, last = daysInMonth(now.year, now.month);
        break;
    case Field::Hour:
        first = 0, last = 23;
        break;
    case Field::Minute:
        first = 0, last = 59;
        break;
    }
    // A later wheel is limited only while the wheels before it stand at the bound's values.
    if (field != Field::Year) {
        // With a minimum of 15 March 2024, the month wheel starts at 3 while the year is 2024, and
        // the day wheel at 15 while the month is March too. In April the days start at 1 again.
        if (bounded(low, field))
            first = std::max(first, fieldOf(*low, field));
        if (bounded(high, field))
            last = std::min(last, fieldOf(*high, field));
    }
    std::vector<int> values;
    // If first lies above last, the list is empty.
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

void UIDatePicker::showDate() {
    // Row counts may have changed with the date, so the wheels are reloaded before rows are
    // selected in them.
    m_picker->reloadAllComponents();
    Parts now = partsOf(m_date);
    const int values[] = {now.year, now.month, now.day, now.hour, now.minute};
    auto list = fields();
    for (long c = 0; c < static_cast<long>(list.size()); ++c) {
        auto offered = valuesInComponent(c);
        auto it =
            std::find(offered.begin(), offered.end(), values[static_cast<int>(list[static_cast<size_t>(c)])]);
        // A value that is not offered, such as a year before 1900 with no minimum, selects row 0;
        // m_date itself stays unchanged.
        m_picker->selectRow(it == offered.end() ? 0 : static_cast<long>(it - offered.begin()), c, false);
    }
}

void UIDatePicker::wheelChanged(long row, long component) {
    // The row is looked up in the list for the date before the change, so this must run before
    // m_date is assigned.
    auto offered = valuesInComponent(component);
    if (row < 0 || row >= static_cast<long>(offered.size()))
        return;
    // Starting from the full current date keeps the fields that have no wheel: the seconds, or the
    // day in Time mode.
    Parts p = partsOf(m_date);
    int value = offered[static_cast<size_t>(row)];
    switch (fields()[static_cast<size_t>(component)]) {
    case Field::Year:
        p.year = value;
        break;
    case Field::Month:
        p.month = value;
        break;
    case Field::Day:
        p.day = value;
        break;
    case Field::Hour:
        p.hour = value;
        break;
    case Field::Minute:
        p.minute = value;
        break;
    }
    NSDate before = m_date;
    m_date = clamped(dateOf(p));
    // The wheels are brought in line before the actions run. This also corrects other wheels, such
    // as the day after a shorter month was chosen.
    showDate();
    // Compared after clamping, so a choice that is pulled back to the old date sends nothing.
    if (m_date.timeIntervalSince1970() != before.timeIntervalSince1970())
        sendActionsForControlEvents(UIControlEventValueChanged);
}
