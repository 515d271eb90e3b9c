/*
 * Loads web images into a button for one control state, as its image or its background. Both
 * setters go through loadIntoButton(), which cancels the slot's earlier load, shows the
 * placeholder and files the new operation under the button's address and a slot number, where a
 * later load or cancel finds it.
 */
#include "platform/net/UIButton+WebCache.h"

#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageManager.h"
#include "platform/net/WebImageOperation.h"
#include "platform/net/WebImageViewOperations.h"
#include "platform/ui/UIButton.h"

using platform::WebImageViewOperations;

namespace {

// Background loads take their own slots beside the image loads of the same states.
constexpr int kBackgroundSlots = 1 << 16;

using Setter = void (UIButton::*)(std::shared_ptr<UIImage>, unsigned);

void loadIntoButton(const std::shared_ptr<UIButton>& button, const std::string& url, unsigned state, int slot,
                    Setter set, std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options,
                    platform::WebImageCompletion completed) {
    if (!button)
        return;
    auto& operations = WebImageViewOperations::shared();
    // Serves only as a key and is not dereferenced in the callback, which may run after the button
    // is gone; the weak pointer tells whether it still exists.
    const void* key = button.get();
    operations.cancel(key, slot);
    ((*button).*set)(std::move(placeholder), state);
    auto operation = platform::WebImageManager::sharedManager().downloadImageWithURL(
        url, options, nullptr,
        [weak = std::weak_ptr<UIButton>(button), key, slot, state, set,
         completed](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                    platform::WebImageCacheType cacheType, const std::string& address) {
            WebImageViewOperations::shared().forgetFinished(key, slot);
            // For a button that is gone, neither the setter nor completed is called.
            auto target = weak.lock();
            if (!target)
                return;
            // Without an image the placeholder stays, and completed still gets the error.
            if (image)
                ((*target).*set)(image, state);
            if (completed)
                completed(image, error, cacheType, address);
        });
    operations.remember(key, slot, std::move(operation));
}

} // namespace

void sd_setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, unsigned state,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options,
                        platform::WebImageCompletion completed) {
    loadIntoButton(button, url, state, static_cast<int>(state), &UIButton::setImage, std::move(placeholder),
                   options, std::move(completed));
}

void sd_setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url,
                                  unsigned state, std::shared_ptr<UIImage> placeholder,
                                  platform::WebImageOptions options, platform::WebImageCompletion completed) {
    // State 1 takes slot 65536 + 1 = 65537 here and slot 1 for its image, so neither load cancels
    // the other.
    loadIntoButton(button, url, state, kBackgroundSlots + static_cast<int>(state),
                   &UIButton::setBackgroundImage, std::move(placeholder), options, std::move(completed));
}

void sd_cancelImageLoadForState(const UIButton& button, unsigned state) {
    // Reaches the image slot only; a background load of the same state goes on.
    WebImageViewOperations::shared().cancel(&button, static_cast<int>(state));
}
