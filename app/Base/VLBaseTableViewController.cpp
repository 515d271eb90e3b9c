/*
 * Runs a screen around one table with optional pull-down and pull-up refresh and an error page.
 * The table is made on first use and feeds its scroll events to the refresh views, which call back
 * when a pull should load data. Derived screens start loading in the beginToPull hooks and report
 * the end through endPullDownRefresh or endPullUpRefresh. Both directions share m_isRefreshing.
 * The show methods switch between the table, the error page and the loading page.
 */
#include "app/Base/VLBaseTableViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLErrorView.h"

#include <algorithm>

namespace {

constexpr double kHeaderIndent = 10;
constexpr unsigned kRefreshTextColor = 0x666666;

} // namespace

VLBaseTableViewController::VLBaseTableViewController() = default;

VLBaseTableViewController::~VLBaseTableViewController() {
    // The content-size observer holds a plain this, and the table can outlive the screen if
    // someone else owns it.
    if (m_tableView)
        m_tableView->contentSizeObservable().removeObserver(this);
}

// Needs a screen already owned by a shared_ptr, so the table must not be made from a constructor.
std::shared_ptr<VLBaseTableViewController> VLBaseTableViewController::selfAsTable() {
    return std::dynamic_pointer_cast<VLBaseTableViewController>(shared_from_this());
}

void VLBaseTableViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    tableView();
}

std::shared_ptr<UITableView> VLBaseTableViewController::tableView() {
    // The view is loaded before the lock: loading it runs viewDidLoad, which reads the table.
    view();
    std::lock_guard lock(m_tableMutex);
    if (!m_tableView)
        m_tableView = makeTableView();
    return m_tableView;
}

std::shared_ptr<UITableView> VLBaseTableViewController::makeTableView() {
    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // The footer view reloads the table: it comes before the data source, so
    // no row is asked for before the derived screen has registered its cells.
    table->setTableFooterView(std::make_shared<UIView>());
    auto self = selfAsTable();
    table->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    table->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    view()->addSubview(table);
    // Stored before the refresh views are added, because both add methods return at once while
    // m_tableView is null.
    m_tableView = table;
    // The footer follows the end of the content.
    table->contentSizeObservable().observe(this,
                                           [this](const CGSize&, const CGSize&) { addRefreshFooterView(); });
    addRefreshHeaderView();
    addRefreshFooterView();
    return table;
}

void VLBaseTableViewController::setEnableHeaderRefresh(bool on) {
    if (on == m_enableHeaderRefresh)
        return;
    // The add method checks this flag, so it is set first. Before the table exists only the flag
    // changes, and makeTableView acts on it later.
    m_enableHeaderRefresh = on;
    if (on)
        addRefreshHeaderView();
    else
        removeHeaderView();
}

void VLBaseTableViewController::setEnableFooterRefresh(bool on) {
    if (on == m_enableFooterRefresh)
        return;
    m_enableFooterRefresh = on;
    if (on)
        addRefreshFooterView();
    else
        removeFooterView();
}

void VLBaseTableViewController::addRefreshHeaderView() {
    if (!m_enableHeaderRefresh || !m_tableView)
        return;
    CGRect bounds = m_tableView->bounds();
    // A table 600 points high puts the header at y = -600, so it ends just above the first row and
    // stays out of sight until pulled.
    CGRect frame = CGRectMake(kHeaderIndent, -bounds.size.height, bounds.size.width, bounds.size.height);
    if (m_refreshHeaderView) {
        m_refreshHeaderView->setFrame(frame);
        return;
    }
    m_refreshHeaderView = std::make_shared<PullRefreshHeaderView>(
        frame, imageFromCacheWithName("blackArror.png"), HexColor(kRefreshTextColor));
    m_tableView->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->setDelegate(std::weak_ptr<PullRefreshViewDelegate>(selfAsTable()));
}

void VLBaseTableViewController::removeHeaderView() {
    if (!m_refreshHeaderView)
        return;
    // Finishing first lets the header end its loading state on the table before it goes.
    if (m_tableView)
        m_refreshHeaderView->dataSourceDidFinishLoading(*m_tableView);
    m_isRefreshing = false;
    m_refreshHeaderView->removeFromSuperview();
    m_refreshHeaderView.reset();
}

void VLBaseTableViewController::addRefreshFooterView() {
    if (!m_enableFooterRefresh || !m_tableView)
        return;
    CGRect bounds = m_tableView->bounds();
    double screenHeight = UIScreen::mainScreen().bounds().size.height;
    // On a screen 667 points high, content of 300 puts the footer at 619, while content of 1000
    // puts it at 1000. A short list thus keeps its footer near the bottom of the screen.
    double y = std::max(screenHeight - kBottomBarHeight, m_tableView->contentSize().height);
    CGRect frame = CGRectMake(0, y, bounds.size.width, bounds.size.height);
    if (m_refreshFooterView) {
        m_refreshFooterView->setFrame(frame);
        return;
    }
    m_refreshFooterView = std::make_shared<PullRefreshFooterView>(
        frame, imageFromCacheWithName("blackArrow.png"), HexColor(kRefreshTextColor));
    m_tableView->addSubview(m_refreshFooterView);
    m_refreshFooterView->setDelegate(std::weak_ptr<PullRefreshViewDelegate>(selfAsTable()));
}

