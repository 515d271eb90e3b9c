#pragma once

#include "platform/graphics/ImageDecoder.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Decodes a JPEG held whole in memory with libjpeg, into one premultiplied
// ARGB32 surface. The work has known bounds: the pixels the frame declares
// (checked against ImageDecoder's limits before any row is read) and at most
// kMaxScans scans, so no input holds the calling thread. Data that ends before
// the picture is whole is refused, as a cut download must not show grey rows.
class JpegDecoder {
public:
    // Encoders write at most a few dozen scans; each scan of a progressive
    // picture costs a pass over all of its coefficients.
    static constexpr int kMaxScans = 100;

    static ImageDecoder::Result decode(const uint8_t* data, size_t size);
};

} // namespace platform
