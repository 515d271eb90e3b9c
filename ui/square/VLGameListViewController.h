#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLScrollToTop.h"
#include "platform/ui/UIScrollView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class ListInfo;
class UIButton;
class UIGestureRecognizer;
class VLErrorView;

// The matches: every match of the service with a state of 1 or more, in the
// order of their states, as a column of banners. An upcoming match (1) wears
// a corner badge, an ended one (3) a dark layer that says so; matches in
// states 1 to 3 open their web page, later states nothing. The list is
// fetched at load and again by a tap on the empty view. Main thread.
class VLGameListViewController : public BaseViewController,
                                 public virtual IVLScrollToTop,
                                 public UIScrollViewDelegate {
public:
    static constexpr const char* kEmptyTitle = "暂时没有比赛";
    static constexpr const char* kEndedText = "已结束 点击查看比赛结果";
    static constexpr long kBannerTagBase = 120;
    static constexpr double kBannerGap = 5;

    VLGameListViewController();

    void viewDidLoad() override;
    void setScrollToTop(bool scrollToTop) override;

    void fetchGameList();
    void reloadScrollView();
    void buttonClick(UIButton& sender);
    void errorViewClicked(UIGestureRecognizer& recognizer);

    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    // A banner's size on a screen of this width.
    static CGSize bannerSizeForWidth(double screenWidth);

    const std::vector<std::shared_ptr<ListInfo>>& gameListArray() const { return m_gameListArray; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    bool isloding() const { return m_isloding; }

private:
    void showMatches(const std::optional<nlohmann::json>& list);
    void addBanner(size_t index, const ListInfo& match);
    void addEndedLayer(CGRect frame, long tag);
    std::shared_ptr<UIButton> makeBannerButton(CGRect frame, long tag);
    CGRect contentFrame() const;

    std::vector<std::shared_ptr<ListInfo>> m_gameListArray;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<VLErrorView> m_errorView;
    bool m_isloding = false;
    // The last word of the tab; a scroll view made by a later reload takes it too.
    bool m_scrollsToTop = true;
};
