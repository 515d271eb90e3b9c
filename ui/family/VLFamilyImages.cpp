/*
 * Looks a picture up by name through the image cache and gives back a stretchable version whose
 * cap insets are worked out from its own size; an unknown name gives null.
 */
#include "ui/family/VLFamilyImages.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"

std::shared_ptr<UIImage> VLFamilyImages::stretchedAboutCentre(const std::string& name) {
    auto image = imageFromCacheWithName(name);
    if (!image)
        return nullptr;
    const double h = image->size().height, w = image->size().width;
    return image->resizableImageWithCapInsets(UIEdgeInsetsMake(h / 2 - 1, w / 2 - 1, h / 2 + 1, w / 2 + 1),
                                              UIImageResizingMode::Stretch);
}
