// The song server's search replies on any text: every record field comes
// from one line, and every song kept has an identifier.
#include "http/music/VLHTTPMusicModel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& record : VLHTTPMusicModel::searchRecords(text))
        for (const auto& [key, value] : record)
            if (key.find("\r\n") != std::string::npos || value.find("\r\n") != std::string::npos)
                std::abort();
    for (const auto& song : VLHTTPMusicModel::searchSongs(text))
        if (!song || song->rid <= 0)
            std::abort();
    return 0;
}
