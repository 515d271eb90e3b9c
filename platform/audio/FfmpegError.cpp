/*
 * Turns an FFmpeg error code into readable text, falling back to the bare number.
 */
#include "platform/audio/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform {

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "error " + std::to_string(code);
    return text;
}

} // namespace platform