void VLBaseTableViewController::removeFooterView() {
    if (!m_refreshFooterView)
        return;
    if (m_tableView)
        m_refreshFooterView->dataSourceDidFinishLoading(*m_tableView);
    m_isRefreshing = false;
    m_refreshFooterView->removeFromSuperview();
    m_refreshFooterView.reset();
}

// Has no effect before the table is made, unlike updateContentInset, which makes it.
void VLBaseTableViewController::setScrollToTop(bool scrollToTop) {
    if (m_tableView)
        m_tableView->setScrollsToTop(scrollToTop);
}

void VLBaseTableViewController::updateContentInset() {
    auto table = tableView();
    UIEdgeInsets inset = table->contentInset();
    // Leaves room for the last row to scroll clear of the bottom bar; the other three insets are
    // kept.
    inset.bottom = kBottomBarHeight;
    table->setContentInset(inset);
}

// Without a header there is nothing to end: removeHeaderView has already cleared the loading flag.
void VLBaseTableViewController::endPullDownRefresh() {
    if (!m_refreshHeaderView)
        return;
    if (m_tableView)
        m_refreshHeaderView->dataSourceDidFinishLoading(*m_tableView);
    m_isRefreshing = false;
}

void VLBaseTableViewController::endPullUpRefresh() {
    if (!m_refreshFooterView)
        return;
    // Removing tells it that loading finished; it is made again, so that it
    // sits under the new content.
    removeFooterView();
    addRefreshFooterView();
    m_isRefreshing = false;
}

std::shared_ptr<VLErrorView> VLBaseTableViewController::errorView() {
    if (m_errorView)
        return m_errorView;
    CGRect frame = m_tableView ? m_tableView->frame() : view()->bounds();
    m_errorView = std::make_shared<VLErrorView>(frame);
    m_errorView->setUserInteractionEnabled(true);
    // The screen owns the error view and, through it, this tap block, so a strong pointer here
    // would keep the screen alive forever.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_errorView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer& tap) {
            if (auto self = std::dynamic_pointer_cast<VLBaseTableViewController>(weakSelf.lock()))
                self->errorViewClicked(tap);
        }));
    // At index 0 it lies behind the table, so it comes into sight when the table is hidden.
    view()->insertSubview(m_errorView, 0);
    return m_errorView;
}

// Hides both table and error page; showTableView or showErrorViewWithTitle has to follow to take
// the loading page away.
void VLBaseTableViewController::showLoadingView() {
    if (m_errorView)
        m_errorView->setHidden(true);
    tableView()->setHidden(true);
    VLAlertView::shareAlertView().showLoadingPageInView(view());
}

void VLBaseTableViewController::showTableView() {
    tableView()->setHidden(false);
    if (m_errorView)
        m_errorView->setHidden(true);
    VLAlertView::shareAlertView().hideLoadingPage();
}

void VLBaseTableViewController::showAndReloadTableView() {
    showTableView();
    tableView()->reloadData();
}

void VLBaseTableViewController::showErrorViewWithTitle(const std::string& title) {
    auto error = errorView();
    error->setHidden(false);
    tableView()->setHidden(true);
    error->setTitle(title);
    VLAlertView::shareAlertView().hideLoadingPage();
}

void VLBaseTableViewController::showNoDataErrorView() {
    showErrorViewWithTitle(kNoDataTitle);
}

void VLBaseTableViewController::showFailErrorView() {
    showErrorViewWithTitle(kFailTitle);
}

void VLBaseTableViewController::errorViewClicked(UIGestureRecognizer&) {}

// With no rows by default, the blank cell below is not asked for until a derived screen overrides
// this count.
long VLBaseTableViewController::numberOfRowsInSection(UITableView&, long) {
    return 0;
}

std::shared_ptr<UITableViewCell> VLBaseTableViewController::cellForRowAtIndexPath(UITableView&, NSIndexPath) {
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
}

void VLBaseTableViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto main = VLAppDelegate::mainViewController())
        main->hideTabBarWithAnimation(true);
}

// An override has to call this one, or the refresh views no longer see the pull.
void VLBaseTableViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDidScroll(scrollView);
    if (m_refreshFooterView)
        m_refreshFooterView->scrollViewDidScroll(scrollView);
}

void VLBaseTableViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDidEndDragging(scrollView);
    if (m_refreshFooterView)
        m_refreshFooterView->scrollViewDidEndDragging(scrollView);
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(true);
}

// The scroll position picks the direction, not the view passed in: an offset of -70 with a header
// present means pull-down, and 0 or more means pull-up. The flag is set before the hook, so a hook
// that finishes at once can clear it.
void VLBaseTableViewController::pullRefreshViewDidTriggerRefresh(PullRefreshView&) {
    if (m_refreshHeaderView && m_tableView && m_tableView->contentOffset().y < 0) {
        m_isRefreshing = true;
        beginToPullDownRefresh();
    } else if (m_refreshFooterView) {
        m_isRefreshing = true;
        beginToPullUpRefresh();
    }
}

// One answer serves both views, so while a pull-down loads, the footer is told that loading is
// under way too.
bool VLBaseTableViewController::pullRefreshViewIsLoading(PullRefreshView&) {
    return m_isRefreshing;
}

std::optional<NSDate> VLBaseTableViewController::pullRefreshViewLastUpdated(PullRefreshView&) {
    return NSDate::date();
}
