/*
 * Shows the wealth, point and work boards in one table whose sections are the day, week, month and
 * total periods. A switch of board first shows the stored lists, then fetches if that board's flag
 * allows it; loading the screen and pulling down fetch regardless of the flag. Answers return
 * through showFetched or fetchFailed, which update the flag and close the pull header. The rows,
 * headers and taps all look up the selected board again, so the period data must match it whenever
 * the table reloads.
 */
#include "ui/square/VLRankViewController.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLFamilyRankTableViewCell.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLRankNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLUmengManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/square/VLMoreRankTableViewCell.h"
#include "ui/square/VLMoreRankViewController.h"

#include <type_traits>

namespace {

constexpr int kHeaderStyle = 0;
constexpr int32_t kRowStyle = 0;
constexpr int32_t kSegmentStyle = 1;
constexpr double kTableTop = 104;
// The tab bar and its shadow below the table.
constexpr double kTableBottomGap = 58;
constexpr int64_t kPlaySourceRankBoards = 11;
// The full lists' kinds of the first period of each board; the other periods follow.
constexpr int32_t kFirstRankTypeOfBoard[] = {2, 6, 10};

// Returns a reference, const when the home is const, so the same lookup serves reading and
// filling. A section other than 0, 1 or 2 gives the total list.
template <class Home> auto& periodOf(Home& home, long section) {
    switch (section) {
    case 0:
        return home.dayArray;
    case 1:
        return home.weekArray;
    case 2:
        return home.monthArray;
    default:
        return home.totalArray;
    }
}

} // namespace

VLRankViewController::VLRankViewController() = default;

// The controller must already be owned by a shared_ptr, so this cannot be called from the
// constructor.
std::shared_ptr<VLRankViewController> VLRankViewController::selfPointer() {
    return std::static_pointer_cast<VLRankViewController>(shared_from_this());
}

void VLRankViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    initSegmentedControl();
    initTableView();
    // Nothing stored is shown at load: the wealth board waits for its answer.
    beginToPullDownRefresh();
}

void VLRankViewController::initSegmentedControl() {
    m_segmentedControl = std::make_shared<VLSegmentedControl>(
        CGRectMake(0, kNavBarHeight, screenWidth(), kSegmentHeight),
        std::vector<std::string>{"财富榜", "人气榜", "作品榜"}, kSegmentStyle);
    m_segmentedControl->setTitleColor(UIColor::blackColor(), UIColor::redColor());
    // Selected before the handler is attached, so setting the first board does not run
    // segmentAction.
    m_segmentedControl->setSelectedSegmentIndex(kWealthBoard);
    m_segmentedControl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentAction(*m_segmentedControl); },
        UIControlEventValueChanged);
    view()->addSubview(m_segmentedControl);
}

void VLRankViewController::initTableView() {
    setEnableHeaderRefresh(true);
    auto table = tableView();
    const CGRect screen = UIScreen::mainScreen().bounds();
    table->setFrame(
        CGRectMake(0, kTableTop, screen.size.width, screen.size.height - kTableBottomGap - kSegmentHeight));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The factory's section 0 is a placeholder: headers are recycled between sections, and
    // viewForHeaderInSection sets the real one each time.
    table->registerHeaderFooterClass(kHeaderIdentifier, [](const std::string&) {
        return std::make_shared<VLTableViewCellHeader>(
            CGRectMake(0, 0, screenWidth(),
                       VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle)),
            0, kHeaderStyle);
    });
    table->registerClass(kCellIdentifier, [](const std::string& identifier) {
        return VLRankNeighbours::makeFamilyRankTableViewCell(kRowStyle, identifier);
    });
    // The four periods stand with empty tiles until the board arrives.
    table->reloadData();
}

long VLRankViewController::selectedBoard() const {
    return m_segmentedControl ? m_segmentedControl->selectedSegmentIndex() : kWealthBoard;
}

// Adds the section to the board's first kind: the third board's month section gives 10 + 2 = 12.
// The first kinds are four apart, one for each period, so the boards do not overlap. A section or
// board out of range gives 0.
int32_t VLRankViewController::rankTypeInSection(long section) const {
    const long board = selectedBoard();
    if (section < 0 || section >= kPeriodCount || board < kWealthBoard || board > kWorkBoard)
        return 0;
    return kFirstRankTypeOfBoard[board] + static_cast<int32_t>(section);
}

