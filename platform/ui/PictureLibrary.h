#pragma once

#include <memory>
#include <string>
#include <vector>

class UIImage;

namespace platform {

// The user's pictures that the pickers offer: the picture files of the folder
// named by LYRANO_PICTURES, else of the desktop's pictures folder (as
// xdg-user-dirs names it, else ~/Pictures), by name, not descending into folders.
class PictureLibrary {
public:
    static std::string folder();
    static std::vector<std::string> picturePaths();
    // The picture of a file, at scale 1; none (logged) when it does not decode.
    static std::shared_ptr<UIImage> loadPicture(const std::string& path);
};

} // namespace platform
