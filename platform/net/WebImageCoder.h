#pragma once

#include <memory>
#include <string>

class UIImage;

namespace platform {

// Between the bytes of a web picture and the picture: downloads and disk
// files are decoded the same way, so a disk hit equals the download it came from.
class WebImageCoder {
public:
    // A GIF keeps every frame and its delay; PNG and JPEG give one picture at
    // scale 1. Anything else, or a picture the decoder refuses: null.
    static std::shared_ptr<UIImage> decode(const std::string& bytes);
    // What goes to disk for a picture stored without its downloaded bytes.
    static std::string encodeForDisk(const std::shared_ptr<UIImage>& image);
};

} // namespace platform
