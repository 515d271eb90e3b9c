#pragma once

#include "platform/system/WXApi.h"
#include "ui/account/share/ShareApiManagerBase.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;

// Turns a share of the share front into a WeChat message for a chat or the
// timeline, and hands the WeChat app's answer to the waiting completion.
// Main thread.
class WeiXinApiManager : public ShareApiManagerBase, public platform::WXApiDelegate {
public:
    // The shared picture stays below 10 MiB, its thumbnail below 32 KiB, as JPEG at full quality.
    static constexpr size_t kImageLimit = 10485760;
    static constexpr size_t kThumbLimit = 32768;

    static std::shared_ptr<WeiXinApiManager> defaultManager();

    // type 0 video page, 1 music (with its data URL), 2 web page, 3 the picture
    // itself, anything else no media; toFriends: a chat, else the timeline.
    void shareToWeixinInAPP(int type, const std::string& title, const std::string& url,
                            const std::optional<std::string>& dataUrl, const std::string& description,
                            const std::shared_ptr<UIImage>& image, bool toFriends,
                            ShareCompletion completion);

    void onReq(const platform::SdkMessage& request) override;
    void onResp(const platform::BaseResp& response) override;

    // How big a picture's JPEG is; tests put in their own measure.
    using JpegSizeMeasure = std::function<size_t(const std::shared_ptr<UIImage>& image)>;
    static void setJpegSizeMeasureForTesting(JpegSizeMeasure measure);
    void resetForTesting() { _shareCompletionBlock = nullptr; }

    WeiXinApiManager() = default;

private:
    // Halves the picture until its JPEG is below the limit.
    static std::shared_ptr<UIImage> reducedBelow(std::shared_ptr<UIImage> image, size_t limit);
};
