#pragma once

#include <cstdint>
#include <string>

namespace devservice {

class DevService;

// The picture host: every picture address the seed names that no other route
// serves (banners, board and launch pictures, head pictures, covers) answers
// with artwork made from its path: a JPEG for ".jpg" and ".jpeg", a PNG for
// ".png", an animated GIF for ".gif"; anything else is not found. A small
// picture "<name>s.<ext>" and its large "<name>.<ext>" are the same artwork.
class PictureRoutes {
public:
    static void install(DevService& service);

    // The bytes served for a path, empty when none is.
    static std::string pictureForPath(const std::string& path);

    // The day pictures of the launch cover: "/launch/day/<type>-<which>.png",
    // each one colour of its own (0xRRGGBB) so a screen's pixels tell which
    // shows; which is "now", "now2" (a list's second entry) or "tom".
    static std::string launchDayPath(int64_t type, const std::string& which);
    static uint32_t launchDayColour(const std::string& path);
};

} // namespace devservice
