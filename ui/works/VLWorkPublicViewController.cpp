/*
 * Loads one list of works and shows it as a grid with two tiles in the first row and three in each
 * further row. viewDidLoad registers both row classes and then starts fetchWorkList, whose answer
 * reaches showWorkList; that stores the list and reloads the table. The table's callbacks then
 * read m_workList through rowCountForWorks and workAt, so the row count and the index arithmetic
 * in cellForRowAtIndexPath must agree. A tapped tile comes back through didSelectWithIndex with
 * its position in the whole list.
 */
#include "ui/works/VLWorkPublicViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/HotOpusDBManager.h"
#include "base/model/OpusBaseInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/square/VLHTTPSquareModel.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"

namespace {

constexpr unsigned kGridBackground = 0xEFEFF4;

UIColor gridBackground() {
    // Splits the packed colour into bytes and scales each to the range 0 to 1: red is 0xEF, 239 /
    // 255 or about 0.94, and blue is 0xF4, 244 / 255 or about 0.96.
    return UIColor::colorWithRed(((kGridBackground >> 16) & 0xFF) / 255.0,
                                 ((kGridBackground >> 8) & 0xFF) / 255.0, (kGridBackground & 0xFF) / 255.0,
                                 1);
}

} // namespace

VLWorkPublicViewController::VLWorkPublicViewController(int64_t workType, int64_t regionID,
                                                       const std::string& navTitle)
    : m_workType(workType), m_regionID(regionID), m_navTitle(navTitle) {}

void VLWorkPublicViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle(m_navTitle);
    addBackBottomBtn();
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGRect bounds = view()->bounds();
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width,
                               bounds.size.height - kNavBarHeight - kBottomBarHeight));
    table->setBackgroundColor(gridBackground());
    setEnableHeaderRefresh(false);
    // A new row reports its tiles' taps to this screen.
    auto tiles = selfAsTileDelegate();
    // The factory captures a weak pointer: the table belongs to this screen, so a strong one would
    // keep the screen alive through its own table.
    table->registerClass(kSpecialCellReuseID, [tiles](const std::string& identifier) {
        auto cell =
            std::make_shared<VLHotWorkSpecialTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setContentItemDelegate(tiles);
        return cell;
    });
    table->registerClass(kCommonCellReuseID, [tiles](const std::string& identifier) {
        auto cell = std::make_shared<VLHotWorkTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setContentItemDelegate(tiles);
        return cell;
    });
    // Comes after both registrations, because the reload that follows an answer asks the table for
    // these row classes.
    fetchWorkList();
}

void VLWorkPublicViewController::viewWillDisappear(bool animated) {
    VLBaseTableViewController::viewWillDisappear(animated);
    // Takes down a loading message still showing when the user leaves before the answer arrives.
    VLAlertView::dismiss();
}

void VLWorkPublicViewController::fetchWorkList() {
    VLAlertView::showLoadingHUD(kLoadingText);
    // The request can outlive the screen, so the callbacks hold it weakly and skip the display
    // once it is gone.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Generic over its argument so that one handler serves both requests. It leaves m_workList
    // untouched, so after a failed first load the table stays empty.
    auto failed = [](const auto&) { VLAlertView::showErrorHUD(kFailedText); };
    auto& model = VLHTTPFactory::defaultSquareModel();
    // The newest works come from a request of their own that takes no region, and only page 1 is
    // asked for.
    if (m_workType == kNewestWorksType) {
        model.fetchIndexWorkNewWithPage(
            1, kNewestPageSize,
            [weakSelf](const VLHTTPSquareModel::WorksPage& page) {
                auto self = std::static_pointer_cast<VLWorkPublicViewController>(weakSelf.lock());
                // The newest works are kept as the hot-works table's newest list.
                DBManagerFactory::getHotOpusDBManager()->setHotOpusList(page.opusArray,
                                                                        HotOpusDBManager::kTypeNewest);
                // Tested after the save, so the newest list is stored even when the screen has
                // already closed.
                if (self)
                    self->showWorkList(page.opusArray);
            },
            failed);
        return;
    }
    model.fetchSquareWorkListWithRegionID(
        m_regionID, m_workType,
        [weakSelf](const VLHTTPSquareModel::OpusList& list) {
            if (auto self = std::static_pointer_cast<VLWorkPublicViewController>(weakSelf.lock()))
                self->showWorkList(list);
        },
        failed);
}

