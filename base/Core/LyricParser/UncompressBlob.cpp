/*
 * Inflates a zlib stream into the caller's buffer in one call, maps zlib's status to the
 * EUncompressResult codes and keeps a process-wide count of calls.
 */
#include "base/Core/LyricParser/UncompressBlob.h"

#include <zlib.h>

#include <atomic>

namespace {

std::atomic<uint64_t> g_calls{0};

} // namespace

int UncompressBlob(uint8_t* output, uint32_t* outputSize, const uint8_t* input, uint32_t inputLength) {
    // Counted before the pointer check, so calls turned away for a null pointer count too.
    g_calls.fetch_add(1, std::memory_order_relaxed);
    if (!output || !outputSize || !input)
        return kUncompressOtherError;
    uLongf size = *outputSize;
    int result = uncompress(output, &size, input, inputLength);
    switch (result) {
    // The one branch that writes outputSize; after a failure it still holds the room passed in.
    case Z_OK:
        *outputSize = static_cast<uint32_t>(size);
        return kUncompressOk;
    case Z_BUF_ERROR:
        return kUncompressBufError;
    case Z_MEM_ERROR:
        return kUncompressMemError;
    case Z_DATA_ERROR:
        return kUncompressDataError;
    default:
        return kUncompressOtherError;
    }
}

uint64_t UncompressBlobCallCount() {
    return g_calls.load(std::memory_order_relaxed);
}
