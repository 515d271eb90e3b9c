#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace platform {

// Scales a decoded picture into rows of BGRA pixels that the caller owns.
// libswscale writes whole blocks of 16 pixels, up to 60 bytes past the end
// of a row whose width is not a multiple of them, and so past the end of the
// last row: it writes here into rows of its own padded to the block, and
// only each row's pixels are copied out.
class BgraScaler {
public:
    // Scales all of frame's rows through scaler (made for width x height
    // BGRA) into height rows of width pixels, stride bytes apart.
    void scale(SwsContext* scaler, const AVFrame* frame, int width, int height, uint8_t* rows, int stride);

private:
    std::vector<uint8_t> m_padded;
};

} // namespace platform
