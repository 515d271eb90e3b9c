#pragma once

#include <string>
#include <string_view>

namespace platform {

// Turns the bytes of a page or stylesheet into UTF-8 for the layout engine.
class WebTextDecoder {
public:
    // The charset named by a Content-Type header's parameter, else by the
    // page's own <meta charset> or http-equiv line near its start; "" when none.
    static std::string declaredCharset(std::string_view contentType, std::string_view bytes);
    // Valid UTF-8 whatever the input: decoded from the charset (UTF-8 when
    // empty or unknown; GB2312, GBK and GB18030 through GB18030), broken
    // sequences replaced by U+FFFD and NUL bytes by U+FFFD as well.
    static std::string toUtf8(std::string_view bytes, const std::string& charset);
};

} // namespace platform
