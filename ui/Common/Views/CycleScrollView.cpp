/*
 * Shows a list of pictures as an endless banner by keeping the scroll view resting on the middle
 * of three pages. setPictureArray stores the list, sizes the content, and starts or stops the
 * timer; refreshScrollView then lays out the pictures around m_curPage and moves the offset back
 * to the middle. The timer, the user's drags and the scroll methods only move the offset.
 * didScroll notices when an outer page is reached, changes m_curPage and rebuilds, so the page
 * number, the pictures and the offset change together.
 */
#include "ui/Common/Views/CycleScrollView.h"

#include "base/category/NSTimerExtended.h"
#include "base/category/UIImage+Extended.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <cmath>

// The banner's scroll view reports here; the relay only forwards.
class CycleScrollView::ScrollRelay : public UIScrollViewDelegate {
public:
    explicit ScrollRelay(CycleScrollView* banner) : m_banner(banner) {}

    void scrollViewDidScroll(UIScrollView&) override { m_banner->didScroll(); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { m_banner->didEndDecelerating(); }
    void scrollViewWillBeginDragging(UIScrollView&) override {
        if (auto d = m_banner->delegate())
            d->cycleScrollViewWillBeginDragging(*m_banner);
    }
    void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override {
        if (auto d = m_banner->delegate())
            d->cycleScrollViewDidEndDragging(*m_banner, willDecelerate);
    }

private:
    // A plain pointer back, since the banner owns the relay.
    CycleScrollView* m_banner;
};

CycleScrollView::CycleScrollView(CGRect frame, int32_t direction, const VLPictureList* pictures)
    : UIView(frame), m_direction(direction), m_scrollFrame(frame) {
    // The relay must exist before setPictureArray runs, which hands it to the scroll view. Without
    // pictures the scroll view is not yet added as a subview and no timer is started here.
    m_relay = std::make_shared<ScrollRelay>(this);
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    m_scrollView->setScrollsToTop(false);
    m_pageControl =
        std::make_shared<UIPageControl>(CGRectMake(0, frame.size.height - 20, frame.size.width, 20));
    addSubview(m_pageControl);
    if (pictures)
        setPictureArray(*pictures);
}

CycleScrollView::~CycleScrollView() {
    // The timer's callback holds a plain pointer to this banner, so it has to be stopped here.
    destroy();
}

void CycleScrollView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    m_scrollFrame = frame;
}

double CycleScrollView::pageLength() const {
    return m_direction == kHorizontal ? m_scrollFrame.size.width : m_scrollFrame.size.height;
}

CGPoint CycleScrollView::offsetOfPage(int position) const {
    const double along = pageLength() * position;
    return m_direction == kHorizontal ? CGPointMake(along, 0) : CGPointMake(0, along);
}

// Wraps a page that is at most one step outside the list: with 5 pictures, 0 gives 5 and 6 gives
// 1.
int32_t CycleScrollView::validPageValue(int32_t page) const {
    if (page == 0)
        return m_totalPage;
    if (page == m_totalPage + 1)
        return 1;
    return page;
}

