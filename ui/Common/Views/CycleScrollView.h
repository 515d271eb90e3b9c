#pragma once

#include "platform/ui/UIView.h"
#include "ui/Common/Views/VLPictureItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CycleScrollView;
class NSTimer;
class UIPageControl;
class UIScrollView;
class UIScrollViewDelegate;
class UIImageView;

// What the banner tells its owner; every call is optional. Pages are 1-based.
class CycleScrollViewDelegate {
public:
    virtual ~CycleScrollViewDelegate() = default;
    virtual void cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t /*page*/) {}
    virtual void cycleScrollViewDelegateDidScrollImageView(CycleScrollView&, int32_t /*page*/) {}
    virtual void cycleScrollViewWillBeginDragging(CycleScrollView&) {}
    virtual void cycleScrollViewDidEndDragging(CycleScrollView&, bool /*willDecelerate*/) {}
};

// An endless paging banner: any number of pictures shown through three page
// views (previous, current, next) that are rebuilt whenever the page changes,
// wrapping from the last picture to the first and back, with a page control
// and a timer that turns the pages.
class CycleScrollView : public UIView {
public:
    static constexpr int32_t kVertical = 0;
    static constexpr int32_t kHorizontal = 1;

    CycleScrollView(CGRect frame, int32_t direction, const VLPictureList* pictures = nullptr);
    ~CycleScrollView() override;

    void setFrame(CGRect frame);
    void setPictureArray(const VLPictureList& pictures);
    void setPlaceholderImage(std::shared_ptr<UIImage> placeholder);
    void setIsAutoScroll(bool on);
    void setAutoScrollInterval(long seconds) { m_autoScrollInterval = seconds; }
    void setImageContentMode(UIViewContentMode mode) { m_imageContentMode = mode; }
    void setIsHidePageControl(bool hide) { m_isHidePageControl = hide; }
    void setDelegate(std::weak_ptr<CycleScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void scrollToNextPage();
    void scrollToPreviousPage();
    // Steps page by page to the 0-based picture index, the shorter way round.
    void scrollToPageWithIndex(int32_t index);
    // Stops the timer and lets the delegate and placeholder go.
    void destroy();

    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    std::vector<std::shared_ptr<UIImageView>> pageViews() const;
    int32_t totalPage() const { return m_totalPage; }
    int32_t curPage() const { return m_curPage; }
    CGRect scrollFrame() const { return m_scrollFrame; }
    bool isAutoScroll() const { return m_isAutoScroll; }
    bool isHidePageControl() const { return m_isHidePageControl; }
    long autoScrollInterval() const { return m_autoScrollInterval; }
    bool isTimerRunning() const;
    const VLPictureList& imagesArray() const { return m_imagesArray; }
    std::shared_ptr<CycleScrollViewDelegate> delegate() const { return m_delegate.lock(); }

private:
    class ScrollRelay;
    friend class ScrollRelay;

    int32_t validPageValue(int32_t page) const;
    void refreshScrollView();
    std::shared_ptr<UIImageView> makePageView();
    void startAutoScroll();
    void stopAutoScroll();
    void didScroll();
    void didEndDecelerating();
    void handleTap();
    double pageLength() const;
    CGPoint offsetOfPage(int position) const;

    int32_t m_direction = kHorizontal;
    CGRect m_scrollFrame;
    int32_t m_totalPage = 0;
    int32_t m_curPage = 0;
    VLPictureList m_imagesArray;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<ScrollRelay> m_relay;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::vector<std::shared_ptr<UIImageView>> m_pageViews;
    std::shared_ptr<NSTimer> m_scrollTimer;
    bool m_isAutoScroll = true;
    bool m_isHidePageControl = false;
    long m_autoScrollInterval = 3;
    UIViewContentMode m_imageContentMode = UIViewContentMode::ScaleToFill;
    std::shared_ptr<UIImage> m_placeholderImage;
    std::weak_ptr<CycleScrollViewDelegate> m_delegate;
    bool m_refreshing = false;
};
