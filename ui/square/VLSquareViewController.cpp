/*
 * Fills a three-section table from two sources: works stored in the database, shown at once, and a
 * service answer that replaces them in memory and in the database. The region ID drives this. It
 * is read from the config database at construction, sent with each works request and saved when
 * the user picks another region. A pull to refresh, a region change and the first load meet in
 * fetchHotWorkList, whose answer ends in showHotWorkList or hotWorkListFailed. Taps come back
 * through delegate calls and lead to the player or to a pushed screen. Asynchronous callbacks hold
 * the screen weakly and do nothing once it is gone.
 */
#include "ui/square/VLSquareViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/Web/VLBannerLink.h"
#include "app/neighbours/IVLHotWorkTableViewCell.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "app/neighbours/VLWorkNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/model/OpusBaseInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/square/VLLocationViewController.h"
#include "ui/square/VLNearbyViewController.h"
#include "ui/square/VLSuperStarViewController.h"

namespace {

constexpr unsigned kTableBackground = 0xEFEFF4;
constexpr double kTitleSide = 50;
constexpr double kSquareTitleTop = 20;
constexpr double kSquareTitleHeight = 44;
constexpr double kArrowSide = 12;
// These three button indexes open screens of their own. They must stay the ones
// workCategoryForIndex answers with nothing, because classifyCellClick compares them after that
// lookup has failed.
constexpr int64_t kSuperStarIndex = 4;
constexpr int64_t kNearbyIndex = 6;
constexpr int64_t kFriendsIndex = 7;

} // namespace

// Button positions and the service's work types follow different orders, so the pairs are spelled
// out: button 0 asks for type 9, button 5 for type 10. An index without a work list gives nullopt,
// which tells classifyCellClick to try the dedicated screens.
std::optional<VLSquareViewController::WorkCategory>
VLSquareViewController::workCategoryForIndex(int64_t index) {
    switch (index) {
    case 0:
        return WorkCategory{9, "最受欢迎"};
    case 1:
        return WorkCategory{6, "霸主区"};
    case 2:
        return WorkCategory{7, "红人区"};
    case 3:
        return WorkCategory{8, "新秀区"};
    case 5:
        return WorkCategory{10, "最新作品"};
    default:
        return std::nullopt;
    }
}

// Starts from the region that didSelectRegion last saved, so the choice outlives this screen.
VLSquareViewController::VLSquareViewController()
    : m_curRegionID(DBManagerFactory::getConfigDBManager()->userRegionID()) {}

VLSquareViewController::~VLSquareViewController() = default;

// The stored works are read before initTableView, which reloads the table and so draws them while
// the fetch is still under way. The setup also hands out shared and weak pointers to this object,
// so a shared_ptr must already own it.
void VLSquareViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    m_workList =
        DBManagerFactory::getHotOpusDBManager()->getHotOpusListWithType(HotOpusDBManager::kTypeSquareHot);
    initTitleButton();
    addLeftMenuButton();
    addRightMenuButton();
    initTableView();
    // The banner cell, made with the table, has just asked for its banners.
    fetchHotWorkList();
}

void VLSquareViewController::initTitleButton() {
    // Leaves 50 free on each side for the menu buttons: on a screen 320 wide the title is 320 − 2
    // × 50 = 220 wide and stays centred.
    m_titleButton = std::make_shared<VLImageLabel>(
        CGRectMake(kTitleSide, kSquareTitleTop, screenSize().width - 2 * kTitleSide, kSquareTitleHeight));
    m_titleButton->setTitle(VLLocationViewController::regionStringWithID(m_curRegionID));
    m_titleButton->setTitleColor(UIColor::whiteColor());
    m_titleButton->setImageOnLeft(false);
    m_titleButton->setAlignment(1);
    m_titleButton->setImage(UIImage::imageNamed("select_region_arrow"), CGSizeMake(kArrowSide, kArrowSide));
    m_titleButton->setUserInteractionEnabled(true);
    // The screen owns the title and the title holds the recognizer, so a strong capture here would
    // form a cycle and keep the screen alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_titleButton->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer&) {
            if (auto self = std::static_pointer_cast<VLSquareViewController>(weakSelf.lock()))
                self->selectRegionLabelClick();
        }));
    navBar()->addSubview(m_titleButton);
    view()->bringSubviewToFront(navBar().get());
}

