#pragma once

#include <memory>
#include <string>

class UIImage;

// The frames of the bundle's GIF of that name; none when it is missing or unreadable.
std::shared_ptr<UIImage> gifImageFromBundleWithName(const std::string& name);