void VLWorkPublicViewController::showWorkList(std::vector<std::shared_ptr<OpusBaseInfo>> list) {
    // The list must be in place before reloadData, which makes the table ask for rows and tiles
    // again.
    m_workList = std::move(list);
    VLAlertView::dismiss();
    tableView()->reloadData();
}

long VLWorkPublicViewController::rowCountForWorks(size_t works) {
    // Needed because the formula below would give one row even for an empty list.
    if (works == 0)
        return 0;
    if (works <= 2)
        return 1;
    // Row 0 holds two works, every further row three: 1 + ⌈(n − 2) / 3⌉.
    return 1 + static_cast<long>((works - 2 + 2) / 3);
}

long VLWorkPublicViewController::numberOfRowsInSection(UITableView&, long section) {
    // m_workList has no value until the first answer, which counts as no rows, just like an empty
    // list.
    return section == 0 && m_workList ? rowCountForWorks(m_workList->size()) : 0;
}

std::shared_ptr<OpusBaseInfo> VLWorkPublicViewController::workAt(size_t index) const {
    // Returns null past the end, which lets the last row ask for tiles it has no works for.
    return m_workList && index < m_workList->size() ? (*m_workList)[index] : nullptr;
}

std::weak_ptr<HotWorkConrtentItemDelegate> VLWorkPublicViewController::selfAsTileDelegate() {
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this cannot be
    // called from the constructor.
    return std::dynamic_pointer_cast<HotWorkConrtentItemDelegate>(shared_from_this());
}

std::shared_ptr<UITableViewCell> VLWorkPublicViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    const int64_t section = path.section;
    if (path.row == 0) {
        auto cell = std::static_pointer_cast<VLHotWorkSpecialTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kSpecialCellReuseID));
        // Row 0 exists only when there is at least one work, so the left tile needs no check; the
        // right one is empty when the list holds a single work.
        cell->leftHotWorkItem()->setContent(workAt(0), 0, section, true);
        auto right = workAt(1);
        cell->rightHotWorkItem()->setContent(right, right ? 1 : 0, section, right != nullptr);
        return cell;
    }
    auto cell = std::static_pointer_cast<VLHotWorkTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCommonCellReuseID));
    // Row 0 uses up indexes 0 and 1, so row 1 starts at 3 * 1 - 1 = 2 and row 2 at 5.
    const int64_t first = 3 * static_cast<int64_t>(path.row) - 1;
    const std::shared_ptr<VLHotWorkContentItem> tiles[] = {cell->leftHotWorkItem(), cell->midHotWorkItem(),
                                                           cell->rightHotWorkItem()};
    for (int64_t i = 0; i < 3; ++i) {
        // Every tile is set, even without a work, so a reused row shows no old ones. With six
        // works, row 2 fills its left tile with index 5 and gives the other two null and index 0.
        auto work = workAt(static_cast<size_t>(first + i));
        tiles[i]->setContent(work, work ? first + i : 0, section, work != nullptr);
    }
    return cell;
}

double VLWorkPublicViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    // Must split on row 0 exactly as cellForRowAtIndexPath does, or a row would get the other
    // kind's height.
    return path.row == 0 ? VLHotWorkSpecialTableViewCell::cellHeight() : VLHotWorkTableViewCell::cellHeight();
}

void VLWorkPublicViewController::didSelectWithIndex(int64_t index, int64_t) {
    // Negative values are ruled out before the cast to size_t, which would turn them into huge
    // indexes.
    if (!m_workList || index < 0 || static_cast<size_t>(index) >= m_workList->size())
        return;
    // The whole list goes along with the position, so the index has to be the one in m_workList
    // and not the tile's place in its row.
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(*m_workList, static_cast<long>(index));
}
