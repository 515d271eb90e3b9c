#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::atomic<int> printedLevel{AV_LOG_FATAL};

void printLine(void* context, int level, const char* format, va_list arguments) {
    if (level > printedLevel.load(std::memory_order_relaxed))
        return;
    // One buffer a line: FFmpeg calls this from whatever thread encodes or
    // reads, and a line names its component ("[flv @ 0x…]") itself.
    char line[1024];
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
    static std::mutex printing;
    std::lock_guard lock(printing);
    std::fprintf(stderr, "ffmpeg: %s", line);
}

} // namespace

int FfmpegLog::levelNamed(const std::string& name) {
    static const std::pair<const char*, int> levels[] = {
        {"quiet", AV_LOG_QUIET},     {"fatal", AV_LOG_FATAL},     {"error", AV_LOG_ERROR},
        {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},       {"verbose", AV_LOG_VERBOSE},
        {"debug", AV_LOG_DEBUG},     {"trace", AV_LOG_TRACE},
    };
    for (const auto& [levelName, level] : levels)
        if (name == levelName)
            return level;
    return AV_LOG_FATAL;
}

void FfmpegLog::install() {
    const char* named = std::getenv("LYRANO_FFMPEG_LOG");
    printedLevel = levelNamed(named ? named : "");
    // FFmpeg skips a line above its own level before it is formatted, and
    // does some of its costlier debugging work only at a talkative level.
    av_log_set_level(printedLevel);
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(printLine); });
}

} // namespace platform
