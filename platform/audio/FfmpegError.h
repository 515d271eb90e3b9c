#pragma once

#include <string>

namespace platform {

// The text of an FFmpeg error code. av_err2str is a compound-literal macro
// that does not compile in C++, so this wraps av_strerror.
std::string ffmpegErrorText(int code);

} // namespace platform
