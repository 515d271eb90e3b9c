#include "platform/net/UIButton+WebCache.h"

#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageManager.h"
#include "platform/net/WebImageOperation.h"
#include "platform/net/WebImageViewOperations.h"
#include "platform/ui/UIButton.h"

using platform::WebImageViewOperations;

void sd_setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, unsigned state,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options,
                        platform::WebImageCompletion completed) {
    if (!button)
        return;
    auto& operations = WebImageViewOperations::shared();
    const void* key = button.get();
    int slot = static_cast<int>(state);
    operations.cancel(key, slot);
    button->setImage(std::move(placeholder), state);
    auto operation = platform::WebImageManager::sharedManager().downloadImageWithURL(
        url, options, nullptr,
        [weak = std::weak_ptr<UIButton>(button), key, slot, state,
         completed](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                    platform::WebImageCacheType cacheType, const std::string& address) {
            WebImageViewOperations::shared().forgetFinished(key, slot);
            auto target = weak.lock();
            if (!target)
                return;
            if (image)
                target->setImage(image, state);
            if (completed)
                completed(image, error, cacheType, address);
        });
    operations.remember(key, slot, std::move(operation));
}

void sd_cancelImageLoadForState(const UIButton& button, unsigned state) {
    WebImageViewOperations::shared().cancel(&button, static_cast<int>(state));
}
