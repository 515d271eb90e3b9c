/*
 * Stacks two pictures: the view's own image serves as the placeholder, and an inner image view on
 * top shows the fetched one. A load sets the placeholder, notes whether the picture is already
 * cached, then fetches into the inner view; the reply may start a fade that ends by dropping the
 * placeholder. Loading and fading call shared_from_this, so the view must already be held by a
 * shared_ptr.
 */
#include "ui/Common/Views/VLWebImageView.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/CALayer.h"

VLWebImageView::VLWebImageView(CGRect frame) : UIImageView(frame) {
    // imageView() makes the inner view here, so fadeIn can use m_imageView without a null check.
    if (!imageView()->superview())
        addSubview(imageView());
    layer()->setBorderWidth(1);
    layer()->setBorderColor(UIColor::whiteColor());
    setClipsToBounds(true);
    setBackgroundColor(UIColor::clearColor());
}

const std::shared_ptr<UIImageView>& VLWebImageView::imageView() {
    if (!m_imageView) {
        m_imageView = std::make_shared<UIImageView>(bounds());
        m_imageView->setBackgroundColor(UIColor::clearColor());
        m_imageView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        m_imageView->setUserInteractionEnabled(true);
    }
    return m_imageView;
}

void VLWebImageView::setContentMode(UIViewContentMode mode) {
    imageView()->setContentMode(mode);
}

void VLWebImageView::setImage(std::shared_ptr<UIImage> image) {
    imageView()->setImage(std::move(image));
}

void VLWebImageView::setPlaceholder(std::shared_ptr<UIImage> placeholder) {
    // Without the base class name this would call the class's own setImage and put the placeholder
    // in the inner view.
    UIImageView::setImage(std::move(placeholder));
}

void VLWebImageView::sd_setImageWithURL(const std::string& url, platform::WebImageCompletion completed) {
    sd_setImageWithURL(url, imageFromCacheWithName("defaultImage"), platform::kWebImageRetryFailed, nullptr,
                       std::move(completed));
}

void VLWebImageView::sd_setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                        platform::WebImageOptions options,
                                        platform::WebImageProgress progress,
                                        platform::WebImageCompletion completed) {
    setPlaceholder(std::move(placeholder));
    // Asked before the fetch starts, since a newly fetched picture may be in the cache by the time
    // the reply arrives and would then miss its fade.
    const bool wasCached = platform::WebImageManager::sharedManager().cachedImageExistsForURL(url);
    // The reply holds the view weakly, so its callback does not keep the view alive; completed
    // still runs when the view is gone.
    std::weak_ptr<VLWebImageView> weak = std::static_pointer_cast<VLWebImageView>(shared_from_this());
    ::sd_setImageWithURL(
        imageView(), url, nullptr, options, std::move(progress),
        [weak, wasCached, completed](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                                     platform::WebImageCacheType cacheType, const std::string& address) {
            auto self = weak.lock();
            // Without an image there is nothing to fade in, so the placeholder is left in place; a
            // picture that was cached shows without a fade.
            if (self && image && self->m_enableFadeIn && !wasCached)
                self->fadeIn();
            if (completed)
                completed(image, error, cacheType, address);
        });
}

void VLWebImageView::fadeIn() {
    m_imageView->setAlpha(0);
    std::weak_ptr<VLWebImageView> weak = std::static_pointer_cast<VLWebImageView>(shared_from_this());
    UIView::animateWithDuration(
        kFadeInSeconds, [inner = m_imageView] { inner->setAlpha(1); },
        [weak](bool) {
            auto self = weak.lock();
            // If the picture was taken away during the fade, the inner view is empty and the
            // placeholder stays to fill the place.
            if (self && self->m_imageView->image())
                self->setPlaceholder(nullptr);
        });
}
