/*
 * Turns dates into text and back through an ICU formatter kept with its pattern and zone. Changing
 * either one, or assigning from another object, rebuilds the ICU formatter under the mutex, so the
 * three stay in step. Formatting and parsing take the same mutex and give an empty result when no
 * formatter could be built. Seconds become ICU's milliseconds on the way in and are divided back
 * on the way out.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

namespace {

// Fixed English names and ASCII digits: dates made with a fixed pattern are
// data, not text shown in the user's language.
const icu::Locale& posixLocale() {
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

// detectHostTimeZone reads the host's setting afresh, whereas ICU's default zone is cached after
// first use.
std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view name) {
    if (name.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(id));
}

} // namespace

// ICU's formatters keep a working calendar, so every use holds the mutex.
struct NSDateFormatter::Impl {
    std::string pattern;
    std::unique_ptr<icu::TimeZone> zone = zoneNamed("");
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::mutex mutex;

    // Null format when ICU refuses the pattern; every call then gives nothing.
    void rebuild() {
        // Dropped first, so a failure below leaves no formatter for the old pattern or zone.
        format.reset();
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(
            icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
        auto made = std::make_unique<icu::SimpleDateFormat>(text, posixLocale(), status);
        if (U_FAILURE(status))
            return;
        auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, posixLocale(), status);
        if (U_FAILURE(status))
            return;
        // The formatter takes ownership of the calendar. Leniency is stored in the calendar, so
        // setLenient must follow this call; set earlier, it would be lost and a month 13 could
        // roll into the next year.
        made->adoptCalendar(calendar.release());
        made->setLenient(false);
        format = std::move(made);
    }
};

NSDateFormatter::NSDateFormatter() : m_impl(std::make_unique<Impl>()) {
    m_impl->rebuild();
}

NSDateFormatter::NSDateFormatter(std::string_view dateFormat) : NSDateFormatter() {
    setDateFormat(dateFormat);
}

NSDateFormatter::NSDateFormatter(const NSDateFormatter& other) : m_impl(std::make_unique<Impl>()) {
    *this = other;
}

NSDateFormatter& NSDateFormatter::operator=(const NSDateFormatter& other) {
    if (this == &other)
        return *this;
    // Locks both without deadlock even if another thread assigns the other way round; the
    // self-check above keeps one mutex from being locked twice.
    std::scoped_lock lock(m_impl->mutex, other.m_impl->mutex);
    m_impl->pattern = other.m_impl->pattern;
    m_impl->zone.reset(other.m_impl->zone->clone());
    m_impl->rebuild();
    return *this;
}

NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string_view dateFormat) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pattern = std::string(dateFormat);
    m_impl->rebuild();
}

std::string NSDateFormatter::dateFormat() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->pattern;
}

void NSDateFormatter::setTimeZone(std::string_view timeZoneName) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->zone = zoneNamed(timeZoneName);
    // The calendar holds its own copy of the zone, so a new zone takes effect only through a
    // rebuild.
    m_impl->rebuild();
}

std::string NSDateFormatter::timeZoneName() const {
    std::lock_guard lock(m_impl->mutex);
    icu::UnicodeString id;
    m_impl->zone->getID(id);
    std::string name;
    id.toUTF8String(name);
    return name;
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const {
    double seconds = date.timeIntervalSince1970();
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->format || !std::isfinite(seconds))
        return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU checks the pattern's letters only here; an unknown one fails the call.
    m_impl->format->format(static_cast<UDate>(seconds * 1000.0), text, nullptr, status);
    if (U_FAILURE(status))
        return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
    icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->format || input.isEmpty())
        return std::nullopt;
    icu::ParsePosition position(0);
    UDate millis = m_impl->format->parse(input, position);
    // Parsing may stop early without an error, so the end is checked too: with yyyy-MM-dd,
    // "2024-01-02x" stops at index 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return NSDate::dateWithTimeIntervalSince1970(millis / 1000.0);
}