// Returns a reference so that callers can both test and set the flag. A board that is neither
// point nor work falls to the wealth flag.
bool& VLRankViewController::canLoadFlag(long board) {
    if (board == kPointBoard)
        return m_canLoadPointRank;
    if (board == kWorkBoard)
        return m_canLoadWorkRank;
    return m_canLoadWealthRank;
}

void VLRankViewController::beginToPullDownRefresh() {
    fetchBoard(selectedBoard(), true);
}

void VLRankViewController::segmentAction(VLSegmentedControl& control) {
    VLEvaluateAlerter::checkShowEvaluateAlert();
    m_canLoadWealthRank = false;
    control.setTitleColor(UIColor::blackColor(), UIColor::redColor());
    const long board = control.selectedSegmentIndex();
    // Stored lists go in before the request, so the reload below has this board's rows to show
    // while the answer is on its way.
    readStoredPeriods(board);
    // Only the point and work boards fetch on a switch; the wealth board is asked for at load and
    // on a pull.
    if ((board == kPointBoard || board == kWorkBoard) && canLoadFlag(board)) {
        // Cleared before the request leaves, so switching away and back while it runs does not
        // send a second one. A failure sets it again.
        canLoadFlag(board) = false;
        fetchBoard(board, false);
    }
    tableView()->reloadData();
}

void VLRankViewController::readStoredPeriods(long board) {
    // Both sets are emptied so that the kind not being shown keeps nothing from the previous
    // board.
    m_userPeriods = {};
    m_workPeriods = {};
    if (board == kWorkBoard) {
        auto& works = *HotOpusDBManager::sharedManager();
        // The stored types follow the section order from day onwards: section 2 reads kTypeRankDay
        // + 2 into the month list.
        for (long section = 0; section < kPeriodCount; ++section)
            periodOf(m_workPeriods, section) =
                works.getHotOpusListWithType(HotOpusDBManager::kTypeRankDay + static_cast<int32_t>(section));
        return;
    }
    auto& lists = *MyListDBManager::sharedManager();
    // Any board that is not wealth reads the point lists here, as the work board has already
    // returned.
    const bool wealth = board == kWealthBoard;
    m_userPeriods.dayArray = wealth ? lists.getDayWealthList() : lists.getDayPointList();
    m_userPeriods.weekArray = wealth ? lists.getWeekWealthList() : lists.getWeekPointList();
    m_userPeriods.monthArray = wealth ? lists.getMonthWealthList() : lists.getMonthPointList();
    m_userPeriods.totalArray = wealth ? lists.getAllWealthList() : lists.getAllPointList();
}

void VLRankViewController::fetchBoard(long board, bool fromPullDown) {
    // The callbacks hold the controller weakly, so a pending request does not keep it alive and a
    // late answer is dropped. They carry the board by value because the selection may change
    // before the answer comes.
    std::weak_ptr<VLRankViewController> weak = selfPointer();
    auto failure = [weak, board, fromPullDown](const NSErrorPtr&) {
        if (auto self = weak.lock())
            self->fetchFailed(board, fromPullDown);
    };
    auto& model = VLHTTPRankModel::defaultModel();
    if (board == kWorkBoard) {
        model.fetchWorkHome(
            [weak, board, fromPullDown](const VLHTTPRankModel::WorkBoardHome& home) {
                if (auto self = weak.lock())
                    self->showFetched(board, home, fromPullDown);
            },
            failure);
        return;
    }
    // The wealth and point boards answer with the same type and can share this handler; the work
    // board needs its own.
    auto success = [weak, board, fromPullDown](const VLHTTPRankModel::UserBoardHome& home) {
        if (auto self = weak.lock())
            self->showFetched(board, home, fromPullDown);
    };
    if (board == kPointBoard)
        model.fetchPointHome(success, failure);
    else
        model.fetchWealthHome(success, failure);
}

