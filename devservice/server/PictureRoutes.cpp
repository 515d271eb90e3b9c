/*
 * Turns a request path into image bytes without storing any files. The route on the "image" role
 * passes the path to pictureForPath, which tries the launch day pictures first, then the probe
 * sizes, then artwork seeded from the path. The same path therefore yields the same seed and size
 * each time. An empty result means no picture and becomes a 404.
 */
#include "devservice/server/PictureRoutes.h"

#include "devservice/content/PictureWriter.h"
#include "devservice/server/DevService.h"

#include <cstdio>
#include <iterator>

namespace devservice {

namespace {

constexpr int kBannerWidth = 640;
constexpr int kBannerHeight = 250;
constexpr int kPictureSide = 200;
constexpr int kGifFrames = 4;
constexpr int kDayWidth = 320;
constexpr int kDayHeight = 568;
constexpr int kGifDelayCentiseconds = 10;
constexpr int kMaxProbeSide = 2000;

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction after it is unsigned and would wrap for a
    // text shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string contentTypeFor(const std::string& path) {
    if (endsWith(path, ".png"))
        return "image/png";
    if (endsWith(path, ".gif"))
        return "image/gif";
    return "image/jpeg";
}

// A head picture's small copy ("…/u10001s.jpg") and its large one
// ("…/u10001.jpg", the address the app derives for its own user) show the
// same artwork: the seed leaves out an "s" right before the extension.
std::string artworkKey(const std::string& path) {
    const size_t dot = path.rfind('.');
    // Only an "s" directly before the last dot is dropped, and not when that dot lies in a
    // directory name. "/head/u10001s.jpg" becomes "/head/u10001.jpg", so both give one seed; a
    // name that merely ends in "s" is shortened too.
    if (dot == std::string::npos || dot < 2 || path[dot - 1] != 's' || path.rfind('/') > dot)
        return path;
    return path.substr(0, dot - 1) + path.substr(dot);
}

} // namespace

std::string PictureRoutes::launchDayPath(int64_t type, const std::string& which) {
    return "/launch/day/" + std::to_string(type) + "-" + which + ".png";
}

uint32_t PictureRoutes::launchDayColour(const std::string& path) {
    // Strong colours far from each other and from the bundled pictures, one
    // per type (2 to 5) and entry.
    static const uint32_t kColours[] = {0x1E90FF, 0x2ECC71, 0xFF00FF, 0xFFD700, 0x00CED1, 0x8B4513,
                                        0x0000CD, 0x32CD32, 0xFF4500, 0x9400D3, 0x00FF7F, 0xDC143C};
    static const char* const kWhich[] = {"now", "now2", "tom"};
    // The table is laid out by type, three entries each: type 3 with "tom" is (3 - 2) * 3 + 2 = 5,
    // colour 0x8B4513. A new type or entry needs its colours added in this order.
    for (int64_t type = 2; type <= 5; ++type)
        for (size_t which = 0; which < std::size(kWhich); ++which)
            if (path == launchDayPath(type, kWhich[which]))
                return kColours[static_cast<size_t>(type - 2) * std::size(kWhich) + which];
    // Grey stands for a day path outside the table, which still gets a picture if it ends in
    // ".png".
    return 0x808080;
}

std::string PictureRoutes::pictureForPath(const std::string& path) {
    if (path.rfind("/launch/day/", 0) == 0)
        return endsWith(path, ".png")
                   ? content::PictureWriter::solidPng(kDayWidth, kDayHeight, launchDayColour(path))
                   : std::string();
    // "/probe/<width>x<height>.png": the banded picture of that size.
    int probeWidth = 0, probeHeight = 0;
    // A size outside 1 to 2000 falls through to the seeded artwork below, so "/probe/3000x10.png"
    // yields an ordinary 200 by 200 PNG.
    if (std::sscanf(path.c_str(), "/probe/%dx%d.png", &probeWidth, &probeHeight) == 2 && probeWidth > 0 &&
        probeHeight > 0 && probeWidth <= kMaxProbeSide && probeHeight <= kMaxProbeSide)
        return content::PictureWriter::bandedPng(probeWidth, probeHeight);
    uint32_t seed = content::PictureWriter::seedOf(artworkKey(path));
    bool banner = path.rfind("/banner/", 0) == 0;
    int width = banner ? kBannerWidth : kPictureSide;
    int height = banner ? kBannerHeight : kPictureSide;
    if (endsWith(path, ".png"))
        return content::PictureWriter::png(width, height, seed);
    if (endsWith(path, ".gif"))
        return content::PictureWriter::animatedGif(width, height, kGifFrames, kGifDelayCentiseconds, seed);
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg"))
        return content::PictureWriter::jpeg(width, height, seed);
    return {};
}

void PictureRoutes::install(DevService& service) {
    service.addRoute({"image", "/", [](const httplib::Request& request, httplib::Response& response) {
                          std::string picture = pictureForPath(request.path);
                          if (picture.empty()) {
                              response.status = 404;
                              return;
                          }
                          response.set_content(picture, contentTypeFor(request.path));
                      }});
}

} // namespace devservice
