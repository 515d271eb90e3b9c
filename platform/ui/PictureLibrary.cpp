/*
 * Lists the picture files lying directly in one folder and loads a chosen one as an image. The
 * folder is worked out again on every listing and nothing is cached, so a change to it shows at
 * the next call. A file is picked by its extension alone, so a path that was listed may still fail
 * to load.
 */
#include "platform/ui/PictureLibrary.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool isPictureFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

} // namespace

std::string PictureLibrary::folder() {
    if (const char* chosen = std::getenv("LYRANO_PICTURES"); chosen && *chosen)
        return chosen;
    if (auto desktops = UserDirectories::folder("PICTURES"))
        return *desktops;
    return (std::filesystem::path(Sandbox::userHome()) / "Pictures").string();
}

std::vector<std::string> PictureLibrary::picturePaths() {
    std::vector<std::string> paths;
    std::error_code error;
    std::string dir = folder();
    if (dir.empty())
        return paths;
    // A missing or unreadable folder gives an empty list instead of an exception. A failed type
    // check skips just that entry, because increment overwrites the error before the loop tests
    // it.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && isPictureFile(it->path()))
            paths.push_back(it->path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::shared_ptr<UIImage> PictureLibrary::loadPicture(const std::string& path) {
    auto image = UIImage::imageWithContentsOfFile(path);
    if (!image)
        GraphicsLog::warn("picture library: cannot read " + path);
    return image;
}

} // namespace platform
