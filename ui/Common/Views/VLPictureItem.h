#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

class UIImage;
class UIImageView;

// One element of a picture list: a picture, the address of a web picture, or
// nothing usable (which leaves its view as it was).
using VLPictureItem = std::variant<std::monostate, std::shared_ptr<UIImage>, std::string>;
using VLPictureList = std::vector<VLPictureItem>;

// Shows the element in the view: a picture at once, an address through the
// web-image load with the placeholder and the retry-failed option.
void showPictureItem(const std::shared_ptr<UIImageView>& view, const VLPictureItem& item,
                     const std::shared_ptr<UIImage>& placeholder);
