#pragma once

#include <string>

namespace devservice {

class DevService;

// The picture host: every picture address the seed names that no other route
// serves (banners, board and launch pictures, head pictures, covers) answers
// with artwork made from its path: a JPEG for ".jpg" and ".jpeg", a PNG for
// ".png", an animated GIF for ".gif"; anything else is not found.
class PictureRoutes {
public:
    static void install(DevService& service);

    // The bytes served for a path, empty when none is.
    static std::string pictureForPath(const std::string& path);
};

} // namespace devservice