void VLSquareViewController::initTableView() {
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGSize screen = screenSize();
    // The frame starts below the navigation bar and ends above the bottom bar, which is why
    // updateContentInset can drop the bottom inset.
    table->setFrame(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight));
    table->setBackgroundColor(HexColor(kTableBackground));
    setEnableHeaderRefresh(true);
    updateContentInset();
    // Called for its side effect: it creates the cell and starts loading the banners even if the
    // table never asks for a row 0 high.
    bannerCell();
    table->reloadData();
}

// The base sets the insets first and the bottom is cleared afterwards; in the other order the
// base's value would win. Both fetch outcomes call this again after ending the refresh.
void VLSquareViewController::updateContentInset() {
    VLBaseTableViewController::updateContentInset();
    auto table = tableView();
    UIEdgeInsets inset = table->contentInset();
    inset.bottom = 0;
    table->setContentInset(inset);
}

void VLSquareViewController::setScrollToTop(bool) {}

// Refreshes both sources. New banners load even after the user has closed the banner, but its row
// stays 0 high because bannerShown checks the flag.
void VLSquareViewController::beginToPullDownRefresh() {
    if (m_cycleImageCell)
        m_cycleImageCell->loadHomeImageData();
    fetchHotWorkList();
}

void VLSquareViewController::fetchHotWorkList() {
    // The loading sign put up here is taken down by showHotWorkList or hotWorkListFailed, so an
    // override that answers in its own way must still end in one of them.
    VLAlertView::showLoadingHUD(kLoadingText);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultSquareModel().fetchSquareWorkListWithRegionID(
        m_curRegionID, kSquareWorkType,
        [weakSelf](const VLHTTPSquareModel::OpusList& list) {
            if (auto self = std::static_pointer_cast<VLSquareViewController>(weakSelf.lock()))
                self->showHotWorkList(list);
        },
        [weakSelf](const auto&) {
            if (auto self = std::static_pointer_cast<VLSquareViewController>(weakSelf.lock()))
                self->hotWorkListFailed();
        });
}

void VLSquareViewController::showHotWorkList(std::vector<std::shared_ptr<OpusBaseInfo>> list) {
    // The list must be replaced before reloadData, since row counts and tiles are read from it. An
    // empty answer is stored too and leaves the works section without rows.
    m_workList = std::move(list);
    // The next start shows this list before its own fetch answers.
    DBManagerFactory::getHotOpusDBManager()->setHotOpusList(m_workList, HotOpusDBManager::kTypeSquareHot);
    tableView()->reloadData();
    endPullDownRefresh();
    updateContentInset();
    VLAlertView::dismiss();
}

// The list is left untouched, so the works on show stay there and can still be opened.
void VLSquareViewController::hotWorkListFailed() {
    endPullDownRefresh();
    updateContentInset();
    VLAlertView::dismiss();
}

// Region.

