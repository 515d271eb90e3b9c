#include "ui/Common/Views/VLPictureItem.h"

#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIImageView.h"

void showPictureItem(const std::shared_ptr<UIImageView>& view, const VLPictureItem& item,
                     const std::shared_ptr<UIImage>& placeholder) {
    if (!view)
        return;
    if (const auto* image = std::get_if<std::shared_ptr<UIImage>>(&item)) {
        // A load still running for a reused view would land over the picture.
        sd_cancelCurrentImageLoad(*view);
        view->setImage(*image);
    }
    else if (const auto* address = std::get_if<std::string>(&item))
        sd_setImageWithURL(view, *address, placeholder, platform::kWebImageRetryFailed);
}
