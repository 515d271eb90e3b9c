/*
 * Puts web pictures into image views, one load at a time per view. The overloads funnel into two
 * forms, the address with a completion and the full list, and each of these hands the call to the
 * view itself when it implements WebImageViewLoading, or else to loadInto. There the running load
 * is cancelled, the placeholder set and the new operation remembered under the view's address, the
 * same key that sd_cancelCurrentImageLoad uses.
 */
#include "platform/net/UIImageView+WebCache.h"

#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageManager.h"
#include "platform/net/WebImageOperation.h"
#include "platform/net/WebImageViewOperations.h"
#include "platform/ui/UIImageView.h"

using platform::WebImageCompletion;
using platform::WebImageOptions;
using platform::WebImageProgress;
using platform::WebImageViewLoading;
using platform::WebImageViewOperations;

namespace {

// Yields null for a view that does not implement the interface. A null view gives null too and so
// reaches loadInto, which returns at once.
std::shared_ptr<WebImageViewLoading> loadingOf(const std::shared_ptr<UIImageView>& view) {
    return std::dynamic_pointer_cast<WebImageViewLoading>(view);
}

// The load itself, for plain image views and for the inner view of a
// WebImageViewLoading view.
void loadInto(const std::shared_ptr<UIImageView>& view, const std::string& url,
              std::shared_ptr<UIImage> placeholder, WebImageOptions options, WebImageProgress progress,
              WebImageCompletion completed) {
    if (!view)
        return;
    auto& operations = WebImageViewOperations::shared();
    const void* key = view.get();
    operations.cancel(key);
    // Comes after the cancel, so the old load cannot cover the placeholder. A null placeholder is
    // passed on as well instead of keeping the earlier picture.
    view->setImage(std::move(placeholder));
    auto operation = platform::WebImageManager::sharedManager().downloadImageWithURL(
        url, options, std::move(progress),
        [weak = std::weak_ptr<UIImageView>(view), key,
         completed](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                    platform::WebImageCacheType cacheType, const std::string& address) {
            // Runs before the view is locked, so the entry goes even if the view has died; the
            // address serves only as a key and is never dereferenced here.
            WebImageViewOperations::shared().forgetFinished(key, WebImageViewOperations::kImageSlot);
            auto target = weak.lock();
            if (!target)
                return;
            // A failed load leaves the placeholder in place, and the completion still runs with a
            // null image and the error.
            if (image) {
                target->setImage(image);
                target->setNeedsLayout();
            }
            if (completed)
                completed(image, error, cacheType, address);
        });
    operations.remember(key, WebImageViewOperations::kImageSlot, std::move(operation));
}

} // namespace

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url) {
    // The typed empty completion selects the completion overload; a bare nullptr would fit the
    // placeholder parameter just as well and be ambiguous.
    sd_setImageWithURL(view, url, WebImageCompletion());
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder) {
    sd_setImageWithURL(view, url, std::move(placeholder), 0, nullptr, nullptr);
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, WebImageOptions options) {
    sd_setImageWithURL(view, url, std::move(placeholder), options, nullptr, nullptr);
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        WebImageCompletion completed) {
    if (auto loading = loadingOf(view)) {
        loading->sd_setImageWithURL(url, std::move(completed));
        return;
    }
    loadInto(view, url, nullptr, 0, nullptr, std::move(completed));
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, WebImageCompletion completed) {
    sd_setImageWithURL(view, url, std::move(placeholder), 0, nullptr, std::move(completed));
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, WebImageOptions options,
                        WebImageCompletion completed) {
    sd_setImageWithURL(view, url, std::move(placeholder), options, nullptr, std::move(completed));
}

void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, WebImageOptions options,
                        WebImageProgress progress, WebImageCompletion completed) {
    if (auto loading = loadingOf(view)) {
        // An implementation must load into an inner view: passing itself back to these functions
        // would lead here again without end.
        loading->sd_setImageWithURL(url, std::move(placeholder), options, std::move(progress),
                                    std::move(completed));
        return;
    }
    loadInto(view, url, std::move(placeholder), options, std::move(progress), std::move(completed));
}

void sd_cancelCurrentImageLoad(const UIImageView& view) {
    WebImageViewOperations::shared().cancel(&view);
}
