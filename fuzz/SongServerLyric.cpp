// The song server's lyric reply on any bytes: a lyric comes back only for a
// reply whose body is exactly its declared length, and then holds that body
// with the type in place of the length.
#include "http/music/VLHTTPLyricModel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the given length, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    auto lyric = VLHTTPLyricModel::parseLyric(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    if (lyric) {
        const auto& kept = lyric->Data();
        if (kept.size() < 8 || kept.size() > size || kept[0] > 2 || kept[1] || kept[2] || kept[3] ||
            std::memcmp(kept.data() + 4, data + size - (kept.size() - 4), kept.size() - 4) != 0)
            std::abort();
        lyric->GetSentenceCount();
    }
    auto pc = VLHTTPLyricModel::ParseLyric(std::string(bytes.begin(), bytes.end()), true);
    if (pc && pc->Data().size() != size)
        std::abort();
    return 0;
}
