/*
 * Shows a row of photo pages over the key window and zooms between a page and the view it came
 * from. show() builds the pager, pages, counter and save button; from then on each scroll comes
 * back through the Pager to pageChanged(), which sets the current index, loads the pages around it
 * and updates the counter. close() runs the zoom backwards, then removes the view and calls
 * onClose. The browser must already be held by a shared_ptr when show() is called, because show()
 * and close() use shared_from_this().
 */
#include "platform/ui/PhotoBrowser.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>

// The sideways paging strip; tells the browser when the page changes.
class PhotoBrowser::Pager : public UIScrollView {
public:
    explicit Pager(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    void contentOffsetDidChange() override {
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

// A start index past the end becomes the last photo: 7 with 3 photos gives 2. The empty case is
// handled apart because size() - 1 would wrap around. The later initialisers read m_photos, which
// is declared first, as the parameter has been moved from by then.
PhotoBrowser::PhotoBrowser(std::vector<PhotoBrowserPhoto> photos, size_t startIndex, Loader loader)
    : m_photos(std::move(photos)), m_index(m_photos.empty() ? 0 : std::min(startIndex, m_photos.size() - 1)),
      m_loader(std::move(loader)), m_requested(m_photos.size(), false) {
    setBackgroundColor(UIColor::blackColor());
}

// Null for any index before show() has made the pages. Until the loader delivers, this is the
// thumbnail, if there is one.
std::shared_ptr<UIImage> PhotoBrowser::imageAtIndex(size_t index) const {
    return index < m_pages.size() ? m_pages[index]->image() : nullptr;
}

std::shared_ptr<UIImageView> PhotoBrowser::pageAtIndex(size_t index) const {
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

void PhotoBrowser::show() {
    auto window = UIWindow::keyWindow();
    if (m_showing || !window || m_photos.empty()) {
        // Calling show() again while it is showing is quietly ignored; only a missing window or an
        // empty list is logged.
        if (!m_showing)
            platform::GraphicsLog::warn("photo browser: no photos or no window to show them in");
        return;
    }
    m_showing = true;
    CGRect screen = window->bounds();
    setFrame(screen);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The callbacks hold the browser weakly: it owns the pager and the button that own them, and a
    // strong pointer would form a cycle that keeps all of them alive.
    std::weak_ptr<UIView> weak = std::static_pointer_cast<UIView>(shared_from_this());
    auto self = [weak] { return std::static_pointer_cast<PhotoBrowser>(weak.lock()); };
    m_pager = std::make_shared<Pager>([self] {
        if (auto browser = self())
            browser->pageChanged();
    });
    m_pager->setFrame(bounds());
    m_pager->setPagingEnabled(true);
    m_pager->setShowsHorizontalScrollIndicator(false);
    m_pager->setContentSize({screen.size.width * static_cast<double>(m_photos.size()), screen.size.height});
    addSubview(m_pager);
    for (size_t i = 0; i < m_photos.size(); ++i) {
        auto page = std::make_shared<UIImageView>(pageRect(i));
        page->setContentMode(UIViewContentMode::ScaleAspectFit);
        // Only a source that is an image view can lend its picture; with another kind the page
        // stays empty until the loader answers.
        if (auto source = std::dynamic_pointer_cast<UIImageView>(m_photos[i].sourceView.lock()))
            page->setImage(source->image()); // the thumbnail until the picture comes
        m_pager->addSubview(page);
        m_pages.push_back(page);
    }
    m_counter = std::make_shared<UILabel>(CGRectMake(0, screen.size.height - 44, screen.size.width, 44));
    m_counter->setTextColor(UIColor::whiteColor());
    m_counter->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_counter);
    m_saveButton =
        std::make_shared<UIButton>(CGRectMake(screen.size.width - 64, screen.size.height - 44, 56, 44));
    m_saveButton->setTitle("保存", UIControlStateNormal);
    m_saveButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_saveButton->addTarget(
        this,
        [self](UIControl&, UIEvent*) {
            if (auto browser = self(); browser && browser->onSave)
                browser->onSave(browser->m_index, browser->imageAtIndex(browser->m_index));
        },
        UIControlEventTouchUpInside);
    addSubview(m_saveButton);
    // On the pager, so that a tap on the save button saves and does not close.
    m_pager->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([self](UIGestureRecognizer&) {
        if (auto browser = self())
            browser->close();
    }));
    // Must come after the pages are made, since a change of offset leads to loadPage(), which
    // indexes m_pages.
    m_pager->setContentOffset({screen.size.width * static_cast<double>(m_index), 0});
    // Called directly as well, so that the first pictures and the counter do not depend on the
    // offset having changed; for the first photo it is 0.
    pageChanged();

    auto& app = UIApplication::sharedApplication();
    // Read before hiding, so that close() can put the status bar back as it was.
    m_statusBarWasHidden = app.isStatusBarHidden();
    app.setStatusBarHidden(true, UIStatusBarAnimation::Fade);
    window->addSubview(std::static_pointer_cast<UIView>(shared_from_this()));

    // Grows out of the source view over a black screen fading in.
    auto page = m_pages[m_index];
    CGRect from = sourceRect(m_index);
    if (!CGRectIsEmpty(from)) {
        // The source is measured in the window, but the page lives in the pager's scrolled
        // content, so the offset is added. For the third photo on a 375 wide screen, a source at x
        // = 20 starts at 770. Without a source to grow from, the browser simply appears.
        page->setFrame(CGRectOffset(from, m_pager->contentOffset().x, 0));
        setBackgroundColor(UIColor::colorWithWhite(0, 0));
        UIView::animateWithDuration(kZoomDuration, [this, page] {
            page->setFrame(pageRect(m_index));
            setBackgroundColor(UIColor::blackColor());
        });
    }
}

void PhotoBrowser::close() {
    if (!m_showing)
        return;
    // Cleared before the animation starts, so a second tap while it runs returns at the check
    // above.
    m_showing = false;
    UIApplication::sharedApplication().setStatusBarHidden(m_statusBarWasHidden, UIStatusBarAnimation::Fade);
    auto page = m_pages[m_index];
    CGRect to = sourceRect(m_index);
    // Keeps the browser alive until the completion has run, even once its superview lets go of it.
    auto keep = std::static_pointer_cast<UIView>(shared_from_this());
    m_counter->setHidden(true);
    m_saveButton->setHidden(true);
    UIView::animateWithDuration(
        kZoomDuration,
        [this, page, to] {
            // With no source on screen to shrink into, the whole view fades out instead.
            if (CGRectIsEmpty(to))
                setAlpha(0);
            else
                page->setFrame(CGRectOffset(to, m_pager->contentOffset().x, 0));
            setBackgroundColor(UIColor::colorWithWhite(0, 0));
        },
        [keep](bool) {
            keep->removeFromSuperview();
            // Called after the view has been removed, so the callback finds the browser already
            // off the window.
            if (auto* browser = static_cast<PhotoBrowser*>(keep.get()); browser->onClose)
                browser->onClose();
        });
}

CGRect PhotoBrowser::pageRect(size_t index) const {
    CGSize size = bounds().size;
    return CGRectMake(size.width * static_cast<double>(index), 0, size.width, size.height);
}

// An empty rectangle means there is nothing to zoom from or to: the source view is gone or is in
// no window. Both show() and close() test for it.
CGRect PhotoBrowser::sourceRect(size_t index) const {
    auto source = index < m_photos.size() ? m_photos[index].sourceView.lock() : nullptr;
    if (!source || !source->window())
        return CGRectZero;
    return source->convertRectToView(source->bounds(), nullptr);
}

void PhotoBrowser::pageChanged() {
    double width = bounds().size.width;
    if (width <= 0 || m_photos.empty())
        return;
    // The nearest page counts as current: at a width of 375 an offset of 560 is 1.49 and gives
    // page 1, while 570 is 1.52 and gives page 2. The clamp covers a pull beyond the first or last
    // page.
    double position = m_pager->contentOffset().x / width;
    m_index =
        static_cast<size_t>(std::clamp(std::lround(position), 0L, static_cast<long>(m_photos.size()) - 1));
    // The current page and its neighbours, so a swipe finds the next picture on its way. The test
    // for 0 keeps the unsigned index from wrapping below zero.
    for (size_t i = m_index == 0 ? 0 : m_index - 1; i <= m_index + 1 && i < m_photos.size(); ++i)
        loadPage(i);
    updateCounter();
}

void PhotoBrowser::loadPage(size_t index) {
    if (m_requested[index] || !m_loader)
        return;
    // Set before the loader runs, because pageChanged() comes here on every scroll step and each
    // picture is to be asked for once.
    m_requested[index] = true;
    std::weak_ptr<UIImageView> page = m_pages[index];
    m_loader(m_photos[index].url, [page](std::shared_ptr<UIImage> image) {
        // The answer may come after the page is gone, so the page is held weakly. A null image
        // leaves the thumbnail in place.
        if (auto view = page.lock(); view && image)
            view->setImage(std::move(image));
    });
}

void PhotoBrowser::updateCounter() {
    if (m_counter)
        m_counter->setText(std::to_string(m_index + 1) + "/" + std::to_string(m_photos.size()));
}

void PhotoBrowser::layoutSubviews() {
    if (m_pager)
        m_pager->setFrame(bounds());
}
