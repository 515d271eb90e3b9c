/*
 * Searches rooms by text and lists the matches page by page. Loading the view starts the first
 * fetch; each pull-up asks for the following page, and both kinds of reply meet in showPage, which
 * grows or replaces the list and decides whether another pull is possible. The page number and the
 * list are shared by these steps, and the table callbacks read only the list.
 */
#include "ui/live/VLSearchRoomResultViewController.h"

#include "base/model/ModelReader.h"
#include "base/model/VLRoomInfo.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRoomTableViewCell.h"

namespace {

constexpr const char* kCellId = "searchRoomResultCellIdentify";

} // namespace

VLSearchRoomResultViewController::VLSearchRoomResultViewController(std::string searchText)
    : m_searchText(std::move(searchText)) {}

void VLSearchRoomResultViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setEnableHeaderRefresh(false);
    auto table = tableView();
    // Keeps the frame set below from being stretched when the parent view changes size.
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    table->setFrame(CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - 44));
    // Runs when the table makes a new cell; a reused one keeps its option button hidden, so this
    // is not repeated for each row.
    table->registerClass(kCellId, [](const std::string& identifier) {
        auto cell = std::make_shared<VLRoomTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setOptBtnHidden(true);
        return cell;
    });
    setNavBarTitle(m_searchText);
    addBackBottomBtn();
    fetchSearchResultWithSearchText(m_searchText, false);
}

void VLSearchRoomResultViewController::fetchSearchResultWithSearchText(const std::string& text,
                                                                       bool isPullUp) {
    // The page advances before the request goes out, and the failure handler takes it back. With
    // page 0 on screen a pull asks for page 1; if that fails m_page returns to 0 and the next pull
    // asks for 1 again.
    if (isPullUp)
        ++m_page;
    else
        showLoadingView();
    if (text.empty())
        return;
    // The handlers hold the screen weakly, so a reply that arrives after the user has left neither
    // keeps it alive nor touches it.
    std::weak_ptr<VLSearchRoomResultViewController> weak =
        std::dynamic_pointer_cast<VLSearchRoomResultViewController>(shared_from_this());
    VLHTTPLiveRoomModel::defaultModel().fetchSearchRoomList(
        text, m_page, kPageSize,
        [weak, isPullUp](const nlohmann::json& reply) {
            if (auto screen = weak.lock())
                screen->showPage(VLRoomInfo::roomInfoArrayWithDictArray(ModelReader::list(reply, "roomlist")),
                                 isPullUp);
        },
        [weak, isPullUp](const NSErrorPtr& error) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (isPullUp) {
                // The same page is asked for again on the next pull.
                --screen->m_page;
                // A failed pull only ends the refresh; the rooms already listed stay on screen,
                // unlike a failed first fetch, which shows the error view.
                screen->endPullUpRefresh();
                return;
            }
            screen->showErrorViewWithTitle(error && error->domain ? *error->domain : kFailTitle);
        });
}

void VLSearchRoomResultViewController::showPage(const std::vector<std::shared_ptr<VLRoomInfo>>& rooms,
                                                bool isPullUp) {
    // A full page is taken as a sign of more: 20 rooms keep the footer, 19 remove it. With exactly
    // 40 matches a third request returns none, which removes the footer and leaves the 40 rows in
    // place.
    setEnableFooterRefresh(static_cast<int64_t>(rooms.size()) >= kPageSize);
    if (isPullUp)
        endPullUpRefresh();
    else
        m_dataArray.clear();
    m_dataArray.insert(m_dataArray.end(), rooms.begin(), rooms.end());
    // Tests the whole list, not this page, so an empty later page does not bring up the no-match
    // message.
    if (!m_dataArray.empty())
        showAndReloadTableView();
    else
        showErrorViewWithTitle(platform::FormatString(kNoMatchFormat, m_searchText));
}

void VLSearchRoomResultViewController::beginToPullUpRefresh() {
    fetchSearchResultWithSearchText(m_searchText, true);
}

long VLSearchRoomResultViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArray.size());
}

std::shared_ptr<UITableViewCell> VLSearchRoomResultViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                         NSIndexPath path) {
    auto cell =
        std::static_pointer_cast<VLRoomTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
    // A row outside the list gets the dequeued cell back without new data rather than reading past
    // the end.
    if (cell && path.row >= 0 && path.row < static_cast<long>(m_dataArray.size()))
        cell->updateCellWithData(m_dataArray[static_cast<size_t>(path.row)]);
    return cell;
}

double VLSearchRoomResultViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLRoomTableViewCell::cellHeight();
}

void VLSearchRoomResultViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The row is checked again here because it is used as an index below.
    if (path.row < 0 || path.row >= static_cast<long>(m_dataArray.size()))
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(VLLiveRoomViewController::initWithRid(
                                           m_dataArray[static_cast<size_t>(path.row)]->rid.value_or("")),
                                       true);
}
