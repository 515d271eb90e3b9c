#pragma once

#include <functional>
#include <string>

// The request road's log: every line is redacted before it goes anywhere.
class VLHTTPLog {
public:
    using Sink = std::function<void(const char* function, int line, const std::string& text)>;

    static void write(const char* function, int line, const std::string& text);
    // Where redacted lines go; null for the app's log (VLLog).
    static void setSink(Sink sink);
};

#define VL_HTTP_LOG(text) VLHTTPLog::write(__func__, __LINE__, (text))
