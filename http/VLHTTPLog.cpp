#include "http/VLHTTPLog.h"

#include "base/Tools/VLLog.h"
#include "http/VLHTTPRedaction.h"

#include <mutex>

namespace {

std::mutex g_mutex;
VLHTTPLog::Sink g_sink;

} // namespace

void VLHTTPLog::write(const char* function, int line, const std::string& text) {
    std::string redacted = VLHTTPRedaction::redact(text);
    Sink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink)
        sink(function, line, redacted);
    else if (VLLog::shouldWriteLog())
        VLLog::writeLine(function, line, redacted);
}

void VLHTTPLog::setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}
