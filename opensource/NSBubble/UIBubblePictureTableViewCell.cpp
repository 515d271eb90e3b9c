#include "opensource/NSBubble/UIBubblePictureTableViewCell.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace {

constexpr double kMaximumWidth = 120;
constexpr double kUnloadedSide = 100;

// A picture view moves from cell to cell with its record, so its tap asks
// the cell that holds it now.
void tapped(UIGestureRecognizer& recognizer) {
    auto view = recognizer.view();
    auto cell = view ? std::dynamic_pointer_cast<UIBubblePictureTableViewCell>(view->superview()) : nullptr;
    if (cell)
        cell->selectImage();
}

} // namespace

void UIBubblePictureTableViewCell::setupInternalData() {
    UIBubbleTableViewCell::setupInternalData();
    NSBubbleDataInternal& r = *dataInternal();
    m_contentLabel->setHidden(true);
    m_bubbleImage->setHidden(false);
    m_avatar->setHidden(false);
    const double y = bubbleTop();
    removeLeftoverPicture();

    const auto& picture = r.data->imageView();
    if (!picture)
        return;
    const CGSize image = picture->image() ? picture->image()->size() : CGSizeZero;
    double w = std::min(image.width, kMaximumWidth);
    double h = image.width > 0 ? w * image.height / image.width : 0;
    if (w <= 0)
        w = h = kUnloadedSide;
    const double x = isMine() ? frame().size.width - 60 - w : 60;

    picture->setContentMode(UIViewContentMode::ScaleAspectFit);
    picture->setTag(kPictureTag);
    picture->setHidden(false);
    picture->setUserInteractionEnabled(true);
    if (picture->gestureRecognizers().empty())
        picture->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(tapped));
    addSubview(picture);

    if (isMine()) {
        m_bubbleImage->setImage(bubbleImageNamed("bubbleMine.png"));
        m_bubbleImage->setFrame(CGRectMake(x - 10, y - 4, w + 20, h + 15));
        m_activityView->setFrame(CGRectMake(x - 30, y + (h + 5) / 2, 5, 5));
        m_warningView->setFrame(CGRectMake(x - 30, y + 5, 15, 15));
        picture->setFrame(CGRectMake(x - 3, y + 3, w, h));
    } else {
        m_bubbleImage->setImage(bubbleImageNamed("bubbleSomeone.png"));
        m_bubbleImage->setFrame(CGRectMake(x - 10, y - 4, w + 24, h + 15));
        picture->setFrame(CGRectMake(x + 5, y + 3, w, h));
    }
}

std::string UIBubblePictureTableViewCell::fullSizeUrl(const std::string& thumbnailUrl) {
    std::string url = thumbnailUrl;
    for (size_t at = url.find("_thumb"); at != std::string::npos; at = url.find("_thumb", at))
        url.erase(at, 6);
    return url;
}

void UIBubblePictureTableViewCell::selectImage() {
    auto picture = std::dynamic_pointer_cast<UIImageView>(viewWithTag(kPictureTag));
    if (!picture || !dataInternal())
        return;
    const NSBubbleData& m = *dataInternal()->data;
    auto d = delegate();
    if (m.imageUrl()) {
        if (d)
            d->selectImage();
        auto browser = std::make_shared<PhotoBrowser>(
            std::vector<PhotoBrowserPhoto>{{fullSizeUrl(*m.imageUrl()), picture}}, 0,
            [](const std::string& url, std::function<void(std::shared_ptr<UIImage>)> done) {
                platform::WebImageManager::sharedManager().downloadImageWithURL(
                    url, platform::kWebImageRetryFailed, nullptr,
                    [done](const std::shared_ptr<UIImage>& image, const NSErrorPtr&,
                           platform::WebImageCacheType, const std::string&) { done(image); });
            });
        browser->show();
    } else if (m.imageSource() && d) {
        d->selectImage();
    }
}