template <class Home>
void VLRankViewController::showFetched(long board, const Home& home, bool fromPullDown) {
    // An answer for a board no longer shown reached its stored copy in the model and nothing more.
    if (selectedBoard() == board) {
        // The answer's type decides at compile time which member takes it, and the other member is
        // emptied.
        if constexpr (std::is_same_v<Home, VLHTTPRankModel::WorkBoardHome>) {
            m_userPeriods = {};
            m_workPeriods = home;
        } else {
            m_workPeriods = {};
            m_userPeriods = home;
        }
    }
    // The flag belongs to the board that was asked for, not the one now shown: a work answer
    // arriving after a switch to wealth still stops the next switch to works from fetching again.
    canLoadFlag(board) = false;
    if (fromPullDown)
        closeRefreshHeader();
    tableView()->reloadData();
}

void VLRankViewController::fetchFailed(long board, bool fromPullDown) {
    // Lets the next switch to the point or work board ask again. The rows on screen stay as they
    // are.
    canLoadFlag(board) = true;
    if (fromPullDown)
        closeRefreshHeader();
}

// Used by success and failure alike, so a pull does not leave the header open. Fetches started by
// a switch skip it, as they did not open the header.
void VLRankViewController::closeRefreshHeader() {
    endPullDownRefresh();
    updateContentInset();
}

std::shared_ptr<UITableViewCell> VLRankViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             NSIndexPath path) {
    // One row holds a whole period, so only the section is used to choose the data. The delegate
    // and entries are set on every call because the cell may be recycled.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (auto grid = std::dynamic_pointer_cast<IVLFamilyRankTableViewCell>(cell)) {
        grid->setDelegate(selfPointer());
        if (selectedBoard() == kWorkBoard)
            grid->updateWithListInfoArray(periodOf(m_workPeriods, path.section), false);
        else
            grid->updateWithListInfoArray(periodOf(m_userPeriods, path.section), true);
    }
    return cell;
}

double VLRankViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    // Must use the style given to the cell factory, or the row height would not fit the grid.
    return VLRankNeighbours::heightForFamilyRankStyle(kRowStyle);
}

double VLRankViewController::heightForHeaderInSection(UITableView&, long) {
    return VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle);
}

std::shared_ptr<UIView> VLRankViewController::viewForHeaderInSection(UITableView& table, long section) {
    // The static cast relies on this identifier being registered with VLTableViewCellHeader only.
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier));
    if (!header)
        return nullptr;
    header->setDelegate(selfPointer());
    // Stored for moreBtnClicked, which reads it back to find the period that was tapped.
    header->setSection(section);
    header->titleLabel()->setText(VLMoreRankTableViewCell::titleForRankType(rankTypeInSection(section)));
    return header;
}

void VLRankViewController::moreBtnClicked(VLTableViewCellHeader& header) {
    if (auto navigation = VLAppDelegate::rootNavController())
        navigation->pushViewController(
            std::make_shared<VLMoreRankViewController>(rankTypeInSection(header.section())), true);
}

// A tile past its period's entries is empty and opens nothing.
void VLRankViewController::familyRankTableViewCell(UITableViewCell& cell, int64_t index) {
    // The index counts tiles within the cell, so the period must come from the cell's present
    // place in the table. A cell that is no longer in the table has no path, and the tap is
    // ignored.
    const auto path = tableView()->indexPathForCell(&cell);
    if (!path || index < 0)
        return;
    // Negative values are already excluded, so the unsigned conversion cannot turn one into a huge
    // index.
    const auto at = static_cast<size_t>(index);
    if (selectedBoard() == kWorkBoard) {
        const auto& works = periodOf(m_workPeriods, path->section);
        if (at >= works.size())
            return;
        VLUmengManager::setPlayUmengType(kPlaySourceRankBoards);
        // The player gets the period's whole list with the tapped position, not just the one work.
        if (auto main = VLAppDelegate::mainViewController())
            main->showPlayCenterViewControllerWithOpusArray(works, static_cast<long>(index));
        return;
    }
    const auto& entries = periodOf(m_userPeriods, path->section);
    // The digest is used as the user id below, so a null entry or a value under 1 has no page to
    // open.
    if (at >= entries.size() || !entries[at] || entries[at]->digest < 1)
        return;
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", entries[at]->digest), std::nullopt);
    // Pushes only when both the navigation controller and the page exist; the user id has been
    // handed to the page before it appears.
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && home)
        navigation->pushViewController(home, true);
}
