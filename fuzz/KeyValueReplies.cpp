// The two key=value readers of the song servers' text replies on any text:
// every entry they give comes from a line that held "=".
#include "http/VLHTTPBaseModel.h"
#include "platform/foundation/LogRedaction.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : VLHTTPBaseModel::parseSongUrl(text))
        if (text.find(key + "=" + value) == std::string_view::npos)
            std::abort();
    for (const auto& record : VLHTTPBaseModel::parseOtherString(text))
        for (const auto& [key, value] : record)
            if (key.find("\r\n") != std::string::npos || value.find("\r\n") != std::string::npos)
                std::abort();
    platform::LogRedaction::redact(text);
    return 0;
}
