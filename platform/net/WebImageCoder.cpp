/*
 * Picks the decoder from the leading bytes rather than from a file name or a content type, and
 * makes PNG bytes for the way back.
 */
#include "platform/net/WebImageCoder.h"

#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/UIImage.h"

#include <vector>

namespace platform {

std::shared_ptr<UIImage> WebImageCoder::decode(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (ImageDecoder::sniff(data, bytes.size()) == ImageDecoder::Format::Gif)
        return UIImage::animatedImageWithGIFData(std::vector<uint8_t>(data, data + bytes.size()));
    return UIImage::imageWithData(data, bytes.size(), 1);
}

std::string WebImageCoder::encodeForDisk(const std::shared_ptr<UIImage>& image) {
    auto png = UIImagePNGRepresentation(image);
    // An empty string means that no PNG could be made, and storeImage then writes no file.
    return png ? std::string(png->begin(), png->end()) : std::string();
}

} // namespace platform
