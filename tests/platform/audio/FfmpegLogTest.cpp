/*
 * Checks which values of LYRANO_FFMPEG_LOG let an FFmpeg warning through to stderr. Each case sets
 * the variable, installs the log handler, captures one av_log call and then restores the unset
 * state.
 */
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::FfmpegLog;

// What one FFmpeg warning puts on the terminal with LYRANO_FFMPEG_LOG set to
// the given level, or unset when the level is null.
std::string printedWarningAt(const char* level) {
    if (level)
        setenv("LYRANO_FFMPEG_LOG", level, 1);
    else
        unsetenv("LYRANO_FFMPEG_LOG");
    // The handler is installed after the variable changes, and again after it is cleared, so that
    // the next case does not inherit this level.
    FfmpegLog::install();
    testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_WARNING, "Failed to update header with correct duration.\n");
    std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("LYRANO_FFMPEG_LOG");
    FfmpegLog::install();
    return printed;
}

TEST(FfmpegLogTest, aWarningReachesTheTerminalOnlyWhenAskedFor) {
    struct Case {
        const char* level;
        const char* printed;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"fatal", ""},
        {"error", ""},
        {"nonsense", ""},
        {"warning", "ffmpeg: Failed to update header with correct duration.\n"},
        {"debug", "ffmpeg: Failed to update header with correct duration.\n"},
    };
    // A null level is replaced by text because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(printedWarningAt(c.level), c.printed) << (c.level ? c.level : "(unset)");
}

} // namespace
