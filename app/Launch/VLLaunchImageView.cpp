/*
 * Covers the window at start with a bundled launch picture and lays the day's picture over it,
 * taken from the disk cache or, failing that, from the bundle. A fetch files pictures under keys
 * built from the date, so one stored today under tomorrow's key is what showInView looks up the
 * next day, and a view constructed the day after that removes it. Showing and fetching meet only
 * in that cache. The view must already be owned by a shared_ptr when showInView or hidden runs,
 * because both call self().
 */
#include "app/Launch/VLLaunchImageView.h"

#include "app/Launch/VLScreenClass.h"
#include "base/Tools/VLLog.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageDownloader.h"

namespace {

constexpr double kDay = 86400;
constexpr double kLaunchFadeIn = 0.5;
// Counted from showInView, so it includes the fade-in: the day's picture stands at full opacity
// for about 2.5 s, and the cover is gone after about 3.5 s, when the fade-out has run.
constexpr double kStay = 3.0;
constexpr double kLaunchFadeOut = 0.5;

struct LaunchPictures {
    const char* systemImage;
    const char* defaultImage; // null: none for this screen
    int64_t type;
};

LaunchPictures launchPicturesForScreen() {
    switch (currentScreenClass()) {
    case VLScreenClass::Phone35:
        return {"LaunchImage-700@2x.png", "launchImage_35", 2};
    case VLScreenClass::Phone40:
        return {"LaunchImage-700-568h@2x.png", "launchImage_40", 3};
    case VLScreenClass::Phone47:
        return {"LaunchImage-800-667h@2x.png", "launchImage_47", 4};
    case VLScreenClass::Phone55:
        return {"LaunchImage-800-Portrait-736h@3x.png", "launchImage_55", 5};
    case VLScreenClass::PhoneOther:
    case VLScreenClass::Pad:
        break;
    }
    // PhoneOther and Pad end here. They borrow the system picture and type 2 of Phone35 but have
    // no bundled day picture, so without a cached one showInView fades in a view with no picture
    // and the system picture stays visible.
    return {"LaunchImage-700@2x.png", nullptr, 2};
}

} // namespace

VLLaunchImageView::VLLaunchImageView(CGRect frame) : UIImageView(frame) {
    setImage(getSystemLauchImage());
    platform::WebImageCache::sharedImageCache().removeImage(getYesterdayString(), true);
}

std::shared_ptr<UIImage> VLLaunchImageView::getSystemLauchImage() {
    auto image = UIImage::imageNamed(launchPicturesForScreen().systemImage);
    if (!image)
        VLLOG("获得系统LaunchImage失败");
    return image;
}

std::shared_ptr<UIImage> VLLaunchImageView::getDefaultLauchImage() {
    const char* name = launchPicturesForScreen().defaultImage;
    return name ? UIImage::imageNamed(name) : nullptr;
}

int64_t VLLaunchImageView::launchImageType() {
    return launchPicturesForScreen().type;
}

void VLLaunchImageView::showInView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    view->addSubview(self());
    auto picture = platform::WebImageCache::sharedImageCache().imageFromDiskCache(getToDayString());
    if (!picture)
        picture = getDefaultLauchImage();
    m_dayImageView = std::make_shared<UIImageView>(frame());
    // Starts transparent, so the launch picture beneath shows through until the fade-in has
    // finished.
    m_dayImageView->setAlpha(0);
    m_dayImageView->setImage(picture);
    addSubview(m_dayImageView);
    auto day = m_dayImageView;
    UIView::animateWithDuration(kLaunchFadeIn, [day] { day->setAlpha(1); });
    // The timer holds the cover weakly, so a cover that was removed and released earlier is not
    // kept alive until the delay ends.
    std::weak_ptr<VLLaunchImageView> weak = self();
    DispatchQueue::main()->after(kStay, [weak] {
        if (auto cover = weak.lock())
            cover->hidden();
    });
}

void VLLaunchImageView::hidden() {
    setAlpha(1);
    // The blocks share ownership of the cover, so it lives through the whole animation even if the
    // caller drops its own reference.
    auto cover = self();
    UIView::animateWithDuration(
        kLaunchFadeOut,
        [cover] {
            cover->setAlpha(0);
            cover->setTransform(CGAffineTransformMakeScale(1.5, 1.5));
        },
        [cover](bool) { cover->removeFromSuperview(); });
}

std::shared_ptr<VLLaunchImageView> VLLaunchImageView::self() {
    return std::static_pointer_cast<VLLaunchImageView>(shared_from_this());
}

void VLLaunchImageView::fetchNewLaunchImage() {
    // Both keys are fixed before the request goes out. A reply that arrives after midnight is
    // still filed under the days it was asked for. The reply block captures only these strings, so
    // the view may be gone by then.
    std::string tomorrow = getTomorrowString(), today = getToDayString();
    VLHTTPFactory::defaultOtherModel().fetchLoadImageWithType(
        launchImageType(),
        [tomorrow, today](const std::optional<nlohmann::json>& reply) {
            if (!reply)
                return;
            VLLOG("%@", platform::Json::dump(*reply));
            storeFirstPicture(*reply, "tomlist", tomorrow);
            storeFirstPicture(*reply, "nowlist", today);
        },
        [](const NSErrorPtr&) {});
}

// The first entry's "pic" of the list, URL-decoded, downloaded and kept under key.
void VLLaunchImageView::storeFirstPicture(const nlohmann::json& reply, const std::string& list,
                                          const std::string& key) {
    if (!reply.is_object())
        return;
    auto entries = reply.find(list);
    // The first entry is checked too, because value() in nlohmann::json throws when it is called
    // on anything but an object.
    if (entries == reply.end() || !entries->is_array() || entries->empty() || !entries->front().is_object())
        return;
    // A missing "pic" becomes a null JSON value here, and an empty address ends the method below
    // without a download.
    auto pic = platform::Json::stringValue(entries->front().value("pic", nlohmann::json()));
    auto address = pic ? stringDecode(*pic) : std::nullopt;
    if (!address || address->empty())
        return;
    platform::WebImageDownloader::sharedDownloader().downloadImageWithURL(
        *address, platform::kWebImageRetryFailed, {},
        [key](const std::shared_ptr<UIImage>& image, const std::string& bytes, const NSErrorPtr& error) {
            if (image && !error)
                platform::WebImageCache::sharedImageCache().storeImage(image, bytes, key, true, true);
        });
}

// Reader, writer and remover all build their keys here, so they agree as long as the format stays
// the same. An offset of 86400 seconds moves the clock one day of 24 hours ahead before the date
// is cut out.
std::string VLLaunchImageView::keyForOffset(double seconds) {
    NSDateFormatter formatter("yyyy-MM-dd");
    return "LOADIMAGE_" + formatter.stringFromDate(NSDate::dateWithTimeIntervalSinceNow(seconds));
}

std::string VLLaunchImageView::getToDayString() {
    return keyForOffset(0);
}

std::string VLLaunchImageView::getTomorrowString() {
    return keyForOffset(kDay);
}

std::string VLLaunchImageView::getYesterdayString() {
    return keyForOffset(-kDay);
}
