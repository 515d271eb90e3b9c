/*
 * Tracks how far a scroll view is dragged past one end and moves between Normal, Pulling and
 * Loading. Scrolling switches between the first two during a drag, letting go far enough enters
 * Loading, and only dataSourceDidFinishLoading leaves it. Header and footer share all of this,
 * with m_atTop choosing the texts, the arrow's direction and the inset that is changed. The inset
 * found before loading is remembered so that it can be put back exactly.
 */
#include "platform/ui/PullRefreshView.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace {

struct Texts {
    const char* normal;
    const char* pulling;
};
constexpr Texts kHeaderTexts{"下拉可以刷新", "松开即可刷新"};
constexpr Texts kFooterTexts{"上拉加载更多", "松开即可加载"};
const std::string kLoadingText = "加载中…";

} // namespace

PullRefreshView::PullRefreshView(CGRect frame, std::shared_ptr<UIImage> arrow, const UIColor& textColor,
                                 bool atTop)
    : UIView(frame), m_atTop(atTop) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_status = std::make_shared<UILabel>();
    m_status->setFont(UIFont::boldSystemFontOfSize(13));
    m_status->setTextColor(textColor);
    m_status->setTextAlignment(NSTextAlignment::Center);
    m_status->setBackgroundColor(std::nullopt);
    m_status->setText(atTop ? kHeaderTexts.normal : kFooterTexts.normal);
    addSubview(m_status);
    m_updated = std::make_shared<UILabel>();
    m_updated->setFont(UIFont::systemFontOfSize(12));
    m_updated->setTextColor(textColor);
    m_updated->setTextAlignment(NSTextAlignment::Center);
    m_updated->setBackgroundColor(std::nullopt);
    addSubview(m_updated);
    m_arrow = std::make_shared<UIImageView>(std::move(arrow));
    m_arrow->setContentMode(UIViewContentMode::ScaleAspectFit);
    addSubview(m_arrow);
    m_spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    addSubview(m_spinner);
    // The footer's resting arrow is the same image turned by half a circle.
    if (!atTop)
        m_arrow->setTransform(CGAffineTransformMakeRotation(M_PI));
}

PullRefreshView::~PullRefreshView() = default;

const std::string& PullRefreshView::statusText() const {
    return m_status->text();
}

// The texts and the arrow stand in the 65 points next to the content.
void PullRefreshView::layoutSubviews() {
    CGRect b = bounds();
    // Content lies below a header, so its band is the bottom 65 points: in a header 100 points
    // tall it starts at 35. A footer's band starts at its top.
    double band = m_atTop ? b.size.height - kTriggerDistance : 0;
    m_status->setFrame(CGRectMake(0, band + 12, b.size.width, 20));
    m_updated->setFrame(CGRectMake(0, band + 34, b.size.width, 18));
    m_arrow->setFrame(CGRectMake(25, band + 5, 30, 55));
    m_spinner->setCenter(CGPointMake(40, band + kTriggerDistance / 2));
}

double PullRefreshView::pullDistance(const UIScrollView& scrollView) const {
    CGPoint offset = scrollView.contentOffset();
    // At rest the offset is minus the top inset, so with an inset of 20 an offset of -90 is a pull
    // of 70.
    if (m_atTop)
        return -(offset.y + m_insetBefore);
    double visible = scrollView.bounds().size.height;
    // Content shorter than the view counts as filling it, otherwise a short list would seem pulled
    // while at rest. With 1000 points of content in a 400-point view, an offset of 670 is a pull
    // of 70.
    double end = std::max(scrollView.contentSize().height, visible);
    return offset.y + visible - end;
}

bool PullRefreshView::delegateIsLoading() {
    // A delegate that is gone counts as not loading.
    auto d = m_delegate.lock();
    return d && d->pullRefreshViewIsLoading(*this);
}

