#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class UIImage;

namespace content {

// Writes frames of equal size as a looping GIF89a. Colours are reduced to a
// 6 x 6 x 6 cube plus one transparent entry; the picture data is stored with
// LZW codes that never grow past nine bits (larger than compressed, simple and
// always valid).
class GifWriter {
public:
    static std::vector<uint8_t> write(const std::vector<std::shared_ptr<UIImage>>& frames,
                                      double delaySeconds);
};

} // namespace content
