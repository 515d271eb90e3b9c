#pragma once

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <functional>
#include <memory>

// Runs the block in an image context of the size and scale and gives back what it drew.
inline std::shared_ptr<UIImage> render(CGSize size, double scale, const std::function<void(CGContext&)>& block) {
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    block(*UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}
