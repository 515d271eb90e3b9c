#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIScrollView;

struct PhotoBrowserPhoto {
    std::string url;
    // Where the picture sits on the screen before it opens; the browser grows
    // out of it and shrinks back into it.
    std::weak_ptr<UIView> sourceView;
};

// Full-screen pictures over the key window, one page each, swiped sideways.
// It opens at a given photo growing out of its source view, hides the status
// bar, and closes on a tap, shrinking back into the source view of the photo
// shown then. Pictures come through the loader the caller passes.
class PhotoBrowser : public UIView {
public:
    using Loader =
        std::function<void(const std::string& url, std::function<void(std::shared_ptr<UIImage>)> done)>;
    static constexpr double kZoomDuration = 0.3;

    PhotoBrowser(std::vector<PhotoBrowserPhoto> photos, size_t startIndex, Loader loader);

    void show();
    void close();
    bool isShowing() const { return m_showing; }
    size_t currentIndex() const { return m_index; }
    size_t photoCount() const { return m_photos.size(); }
    const std::vector<PhotoBrowserPhoto>& photos() const { return m_photos; }
    // The picture of a page once loaded.
    std::shared_ptr<UIImage> imageAtIndex(size_t index) const;
    std::shared_ptr<UIImageView> pageAtIndex(size_t index) const;

    // The save button hands the picture shown to this callback.
    std::function<void(size_t index, std::shared_ptr<UIImage> image)> onSave;
    std::function<void()> onClose;
    std::shared_ptr<UIButton> saveButton() const { return m_saveButton; }

    void layoutSubviews() override;

private:
    class Pager;
    void pageChanged();
    void loadPage(size_t index);
    CGRect pageRect(size_t index) const;
    CGRect sourceRect(size_t index) const;
    void updateCounter();

    std::vector<PhotoBrowserPhoto> m_photos;
    size_t m_index = 0;
    Loader m_loader;
    std::shared_ptr<Pager> m_pager;
    std::vector<std::shared_ptr<UIImageView>> m_pages;
    std::vector<bool> m_requested;
    std::shared_ptr<UILabel> m_counter;
    std::shared_ptr<UIButton> m_saveButton;
    bool m_showing = false;
    bool m_statusBarWasHidden = false;
};
