/*
 * Keeps loaded bundle pictures in one map behind a mutex, and redraws pictures at another size
 * through an image context. The lock covers access to the map only, not the loading of a picture.
 */
#include "base/category/UIImage+Extended.h"

#include "base/Tools/VLLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_imageCacheMutex;
std::map<std::string, std::shared_ptr<UIImage>> g_imageCache;

} // namespace

std::shared_ptr<UIImage> imageFromCacheWithName(const std::string& name) {
    {
        std::lock_guard lock(g_imageCacheMutex);
        auto found = g_imageCache.find(name);
        if (found != g_imageCache.end())
            return found->second;
    }
    // Two threads that miss the same name may both load it; the later store replaces the earlier
    // one, and both callers hold a valid picture.
    auto image = UIImage::imageNamed(name);
    if (!image) {
        VLLOG("no picture named %@", name);
        return nullptr;
    }
    std::lock_guard lock(g_imageCacheMutex);
    g_imageCache[name] = image;
    return image;
}

void clearImageCache() {
    std::lock_guard lock(g_imageCacheMutex);
    g_imageCache.clear();
}

std::shared_ptr<UIImage> scaleToSize(const UIImage& image, CGSize size) {
    UIGraphicsBeginImageContext(size);
    image.drawInRect(CGRectMake(0, 0, size.width, size.height));
    // Has to come before the context ends, since the picture is taken from the current context.
    auto scaled = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return scaled;
}
