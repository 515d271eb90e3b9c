/*
 * Shows works as a grid in one table section and opens the player from a tapped tile. Loading the
 * view sets up the table and starts the request; a successful answer replaces m_workList and
 * reloads the table, which then asks for row counts, heights and cells. Row counting and tile
 * filling rest on the two static helpers, whose arithmetic must agree. A filled tile gets its
 * position in the whole list, and didSelectWithIndex takes that position back.
 */
#include "ui/family/VLFamilyWorkViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IVLHotWorkTableViewCell.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/alert/VLAlertView.h"
#include "base/model/OpusBaseInfo.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UITableView.h"

namespace {

constexpr long kFirstRowTiles = 2;
constexpr long kRowTiles = 3;
constexpr uint32_t kBackground = 0xEFEFF4;

} // namespace

void VLFamilyWorkViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    initTableView();
    fetchFamilyWorkList();
}

void VLFamilyWorkViewController::initTableView() {
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGRect screen = UIScreen::mainScreen().bounds();
    table->setFrame(CGRectMake(0, 0, screen.size.width, screen.size.height - kBottomBarHeight));
    table->setBackgroundColor(HexColor(kBackground));
    // The first row and the rows below it use different cells, so each kind has its own
    // identifier; with a shared one, a first-row cell could be reused for a row of three.
    for (const bool special : {true, false})
        table->registerClass(special ? kSpecialCellReuseID : kCommonCellReuseID,
                             [special](const std::string& identifier) {
                                 return VLWorkGridNeighbours::makeHotWorkTableViewCell(special, identifier);
                             });
    setEnableHeaderRefresh(false);
    table->reloadData();
}

void VLFamilyWorkViewController::fetchFamilyWorkList() {
    VLAlertView::showLoadingHUD(kLoadingText);
    // Held weakly so that a pending request does not keep a closed page alive.
    std::weak_ptr<VLFamilyWorkViewController> weak =
        std::static_pointer_cast<VLFamilyWorkViewController>(shared_from_this());
    VLHTTPSquareModel::defaultModel().fetchIndexWorkFm(
        [weak](const VLHTTPSquareModel::WorksPage& page) {
            auto self = weak.lock();
            if (!self)
                return;
            // The list has to be in place before the reload, since row counts and cells are read
            // from it.
            self->m_workList = page.opusArray;
            self->m_hasLoaded = true;
            self->tableView()->reloadData();
            self->endPullDownRefresh();
            VLAlertView::dismiss();
        },
        [weak](const NSErrorPtr&) {
            // A failure keeps the works of the last good answer. The flag set below therefore
            // means that the request has ended, not that works arrived.
            VLAlertView::showErrorHUD(kFailText);
            if (auto self = weak.lock()) {
                self->m_hasLoaded = true;
                self->endPullDownRefresh();
            }
        });
}

long VLFamilyWorkViewController::rowCountForWorkCount(long n) {
    if (n <= 0)
        return 0;
    if (n <= kFirstRowTiles)
        return 1;
    // Rounds up to whole rows: 6 works leave 4 after the first row, and (4 + 2) / 3 = 2 more rows
    // make 3 in all.
    return 1 + (n - kFirstRowTiles + kRowTiles - 1) / kRowTiles;
}

long VLFamilyWorkViewController::workIndexForTile(long row, long tile) {
    if (row == 0)
        return tile < kFirstRowTiles ? tile : -1;
    // Row 0 holds two works, so row 1 starts at 3 * 1 - 1 = 2 and row 2 at 5. The result can lie
    // past the end of the list; fillRow checks for that.
    return tile < kRowTiles ? kRowTiles * row - 1 + tile : -1;
}

long VLFamilyWorkViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == 0 ? rowCountForWorkCount(static_cast<long>(m_workList.size())) : 0;
}

double VLFamilyWorkViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    return VLWorkGridNeighbours::hotWorkCellHeight(path.row == 0);
}

std::shared_ptr<UITableViewCell> VLFamilyWorkViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    auto cell =
        table.dequeueReusableCellWithIdentifier(path.row == 0 ? kSpecialCellReuseID : kCommonCellReuseID);
    if (cell)
        fillRow(*cell, path);
    return cell;
}

void VLFamilyWorkViewController::fillRow(UITableViewCell& cell, NSIndexPath path) {
    auto* row = dynamic_cast<IVLHotWorkTableViewCell*>(&cell);
    if (!row)
        return;
    row->setContentItemDelegate(std::static_pointer_cast<VLFamilyWorkViewController>(shared_from_this()));
    const long count = static_cast<long>(m_workList.size());
    // Empty tiles are written too, because a reused cell may still carry another row's works. With
    // 4 works, row 1 maps to 2, 3 and 4, and 4 fails the count check.
    for (size_t tile = 0; tile < row->hotWorkItemCount(); ++tile) {
        const long index = workIndexForTile(path.row, static_cast<long>(tile));
        if (index >= 0 && index < count)
            row->setHotWorkItemContent(tile, m_workList[static_cast<size_t>(index)], index, path.section,
                                       true);
        else if (path.row == 0)
            // The first row's empty right tile keeps its place and its badge setting.
            row->setHotWorkItemContent(tile, nullptr, static_cast<int64_t>(tile), path.section, true);
        else
            row->setHotWorkItemContent(tile, nullptr, 0, path.section, false);
    }
}

void VLFamilyWorkViewController::didSelectWithIndex(int64_t index, int64_t) {
    if (index < 0 || index >= static_cast<int64_t>(m_workList.size()))
        return;
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(m_workList, static_cast<long>(index));
}
