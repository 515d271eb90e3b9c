/*
 * Packs a finished lyric body, of whatever type, into one container: Write puts the header first
 * and appends what Compress returns.
 */
#include "devservice/content/LyricContainerWriter.h"

#include "base/Core/LyricParser/LyricContainer.h"

#include <zlib.h>

#include <algorithm>

namespace content {

std::vector<uint8_t> LyricContainerWriter::Compress(const std::vector<uint8_t>& body) {
    // compressBound gives the worst case, so the output always has room; compress2 then sets size
    // to the length really used.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, body.data(), static_cast<uLong>(body.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    compressed.resize(size);
    return compressed;
}

std::vector<uint8_t> LyricContainerWriter::Write(uint32_t type, const std::vector<uint8_t>& body,
                                                 std::optional<int32_t> declaredSize) {
    LyricContainerHeader header;
    header.type = type;
    // A 40-byte body declares 100 and a 250-byte body 250, while a given declaredSize is written
    // unchanged, even below 100.
    header.inflatedSize = declaredSize.value_or(std::max<int32_t>(100, static_cast<int32_t>(body.size())));
    std::vector<uint8_t> container(LyricContainerHeader::kSize);
    header.write(container.data());
    std::vector<uint8_t> compressed = Compress(body);
    container.insert(container.end(), compressed.begin(), compressed.end());
    return container;
}

} // namespace content
