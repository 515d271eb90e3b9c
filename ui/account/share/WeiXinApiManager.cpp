/*
 * Packs a title, a link and a picture into a WeChat request, sends it and passes the outcome on.
 * The picture is first shrunk to the limits for the message and the thumbnail. The completion
 * waits in one slot of the manager until onResp takes it out and calls it with success or failure.
 */
#include "ui/account/share/WeiXinApiManager.h"

#include "base/Tools/VLLog.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"

#include <utility>

namespace {

// Measures at the quality jpegOf sends with, so the limit is tested on the real size. A picture
// that yields no JPEG counts as 0 and is not shrunk.
size_t jpegSize(const std::shared_ptr<UIImage>& image) {
    auto data = UIImageJPEGRepresentation(image, 1.0);
    return data ? data->size() : 0;
}

// Hands out a reference, so that a test can replace the measure in place.
WeiXinApiManager::JpegSizeMeasure& sizeMeasure() {
    static WeiXinApiManager::JpegSizeMeasure measure = jpegSize;
    return measure;
}

std::vector<uint8_t> jpegOf(const std::shared_ptr<UIImage>& image) {
    return UIImageJPEGRepresentation(image, 1.0).value_or(std::vector<uint8_t>{});
}

platform::WXMediaObject mediaFor(int type, const std::string& url, const std::optional<std::string>& dataUrl,
                                 const std::shared_ptr<UIImage>& picture) {
    switch (type) {
    case 0:
        return platform::WXVideoObject{url};
    case 1:
        return platform::WXMusicObject{url, dataUrl};
    case 2:
        return platform::WXWebpageObject{url};
    case 3:
        return platform::WXImageObject{picture ? jpegOf(picture) : std::vector<uint8_t>{}};
    default:
        // An unknown type sends the message with title and description but no media.
        return std::monostate{};
    }
}

} // namespace

std::shared_ptr<WeiXinApiManager> WeiXinApiManager::defaultManager() {
    static auto manager = std::make_shared<WeiXinApiManager>();
    return manager;
}

void WeiXinApiManager::setJpegSizeMeasureForTesting(JpegSizeMeasure measure) {
    // An empty measure restores the real one.
    sizeMeasure() = measure ? std::move(measure) : JpegSizeMeasure(jpegSize);
}

std::shared_ptr<UIImage> WeiXinApiManager::reducedBelow(std::shared_ptr<UIImage> image, size_t limit) {
    // The limit itself is already too big. A picture of 1000 by 800 becomes 500 by 400, then 250
    // by 200, until it fits; a null picture comes back as null.
    while (image && sizeMeasure()(image) >= limit) {
        CGSize size = image->size();
        // A picture of one point cannot be halved any further.
        if (size.width < 2 || size.height < 2)
            break;
        image = scaleToSize(*image, CGSize{size.width / 2, size.height / 2});
    }
    return image;
}

void WeiXinApiManager::shareToWeixinInAPP(int type, const std::string& title, const std::string& url,
                                          const std::optional<std::string>& dataUrl,
                                          const std::string& description,
                                          const std::shared_ptr<UIImage>& image, bool toFriends,
                                          ShareCompletion completion) {
    platform::SendMessageToWXReq request;
    request.message.title = title;
    request.message.description = description;
    auto picture = reducedBelow(image, kImageLimit);
    // The thumbnail starts from the reduced picture, which saves repeating the first halvings.
    if (auto thumb = reducedBelow(picture, kThumbLimit))
        request.message.thumbData = jpegOf(thumb);
    VLLOG("title:%@, description:%@, url:%@", title, description, url);
    request.message.mediaObject = mediaFor(type, url, dataUrl, picture);
    request.scene = toFriends ? platform::WXSceneSession : platform::WXSceneTimeline;
    platform::WXApi::sendReq(request);
    _shareCompletionBlock = std::move(completion);
}

void WeiXinApiManager::onReq(const platform::SdkMessage&) {}

void WeiXinApiManager::onResp(const platform::BaseResp& response) {
    VLLOG("微信回应: errCode=%d %@", response.errCode, response.errStr);
    bool success = response.errCode == platform::BaseResp::WXSuccess;
    if (!success)
        VLLOG("分享失败了!");
    // The slot is emptied before the call, so a completion that starts another share does not lose
    // its new completion, and a repeated answer calls nothing.
    if (auto completion = std::exchange(_shareCompletionBlock, nullptr))
        completion(success);
}