void VLSquareViewController::selectRegionLabelClick() {
    auto chooser = std::make_shared<VLLocationViewController>(true);
    chooser->setSelectRegionDelegate(std::dynamic_pointer_cast<VLSelectRegionDelegate>(shared_from_this()));
    // Uses the screen's own navigation controller if it has one, and otherwise the application's
    // root one.
    if (auto navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        pushOnRoot(chooser);
}

// The title is rewritten even when the same region is chosen, but the request is skipped then. For
// a new region the ID must be set before fetchHotWorkList, which sends it.
void VLSquareViewController::didSelectRegion(int64_t regionId, const std::string& regionString) {
    m_titleButton->setTitle(regionString + "榜");
    if (regionId == m_curRegionID)
        return;
    m_curRegionID = regionId;
    DBManagerFactory::getConfigDBManager()->setUserRegionID(regionId);
    fetchHotWorkList();
}

// Banner.

std::map<std::string, std::string> VLSquareViewController::parseUrlToDictionary(const std::string& text) {
    return VLBannerLink::parseUrlToDictionary(text);
}

void VLSquareViewController::cycleImageTableViewCellDelegate(VLCycleImageTableViewCell&,
                                                             const std::shared_ptr<ListInfo>& info) {
    // The result screen is passed as a function, so it isn't built here but when openListInfo
    // calls for it.
    VLBannerLink::openListInfo(info, [] { return VLNeighbours::shared().makeMusicResultViewController(); });
}

// Nothing sets the flag back to true, so the banner stays closed until a new screen object is
// made.
void VLSquareViewController::closeADButtonClick() {
    m_showADScrollView = false;
    // A row 0 high is not laid out again, so its cell is hidden here.
    if (m_cycleImageCell)
        m_cycleImageCell->setHidden(true);
    tableView()->reloadData();
}

// Needs both the open flag and at least one stored banner. The stored list is read at each call,
// so banners that arrive later count at the next table reload.
bool VLSquareViewController::bannerShown() {
    return m_showADScrollView && !DBManagerFactory::getMyListDBManager()->getHomeImageList().empty();
}

// Works and categories.

void VLSquareViewController::didSelectWithIndex(int64_t index, int64_t) {
    // The negative test comes first because a negative index cast to size_t would become a huge
    // number. The upper bound also covers the empty tiles of an unfilled last row, whose indexes
    // lie past the list.
    if (index < 0 || static_cast<size_t>(index) >= m_workList.size())
        return;
    // The player gets the whole list and the tapped position, not just the one work.
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(m_workList, static_cast<long>(index));
}

void VLSquareViewController::classifyCellClick(VLClassifyCell&, int64_t buttonIndex) {
    // The work-list categories are tried first and carry the current region along. An index that
    // matches neither them nor the three constants does nothing.
    if (auto category = workCategoryForIndex(buttonIndex)) {
        pushOnRoot(VLWorkNeighbours::makeWorkPublicViewController(category->workType, m_curRegionID,
                                                                  category->title));
    } else if (buttonIndex == kSuperStarIndex) {
        pushOnRoot(std::make_shared<VLSuperStarViewController>());
    } else if (buttonIndex == kNearbyIndex) {
        pushOnRoot(std::make_shared<VLNearbyViewController>());
    } else if (buttonIndex == kFriendsIndex) {
        openFriends();
    }
}

void VLSquareViewController::openFriends() {
    if (LoginManager::defaultManager().isLogin()) {
        pushOnRoot(std::make_shared<VLFriendsViewController>());
        return;
    }
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The alert is answered later, when the screen may be gone, hence the weak pointer. Button 1
    // leads to the login screen.
    VLAlertView::shareAlertView().showChoiceAlert(kLoginFirstText, [weakSelf](long buttonIndex) {
        auto self = std::static_pointer_cast<VLSquareViewController>(weakSelf.lock());
        if (!self)
            return;
        if (buttonIndex == 1) {
            if (auto navigation = self->navigationController())
                navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
            else
                self->pushOnRoot(VLNeighbours::shared().makeLoginViewController());
        } else {
            self->dismissViewControllerAnimated(true, nullptr);
        }
    });
}

// Does nothing if there is no root controller or the screen to push is null.
void VLSquareViewController::pushOnRoot(const std::shared_ptr<UIViewController>& screen) {
    if (auto root = VLAppDelegate::rootNavController(); root && screen)
        root->pushViewController(screen, true);
}

// Table.

long VLSquareViewController::rowCountForWorks(size_t works) {
    if (works == 0)
        return 0;
    if (works <= 2)
        return 1;
    // 1 + ⌈(n − 2) / 3⌉.
    return 1 + static_cast<long>((works - 2 + 2) / 3);
}

// The count is fixed, so the section constants hold even when there is no banner or no work.
long VLSquareViewController::numberOfSectionsInTableView(UITableView&) {
    return 3;
}

long VLSquareViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == kWorksSection ? rowCountForWorks(m_workList.size()) : 1;
}

// A banner that isn't shown keeps its row at height 0 instead of losing it. In the works section
// the first row has its own height, as its tiles are larger.
double VLSquareViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    switch (path.section) {
    case kBannerSection:
        return bannerShown() ? screenSize().width * VLCycleImageTableViewCell::kHomeHeightRatio - 1 : 0;
    case kClassifySection:
        return kClassifyRowHeight;
    default:
        return VLWorkGridNeighbours::hotWorkCellHeight(path.row == 0);
    }
}

