/*
 * Shows the super stars as a table and opens a star's home page on a tap. viewDidLoad prepares the
 * table and then starts the request; the answer goes through showDataList into m_dataList, which
 * serves the row count, the cells and the taps. A change to m_dataList therefore needs a reload
 * with it, or the table would work with an outdated row count. When the request fails, a message
 * appears and the list stays as it is.
 */
#include "ui/square/VLSuperStarViewController.h"

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/VLSuperStarInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/square/VLSuperStarCell.h"

namespace {

constexpr unsigned kStarTableBackground = 0xEFEFF4;

} // namespace

void VLSuperStarViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("超级明星");
    initTableView();
    fetchSuperStarDataList();
}

void VLSuperStarViewController::initTableView() {
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGRect bounds = view()->bounds();
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width,
                               bounds.size.height - kNavBarHeight - kBottomBarHeight));
    table->setBackgroundColor(HexColor(kStarTableBackground));
    setEnableHeaderRefresh(false);
    table->reloadData();
}

void VLSuperStarViewController::fetchSuperStarDataList() {
    // The request may outlive the screen, so the callback holds a weak pointer and drops the
    // answer once the screen is gone. The pointer is to the UIResponder base, hence the cast back.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultSquareModel().fetchSuperStarListWithBlock(
        [weakSelf](const std::vector<std::shared_ptr<VLSuperStarInfo>>& list) {
            if (auto self = std::static_pointer_cast<VLSuperStarViewController>(weakSelf.lock()))
                self->showDataList(list);
        },
        [](const auto&) { VLAlertView::showErrorHUD(kFailedText); });
}

void VLSuperStarViewController::showDataList(std::vector<std::shared_ptr<VLSuperStarInfo>> list) {
    m_dataList = std::move(list);
    tableView()->reloadData();
}

long VLSuperStarViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataList.size());
}

double VLSuperStarViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLSuperStarCell::cellHeight();
}

std::shared_ptr<UITableViewCell> VLSuperStarViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                  NSIndexPath path) {
    auto cell =
        std::dynamic_pointer_cast<VLSuperStarCell>(table.dequeueReusableCellWithIdentifier(kCellReuseID));
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type. The separator is set once, at creation, because filling the row does not change it.
    if (!cell) {
        cell = std::make_shared<VLSuperStarCell>(UITableViewCellStyle::Default, kCellReuseID);
        cell->setSeparatorLineHidden(false);
    }
    if (path.row >= 0 && static_cast<size_t>(path.row) < m_dataList.size())
        cell->updateCellWithData(m_dataList[static_cast<size_t>(path.row)]);
    return cell;
}

void VLSuperStarViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_dataList.size())
        return;
    const auto& star = m_dataList[static_cast<size_t>(path.row)];
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    // Two views of one object: screen is what gets pushed, page is the interface that takes the
    // data. Without that interface nothing is opened.
    auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    if (!page)
        return;
    // The page shares the name in its texts, so it gets the name as the row shows it.
    page->loadDataWithUID(std::to_string(star->userid), stringDecode(star->userName.value_or("")));
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