void CycleScrollView::setPictureArray(const VLPictureList& pictures) {
    // A copy, because setPlaceholderImage passes m_imagesArray itself and because an empty list
    // gains a fallback picture. refreshScrollView relies on there being at least one item.
    VLPictureList list = pictures;
    if (list.empty())
        list.push_back(imageFromCacheWithName("bf_live_bg"));
    m_totalPage = static_cast<int32_t>(list.size());
    m_curPage = 1;
    m_imagesArray = std::move(list);

    m_scrollView->setBackgroundColor(UIColor::blackColor());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(m_relay);
    const CGSize page = m_scrollFrame.size;
    if (m_totalPage > 1) {
        // The number of pictures decides this anew on each call, so setIsAutoScroll has to be
        // called after the pictures are set to have a lasting effect.
        m_isAutoScroll = true;
        m_pageControl->setHidden(m_isHidePageControl);
        // Three pages however long the list is: 320 by 100 pages give 960 by 100 when horizontal.
        m_scrollView->setContentSize(m_direction == kHorizontal ? CGSizeMake(page.width * 3, page.height)
                                                                : CGSizeMake(page.width, page.height * 3));
    } else {
        m_isAutoScroll = false;
        m_scrollView->setContentSize(page);
        m_scrollView->setContentOffset(CGPointZero, false);
        m_scrollView->setBounces(true);
        m_pageControl->setHidden(true);
    }
    // Added once, at the bottom, so that the page control stays above it.
    if (!m_scrollView->superview())
        insertSubview(m_scrollView, 0);
    refreshScrollView();
    if (m_isAutoScroll)
        startAutoScroll();
    else
        stopAutoScroll();
    // The page count resets the control's own hiding, so the banner's choice comes after it.
    m_pageControl->setNumberOfPages(m_totalPage);
    // The control counts from 0, the banner from 1.
    m_pageControl->setCurrentPage(m_curPage - 1);
    m_pageControl->setHidden(m_totalPage > 1 ? m_isHidePageControl : true);
    bringSubviewToFront(m_pageControl.get());
}

void CycleScrollView::setPlaceholderImage(std::shared_ptr<UIImage> placeholder) {
    m_placeholderImage = std::move(placeholder);
    // Loading the same list again redraws the pages with the new placeholder, and also returns the
    // banner to page 1.
    if (m_totalPage > 0)
        setPictureArray(m_imagesArray);
}

std::vector<std::shared_ptr<UIImageView>> CycleScrollView::pageViews() const {
    return m_pageViews;
}

std::shared_ptr<UIImageView> CycleScrollView::makePageView() {
    auto view = std::make_shared<UIImageView>();
    view->setBackgroundColor(UIColor::whiteColor());
    // Image views ignore touches by default, so the tap recognizer needs this.
    view->setUserInteractionEnabled(true);
    view->setContentMode(m_imageContentMode);
    view->setClipsToBounds(true);
    view->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { handleTap(); }));
    return view;
}

void CycleScrollView::refreshScrollView() {
    // The local list keeps the old views alive after they leave the scroll view, so they can be
    // filled again instead of being rebuilt.
    auto reusable = std::move(m_pageViews);
    m_pageViews.clear();
    for (const auto& view : reusable)
        view->removeFromSuperview();
    // Previous, current and next, with 1-based pages turned into indexes: for 3 pictures on page 1
    // these are 2, 0 and 1. With a single picture all three are index 0.
    const VLPictureItem display[3] = {m_imagesArray[validPageValue(m_curPage - 1) - 1],
                                      m_imagesArray[m_curPage - 1],
                                      m_imagesArray[validPageValue(m_curPage + 1) - 1]};
    auto placeholder = m_placeholderImage ? m_placeholderImage : imageFromCacheWithName("defaultImage");
    // A single picture needs one page, which stands at the start.
    const int first = m_totalPage > 1 ? 0 : 1, last = m_totalPage > 1 ? 2 : 1;
    for (int i = first; i <= last; ++i) {
        auto view =
            static_cast<size_t>(i) < reusable.size() ? reusable[static_cast<size_t>(i)] : makePageView();
        const int position = m_totalPage > 1 ? i : 0;
        view->setFrame(CGRect{offsetOfPage(position), m_scrollFrame.size});
        showPictureItem(view, display[i], placeholder);
        m_scrollView->addSubview(view);
        m_pageViews.push_back(view);
    }
    // Without the flag, moving to the middle would come back through didScroll and tell the
    // delegate of the same page again.
    m_refreshing = true;
    m_scrollView->setContentOffset(m_totalPage > 1 ? offsetOfPage(1) : CGPointZero, false);
    m_refreshing = false;
}