std::shared_ptr<UITableViewCell> VLSquareViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    switch (path.section) {
    case kBannerSection:
        return bannerCell();
    case kClassifySection:
        return classifyCell(table);
    default:
        return worksRow(table, path.row);
    }
}

// One banner cell for the screen's life, made with the table: it loads the
// stored banners and asks for new ones even while its row is 0 high, so a
// first start without stored banners still gets them.
const std::shared_ptr<VLCycleImageTableViewCell>& VLSquareViewController::bannerCell() {
    // Made once and kept in the member, not taken from the table's reuse queue, so loaded banners
    // survive reloads. The hidden state below is set again at each call, because stored banners or
    // the flag may have changed since.
    if (!m_cycleImageCell) {
        auto cell = std::make_shared<VLCycleImageTableViewCell>(UITableViewCellStyle::Default, kADCellReuseID);
        cell->setCycleImageTableViewCellDelegate(
            std::dynamic_pointer_cast<VLCycleImageTableViewCellDelegate>(shared_from_this()));
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->loadHomeImageData();
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        cell->addCloseButtonWithTarget([weakSelf] {
            if (auto self = std::static_pointer_cast<VLSquareViewController>(weakSelf.lock()))
                self->closeADButtonClick();
        });
        m_cycleImageCell = cell;
    }
    m_cycleImageCell->setHidden(!bannerShown());
    return m_cycleImageCell;
}

std::shared_ptr<UITableViewCell> VLSquareViewController::classifyCell(UITableView& table) {
    auto cell = std::dynamic_pointer_cast<VLClassifyCell>(
        table.dequeueReusableCellWithIdentifier(kClassifyCellReuseID));
    if (!cell)
        cell = std::make_shared<VLClassifyCell>(UITableViewCellStyle::Default, kClassifyCellReuseID);
    // Set on reused cells as well as new ones, so the buttons report to this screen either way.
    cell->setCellDelegate(std::dynamic_pointer_cast<VLClassifyCellDelegate>(shared_from_this()));
    return cell;
}

// Returns null past either end of the list, which lets worksRow ask for each tile of a row that
// isn't full.
std::shared_ptr<OpusBaseInfo> VLSquareViewController::workAt(int64_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_workList.size()
               ? m_workList[static_cast<size_t>(index)]
               : nullptr;
}

std::shared_ptr<UITableViewCell> VLSquareViewController::worksRow(UITableView& table, long row) {
    const bool twoTiles = row == 0;
    // The two layouts have separate reuse identifiers, so a two-tile cell can't come back for a
    // row of three.
    const std::string identifier = twoTiles ? kSpecialHotWorkCellReuseID : kHotWorkCellReuseID;
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = VLWorkGridNeighbours::makeHotWorkTableViewCell(twoTiles, identifier);
        // The delegate is set once, at creation, and stays with the cell when it is reused; the
        // contents are set again below each time.
        if (auto tiles = std::dynamic_pointer_cast<IVLHotWorkTableViewCell>(cell))
            tiles->setContentItemDelegate(
                std::dynamic_pointer_cast<HotWorkConrtentItemDelegate>(shared_from_this()));
    }
    // Row 0 holds works 0 and 1, row r works 3r − 1 to 3r + 1.
    if (auto tiles = std::dynamic_pointer_cast<IVLHotWorkTableViewCell>(cell)) {
        // Row 1 starts at work 2 and row 2 at work 5. With 4 works, row 1 covers indexes 2, 3 and
        // 4, and the tile for 4 gets a null work. That tile must still be set, or a reused cell
        // would keep showing its earlier work.
        const int64_t first = twoTiles ? 0 : 3 * static_cast<int64_t>(row) - 1;
        for (size_t item = 0; item < tiles->hotWorkItemCount(); ++item) {
            const int64_t index = first + static_cast<int64_t>(item);
            tiles->setHotWorkItemContent(item, workAt(index), index, kWorksSection, true);
        }
    }
    return cell;
}
