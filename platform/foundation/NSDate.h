#pragma once

#include <compare>
#include <functional>

using NSTimeInterval = double;

// A point in wall-clock time, as seconds since 1970-01-01 00:00:00 UTC.
// Dates come from the system's wall clock, never from the run loop's clock:
// that one is monotonic and may be virtual, which suits timers, not dates.
// Tests that need a fixed "now" install their own source.
class NSDate {
public:
    // Now.
    NSDate();
    static NSDate date() { return NSDate(); }
    static NSDate dateWithTimeIntervalSince1970(NSTimeInterval seconds) { return NSDate(seconds, 0); }
    static NSDate dateWithTimeIntervalSinceNow(NSTimeInterval seconds) { return NSDate(now() + seconds, 0); }

    NSTimeInterval timeIntervalSince1970() const { return m_seconds; }
    NSTimeInterval timeIntervalSinceNow() const { return m_seconds - now(); }
    NSTimeInterval timeIntervalSinceDate(const NSDate& other) const { return m_seconds - other.m_seconds; }
    NSDate dateByAddingTimeInterval(NSTimeInterval seconds) const { return NSDate(m_seconds + seconds, 0); }

    auto operator<=>(const NSDate&) const = default;

    // Seconds since 1970 from the wall clock, or from the test's source.
    static NSTimeInterval now();
    // Replaces the wall clock for tests; an empty function restores it.
    static void setNowSourceForTesting(std::function<NSTimeInterval()> source);

private:
    NSDate(NSTimeInterval seconds, int) : m_seconds(seconds) {}

    NSTimeInterval m_seconds = 0;
};
