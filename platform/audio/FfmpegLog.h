#pragma once

#include <string>

namespace platform {

// FFmpeg writes its own lines to stderr: a muxer that cannot seek back into a
// live stream's header, an encoder's statistics as it closes, a packet it
// could not decode. Our callers report the failures that matter in their own
// words, so these lines go through here instead, and by default only what
// FFmpeg calls fatal reaches the terminal. LYRANO_FFMPEG_LOG names a more
// talkative level ("error", "warning", "info", "debug" …) for a person
// chasing a fault in a stream or a file.
class FfmpegLog {
public:
    // Takes over FFmpeg's log for the whole process; every user of FFmpeg
    // calls it before FFmpeg runs. Reads LYRANO_FFMPEG_LOG each time.
    static void install();

    // FFmpeg's level for a name of LYRANO_FFMPEG_LOG; fatal for an empty or
    // unknown name.
    static int levelNamed(const std::string& name);
};

} // namespace platform