void PullRefreshView::setState(State state) {
    if (state == m_state)
        return;
    const Texts& texts = m_atTop ? kHeaderTexts : kFooterTexts;
    double turn = m_atTop ? 0 : M_PI;
    switch (state) {
    case State::Normal:
        m_status->setText(texts.normal);
        m_arrow->setHidden(false);
        m_spinner->stopAnimating();
        UIView::animateWithDuration(0.18,
                                    [&] { m_arrow->setTransform(CGAffineTransformMakeRotation(turn)); });
        // The date is asked for on each return to Normal. The view starts in Normal without
        // passing through here, so the label stays empty at first unless the owner calls
        // refreshLastUpdatedDate itself.
        refreshLastUpdatedDate();
        break;
    case State::Pulling:
        m_status->setText(texts.pulling);
        UIView::animateWithDuration(
            0.18, [&] { m_arrow->setTransform(CGAffineTransformMakeRotation(turn + M_PI)); });
        break;
    case State::Loading:
        m_status->setText(kLoadingText);
        m_arrow->setHidden(true);
        m_spinner->startAnimating();
        break;
    }
    // Set last, so a delegate asked for the date above still sees the previous state.
    m_state = state;
}

void PullRefreshView::refreshLastUpdatedDate() {
    auto d = m_delegate.lock();
    auto date = d ? d->pullRefreshViewLastUpdated(*this) : std::nullopt;
    if (!date) {
        m_updated->setText("");
        return;
    }
    NSDateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm");
    m_updated->setText("最后更新: " + formatter.stringFromDate(*date));
}

// Holding open adds the 65 points to the content inset on this view's edge.
void PullRefreshView::setHeldOpen(UIScrollView& scrollView, bool open) {
    UIEdgeInsets inset = scrollView.contentInset();
    double& edge = m_atTop ? inset.top : inset.bottom;
    // Computed from the remembered inset, not by adding to the current one, so opening twice
    // cannot add up and closing restores the old value.
    edge = open ? m_insetBefore + kTriggerDistance : m_insetBefore;
    if (!open) {
        // Sliding back: the offset eases from the held position to the edge.
        CGPoint from = scrollView.contentOffset();
        scrollView.setContentInset(inset);
        // Clamping moves the offset only if it lies outside the new range; a list scrolled back
        // into its content during loading stays where it is.
        CGPoint to = CGPointMake(
            from.x, std::clamp(from.y, scrollView.minimumOffset().y, scrollView.maximumOffset().y));
        scrollView.setContentOffset(to, true);
        return;
    }
    scrollView.setContentInset(inset);
}

void PullRefreshView::scrollViewDidScroll(UIScrollView& scrollView) {
    if (m_state == State::Loading)
        return;
    // Recorded only in Normal: while loading, the inset already includes the extra 65 points, and
    // taking it then would leave them behind after closing.
    if (m_state == State::Normal)
        m_insetBefore = m_atTop ? scrollView.contentInset().top : scrollView.contentInset().bottom;
    if (!scrollView.isDragging())
        return;
    bool loading = delegateIsLoading();
    double pulled = pullDistance(scrollView);
    // At exactly 65 points neither branch applies and the state stays as it was.
    if (m_state == State::Pulling && pulled < kTriggerDistance && !loading)
        setState(State::Normal);
    else if (m_state == State::Normal && pulled > kTriggerDistance && !loading)
        setState(State::Pulling);
}

void PullRefreshView::scrollViewDidEndDragging(UIScrollView& scrollView) {
    // Decided by the distance at release, not by the Pulling state; exactly 65 points is enough.
    if (m_state == State::Loading || delegateIsLoading() || pullDistance(scrollView) < kTriggerDistance)
        return;
    // The state and inset are set before the delegate is told, so a delegate that finishes at once
    // and calls dataSourceDidFinishLoading finds Loading and an open inset to undo.
    setState(State::Loading);
    setHeldOpen(scrollView, true);
    if (auto d = m_delegate.lock())
        d->pullRefreshViewDidTriggerRefresh(*this);
}

// Does nothing outside Loading, so an owner may also call it after a load that was not started by
// a pull.
void PullRefreshView::dataSourceDidFinishLoading(UIScrollView& scrollView) {
    if (m_state != State::Loading)
        return;
    setState(State::Normal);
    setHeldOpen(scrollView, false);
}
