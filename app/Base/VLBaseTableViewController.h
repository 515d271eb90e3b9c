#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLScrollToTop.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <mutex>
#include <string>

class PullRefreshFooterView;
class PullRefreshHeaderView;
class UIGestureRecognizer;
class VLErrorView;

// The base of the list screens: one table over the whole view, made on first
// use; an optional pull-down header that asks for the first page and an
// optional pull-up footer that asks for the next; the loading, empty and
// failed looks; and the tab bar faded while the user drags the list. The
// derived screen supplies the rows and keeps its own paging. Main thread.
class VLBaseTableViewController : public BaseViewController,
                                  public virtual IVLScrollToTop,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate,
                                  public PullRefreshViewDelegate {
public:
    static constexpr const char* kNoDataTitle = "数据为空";
    static constexpr const char* kFailTitle = "加载失败";

    VLBaseTableViewController();
    ~VLBaseTableViewController() override;

    void viewDidLoad() override;

    // The table, made on the first call under the screen's lock.
    std::shared_ptr<UITableView> tableView();

    bool enableHeaderRefresh() const { return m_enableHeaderRefresh; }
    void setEnableHeaderRefresh(bool on);
    bool enableFooterRefresh() const { return m_enableFooterRefresh; }
    void setEnableFooterRefresh(bool on);
    bool isRefreshing() const { return m_isRefreshing; }
    void setIsRefreshing(bool on) { m_isRefreshing = on; }
    const std::shared_ptr<PullRefreshHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const std::shared_ptr<PullRefreshFooterView>& refreshFooterView() const { return m_refreshFooterView; }
    // The empty/failed view, made on first use.
    std::shared_ptr<VLErrorView> errorView();

    void setScrollToTop(bool scrollToTop) override;
    // Keeps the top, left and right content insets; the bottom inset becomes 48.
    void updateContentInset();

    // Paging hooks of the derived screen.
    virtual void beginToPullDownRefresh() {}
    virtual void beginToPullUpRefresh() {}
    void endPullDownRefresh();
    void endPullUpRefresh();

    void showLoadingView();
    void showTableView();
    void showAndReloadTableView();
    void showErrorViewWithTitle(const std::string& title);
    void showNoDataErrorView();
    void showFailErrorView();
    // A tap on the empty or failed view; screens that can retry reload here.
    virtual void errorViewClicked(UIGestureRecognizer& recognizer);

    void addRefreshHeaderView();
    void removeHeaderView();
    void addRefreshFooterView();
    void removeFooterView();

    // Placeholders; every list screen answers these itself.
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    void pullRefreshViewDidTriggerRefresh(PullRefreshView& view) override;
    bool pullRefreshViewIsLoading(PullRefreshView& view) override;
    std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView& view) override;

private:
    std::shared_ptr<UITableView> makeTableView();
    std::shared_ptr<VLBaseTableViewController> selfAsTable();

    std::mutex m_tableMutex;
    bool m_enableHeaderRefresh = false;
    bool m_enableFooterRefresh = false;
    bool m_isRefreshing = false;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<PullRefreshHeaderView> m_refreshHeaderView;
    std::shared_ptr<PullRefreshFooterView> m_refreshFooterView;
    std::shared_ptr<VLErrorView> m_errorView;
};
