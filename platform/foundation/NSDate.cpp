/*
 * Reads the current time from an installed source or, when none is set, from the system clock,
 * with one mutex guarding the source.
 */
#include "platform/foundation/NSDate.h"

#include <chrono>
#include <mutex>

namespace {

std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<NSTimeInterval()>& nowSource() {
    static std::function<NSTimeInterval()> source;
    return source;
}

} // namespace

NSDate::NSDate() : m_seconds(now()) {}

NSTimeInterval NSDate::now() {
    {
        // The source also runs under this lock, so it must not call now() or
        // setNowSourceForTesting() itself.
        std::lock_guard lock(sourceMutex());
        if (nowSource())
            return nowSource()();
    }
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

void NSDate::setNowSourceForTesting(std::function<NSTimeInterval()> source) {
    std::lock_guard lock(sourceMutex());
    nowSource() = std::move(source);
}
