#pragma once

#include <string>
#include <string_view>

namespace content {

// UTF-8 text as GB18030 bytes, the encoding of the texts inside lyric files.
// "" for text that is not valid UTF-8.
std::string EncodeGB18030(std::string_view utf8);

} // namespace content
