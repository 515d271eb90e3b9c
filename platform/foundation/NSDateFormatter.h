#pragma once

#include "platform/foundation/NSDate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Formats and parses dates with fixed patterns ("yyyy-MM-dd HH:mm:ss",
// "yyyy-MM-dd hh:mm:ss", "MM-dd HH:mm", ...; the pattern letters of Unicode
// TR 35). Always the Gregorian calendar and POSIX English names and digits,
// whatever the user's locale, so texts written to files and sent to the
// service look the same everywhere. The time zone is the local one as it was
// when the formatter was made (TZ honoured) unless set. Parsing is strict:
// the whole text must match. Safe to share between threads.
class NSDateFormatter {
public:
    NSDateFormatter();
    explicit NSDateFormatter(std::string_view dateFormat);
    NSDateFormatter(const NSDateFormatter& other);
    NSDateFormatter& operator=(const NSDateFormatter& other);
    ~NSDateFormatter();

    void setDateFormat(std::string_view dateFormat);
    std::string dateFormat() const;
    // An Olson name such as "Asia/Shanghai" or "UTC"; "" means the local zone
    // (read again now). An unknown name reads as UTC.
    void setTimeZone(std::string_view timeZoneName);
    std::string timeZoneName() const;

    std::string stringFromDate(const NSDate& date) const;
    // Empty when the text does not match the pattern as a whole.
    std::optional<NSDate> dateFromString(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
