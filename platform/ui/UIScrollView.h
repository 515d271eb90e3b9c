#pragma once

#include "platform/foundation/Observable.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class UIScrollView;
class UIPanGestureRecognizer;

// What a scroll view tells its owner. Every call is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(UIScrollView&) { return true; }
};

// A view whose bounds origin is the content offset. A pan drags the content;
// after the finger lifts the content glides to a stop, snaps to a page or
// springs back inside its edges, all on the run loop's clock.
class UIScrollView : public UIView {
public:
    explicit UIScrollView(CGRect frame = CGRectZero);
    ~UIScrollView() override;

    CGSize contentSize() const { return m_contentSize.get(); }
    void setContentSize(CGSize size);
    // Observers hear of each change of the content size (old and new).
    Observable<CGSize>& contentSizeObservable() { return m_contentSize; }
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    UIEdgeInsets contentInset() const { return m_inset; }
    void setContentInset(UIEdgeInsets inset);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on);
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVertical = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontal = on; }

    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerate; }
    UIPanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }
    // The scroll indicators, once the content has moved (for tests).
    UIView* verticalScrollIndicator() const { return m_verticalIndicator.get(); }

    void scrollRectToVisible(CGRect rect, bool animated);
    // What a tap on the status bar does: animate to the top when allowed.
    bool scrollToTop();

    // The smallest and largest offsets inside the edges.
    CGPoint minimumOffset() const;
    CGPoint maximumOffset() const;

    void didMoveToSuperview() override;
    // Moves the content by the wheel's delta inside the edges; a view that
    // cannot move that way lets an outer scroll view take it.
    bool scrollWheel(CGPoint delta) override;

protected:
    // Runs after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

private:
    enum class Motion { None, Animate, Decelerate };

    void handlePan();
    void endDrag(CGPoint velocity);
    void animateTo(CGPoint target, double duration, bool decelerating);
    void startTicking();
    void stopMotion();
    void tick();
    void finishMotion();
    CGPoint clamp(CGPoint offset) const;
    CGPoint rubberBand(CGPoint offset) const;
    bool canScrollX() const;
    void updateIndicators();
    void hideIndicators();
    bool canScrollY() const;

    Observable<CGSize> m_contentSize{CGSizeZero};
    UIEdgeInsets m_inset = UIEdgeInsetsZero;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_scrollEnabled = true;
    bool m_scrollsToTop = true;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_dragging = false;
    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    std::shared_ptr<UIView> m_verticalIndicator;
    std::shared_ptr<UIView> m_horizontalIndicator;
    CGPoint m_dragStart = CGPointZero;

    Motion m_motion = Motion::None;
    bool m_animationIsDeceleration = false;
    CGPoint m_from = CGPointZero;
    CGPoint m_to = CGPointZero;
    double m_startTime = 0;
    double m_duration = 0;
    CGPoint m_velocity = CGPointZero;
    double m_lastTime = 0;
    uint64_t m_timer = 0;
    uint64_t m_timerGeneration = 0;
};
