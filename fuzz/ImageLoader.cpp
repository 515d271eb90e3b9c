// Outside picture bytes through the sniffing front and the decoders, as a still
// image and as an animation.
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ImageDecoder::decode(data, size);
    UIImage::animatedImageWithGIFData(std::vector<uint8_t>(data, data + size));
    return 0;
}
