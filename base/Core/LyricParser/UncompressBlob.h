#pragma once

#include <cstdint>

// Result codes of UncompressBlob.
enum EUncompressResult {
    kUncompressMemError = 0,
    kUncompressDataError = 1,
    kUncompressBufError = 2,
    kUncompressOtherError = 3,
    kUncompressOk = 4,
};

// Inflates a zlib stream (RFC 1950) in one go. outputSize holds the room of
// output on entry and the inflated length on success.
int UncompressBlob(uint8_t* output, uint32_t* outputSize, const uint8_t* input, uint32_t inputLength);

// How many times UncompressBlob ran in this process, so that a caller can
// show that a failed lyric is not inflated again.
uint64_t UncompressBlobCallCount();
