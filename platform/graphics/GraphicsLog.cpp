/*
 * Keeps the latest warning in one process-wide string and echoes it to stderr, with a single mutex
 * around every access.
 */
#include "platform/graphics/GraphicsLog.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& lastText() {
    static std::string text;
    return text;
}
} // namespace

void GraphicsLog::warn(const std::string& message) {
    std::lock_guard lock(logMutex());
    lastText() = message;
    std::fprintf(stderr, "graphics: %s\n", message.c_str());
}

std::string GraphicsLog::lastMessage() {
    // The returned copy is made before the lock is released.
    std::lock_guard lock(logMutex());
    return lastText();
}

void GraphicsLog::clear() {
    std::lock_guard lock(logMutex());
    lastText().clear();
}

} // namespace platform
