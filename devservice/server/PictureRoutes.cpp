#include "devservice/server/PictureRoutes.h"

#include "devservice/content/PictureWriter.h"
#include "devservice/server/DevService.h"

namespace devservice {

namespace {

constexpr int kBannerWidth = 640;
constexpr int kBannerHeight = 250;
constexpr int kPictureSide = 200;
constexpr int kGifFrames = 4;
constexpr int kGifDelayCentiseconds = 10;

bool endsWith(const std::string& text, const std::string& suffix) {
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

} // namespace

std::string PictureRoutes::pictureForPath(const std::string& path) {
    uint32_t seed = content::PictureWriter::seedOf(path);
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
