#pragma once

#include "platform/net/WebImageOptions.h"

#include <memory>
#include <string>

class UIImage;
class UIImageView;

namespace platform {

// A view that puts its own look on web-image loads (a placeholder layer, a
// fade). Every load function sent to such a view ends in the view's own form.
class WebImageViewLoading {
public:
    virtual ~WebImageViewLoading() = default;
    // The short forms: the address alone, or with a completion.
    virtual void sd_setImageWithURL(const std::string& url, WebImageCompletion completed) = 0;
    virtual void sd_setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                    WebImageOptions options, WebImageProgress progress,
                                    WebImageCompletion completed) = 0;
};

} // namespace platform

// Loads a web picture into an image view. A load first cancels the view's
// previous load (whose completion then never runs) and shows the
// placeholder; the picture replaces it when it arrives. A memory hit is set,
// and its completion called, before the function returns.
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        platform::WebImageCompletion completed);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageCompletion completed);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options,
                        platform::WebImageCompletion completed);
void sd_setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                        std::shared_ptr<UIImage> placeholder, platform::WebImageOptions options,
                        platform::WebImageProgress progress, platform::WebImageCompletion completed);
void sd_cancelCurrentImageLoad(const UIImageView& view);
