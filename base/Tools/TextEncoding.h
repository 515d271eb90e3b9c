#pragma once

#include <string>
#include <string_view>

// Conversions between the byte encodings the service and the lyric files use
// and the app's UTF-8 texts. Bytes that do not form valid text give "".

// The name of the GB18030 (GB 18030-2000) converter, worked out once.
const std::string& GetGB18030Encoding();
// Zero-terminated GB18030 bytes as UTF-8; "" when they are not valid GB18030.
std::string GB18030ToNSString(const char* bytes);
std::string GB18030ToNSString(std::string_view bytes);
// Zero-terminated UTF-8 bytes as a text; "" when they are not valid UTF-8.
std::string UTF8ToNSString(const char* bytes);
