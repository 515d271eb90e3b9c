#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>

class UIScrollView;
class UILabel;
class UIImage;
class UIImageView;
class UIActivityIndicatorView;
class PullRefreshView;

class PullRefreshViewDelegate {
public:
    virtual ~PullRefreshViewDelegate() = default;
    // The person pulled far enough and let go.
    virtual void pullRefreshViewDidTriggerRefresh(PullRefreshView&) = 0;
    virtual bool pullRefreshViewIsLoading(PullRefreshView&) { return false; }
    virtual std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView&) { return std::nullopt; }
};

// A pull-to-refresh view at one end of a scroll view's content. Its owner
// forwards the scroll view's did-scroll and did-end-dragging here; pulled
// past 65 points and let go, it asks its delegate to refresh and holds the
// content open by 65 points until the owner says loading finished, when it
// slides back.
class PullRefreshView : public UIView {
public:
    static constexpr double kTriggerDistance = 65;
    static constexpr double kSlideSeconds = 0.3;
    enum class State { Normal, Pulling, Loading };

    ~PullRefreshView() override;

    void setDelegate(std::weak_ptr<PullRefreshViewDelegate> delegate) { m_delegate = std::move(delegate); }
    State state() const { return m_state; }
    const std::string& statusText() const;

    void scrollViewDidScroll(UIScrollView& scrollView);
    void scrollViewDidEndDragging(UIScrollView& scrollView);
    void dataSourceDidFinishLoading(UIScrollView& scrollView);
    void refreshLastUpdatedDate();

    void layoutSubviews() override;

protected:
    // atTop: a header pulled down at the top, else a footer pulled up at the bottom.
    PullRefreshView(CGRect frame, std::shared_ptr<UIImage> arrow, const UIColor& textColor, bool atTop);

private:
    // How far the content is pulled past its edge, in points.
    double pullDistance(const UIScrollView& scrollView) const;
    bool delegateIsLoading();
    void setState(State state);
    void setHeldOpen(UIScrollView& scrollView, bool open);

    bool m_atTop;
    State m_state = State::Normal;
    std::weak_ptr<PullRefreshViewDelegate> m_delegate;
    std::shared_ptr<UILabel> m_status;
    std::shared_ptr<UILabel> m_updated;
    std::shared_ptr<UIImageView> m_arrow;
    std::shared_ptr<UIActivityIndicatorView> m_spinner;
    double m_insetBefore = 0;
};
