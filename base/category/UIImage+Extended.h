#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIImage;

// The app's named-image cache over the bundle's pictures: each name is loaded
// once and kept until clearImageCache (on a memory warning). A name that finds
// no picture is not remembered, so a later call tries again.
std::shared_ptr<UIImage> imageFromCacheWithName(const std::string& name);
void clearImageCache();

// The image redrawn into a new image of the size.
std::shared_ptr<UIImage> scaleToSize(const UIImage& image, CGSize size);
