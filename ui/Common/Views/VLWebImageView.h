#pragma once

#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIImageView.h"

#include <memory>
#include <string>

// A web picture over a placeholder. The view's own image is the placeholder;
// an inner image view above it receives the fetched picture, which fades in
// when it was not cached yet and then lets the placeholder go. A white
// border of one point and clipping frame it.
class VLWebImageView : public UIImageView, public platform::WebImageViewLoading {
public:
    explicit VLWebImageView(CGRect frame = CGRectZero);

    bool enableFadeIn() const { return m_enableFadeIn; }
    void setEnableFadeIn(bool on) { m_enableFadeIn = on; }

    // The inner view, made on first use over the present bounds.
    const std::shared_ptr<UIImageView>& imageView();

    // Fits the fetched picture; the placeholder keeps its own mode.
    void setContentMode(UIViewContentMode mode) override;
    // The fetched picture's place: the inner view. (The placeholder is the
    // view's own image, which UIImageView::setImage still sets.)
    void setImage(std::shared_ptr<UIImage> image);
    // The view's own image, under the inner view; null removes it.
    void setPlaceholder(std::shared_ptr<UIImage> placeholder);

    // The short forms: the placeholder "defaultImage" and a retry of failed addresses.
    void sd_setImageWithURL(const std::string& url,
                            platform::WebImageCompletion completed = nullptr) override;
    void sd_setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                            platform::WebImageOptions options, platform::WebImageProgress progress,
                            platform::WebImageCompletion completed) override;

    static constexpr double kFadeInSeconds = 0.35;

private:
    void fadeIn();

    bool m_enableFadeIn = true;
    std::shared_ptr<UIImageView> m_imageView;
};
