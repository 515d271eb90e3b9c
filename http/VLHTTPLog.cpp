#include "http/VLHTTPLog.h"

#include "base/Tools/VLLog.h"
#include "platform/foundation/LogRedaction.h"

#include <mutex>

namespace {

std::mutex g_mutex;
VLHTTPLog::Sink g_sink;

} // namespace

void VLHTTPLog::write(const char* function, int line, const std::string& text) {
    Sink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    // Every request and reply passes here: the text is only scanned when a line is written.
    if (sink)
        sink(function, line, platform::LogRedaction::redact(text));
    else if (VLLog::shouldWriteLog())
        VLLog::writeLine(function, line, platform::LogRedaction::redact(text));
}

void VLHTTPLog::setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}
