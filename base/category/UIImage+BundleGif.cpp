/*
 * Reads the named GIF from the bundle's resource directory into memory and lets UIImage make the
 * animated picture; a file that cannot be opened gives null.
 */
#include "base/category/UIImage+BundleGif.h"

#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

std::shared_ptr<UIImage> gifImageFromBundleWithName(const std::string& name) {
    std::ifstream file(platform::Sandbox::bundleResources() + "/" + name + ".gif", std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return UIImage::animatedImageWithGIFData(bytes);
}