void CycleScrollView::didScroll() {
    if (m_refreshing || m_totalPage < 2)
        return;
    const CGPoint offset = m_scrollView->contentOffset();
    // Dropping the fraction makes an offset of 0.6 count as the start, while 639.7 does not yet
    // reach 640.
    const double along = std::trunc(m_direction == kHorizontal ? offset.x : offset.y);
    // With pages 320 long, 640 or more turns to the next picture and 0 or less to the previous
    // one. The rebuild puts the offset back at 320, which leaves room to scroll on either way.
    if (along >= 2 * pageLength()) {
        m_curPage = validPageValue(m_curPage + 1);
        refreshScrollView();
    } else if (along <= 0) {
        m_curPage = validPageValue(m_curPage - 1);
        refreshScrollView();
    }
    // Told on every scroll report that gets here, not only when the page has changed.
    if (auto d = delegate())
        d->cycleScrollViewDelegateDidScrollImageView(*this, m_curPage);
    m_pageControl->setCurrentPage(m_curPage - 1);
}

void CycleScrollView::didEndDecelerating() {
    // Settles on the middle page, which holds the current picture.
    if (m_totalPage > 1)
        m_scrollView->setContentOffset(offsetOfPage(1), true);
}

void CycleScrollView::handleTap() {
    if (auto d = delegate())
        d->cycleScrollViewDelegateDidSelectImageView(*this, m_curPage);
}

void CycleScrollView::scrollToNextPage() {
    // Only starts the movement; m_curPage changes when didScroll sees the third page reached.
    if (m_totalPage > 1)
        m_scrollView->setContentOffset(offsetOfPage(2), true);
}

void CycleScrollView::scrollToPreviousPage() {
    if (m_totalPage > 1)
        m_scrollView->setContentOffset(offsetOfPage(0), true);
}

void CycleScrollView::scrollToPageWithIndex(int32_t index) {
    const int32_t target = index + 1, n = m_totalPage, current = m_curPage;
    // Indexes outside the list and the page already shown are ignored.
    if (n < 2 || target == current || target < 1 || target > n)
        return;
    bool forward = true;
    int32_t steps = target - current;
    if (target < current) {
        // For a target behind the current page both ways are counted: with 5 pictures, going from
        // page 5 to page 1 is 1 step ahead or 4 back, so it goes ahead. A tie goes back.
        const int32_t ahead = n + target - current, back = current - target;
        forward = ahead < back;
        steps = forward ? ahead : back;
    }
    // Each jump without animation makes didScroll turn one page and return to the middle, so the
    // next jump starts from there. The delegate hears of every page passed.
    for (int32_t i = 0; i < steps; ++i)
        m_scrollView->setContentOffset(offsetOfPage(forward ? 2 : 0), false);
}

void CycleScrollView::setIsAutoScroll(bool on) {
    m_isAutoScroll = on;
    if (on)
        startAutoScroll();
    else
        stopAutoScroll();
}

bool CycleScrollView::isTimerRunning() const {
    return m_scrollTimer && m_scrollTimer->isValid();
}

void CycleScrollView::startAutoScroll() {
    // A running timer is kept, so a new interval counts only once the timer has been stopped and
    // started again.
    if (isTimerRunning())
        return;
    // The banner invalidates the timer before it goes, so the timer never outlives it.
    m_scrollTimer = ez_scheduledTimerWithTimeInterval(
        static_cast<double>(m_autoScrollInterval), [this] { scrollToNextPage(); }, true);
}

void CycleScrollView::stopAutoScroll() {
    if (m_scrollTimer)
        m_scrollTimer->invalidate();
    m_scrollTimer.reset();
}

// May be called more than once, as the destructor calls it again: clearing members that are
// already empty does nothing.
void CycleScrollView::destroy() {
    m_placeholderImage.reset();
    m_delegate.reset();
    stopAutoScroll();
}
