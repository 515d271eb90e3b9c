/*
 * Fills the table from the cached lists first and then from the network, and sends each tap on to
 * another screen. A reply is split into four member lists, written to the cache and shown by a
 * reload; styleForIndexPath, titleForSection and listOfSection then decide by section number how a
 * row looks, whether it has a header and which list it reads. Creating a family is a chain of
 * steps, each started by the answer to the one before: login, permission check, relation check,
 * notice, consent, editing page. The callbacks of requests and alerts hold the screen weakly, so a
 * late answer does not keep it alive.
 */
#include "ui/family/VLFamilyRankViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyMoreRankViewController.h"
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"
#include "ui/family/VLFamilySearchViewController.h"
#include "ui/family/VLUserAndFamilyReleationInfo.h"
#include "ui/family/VLUserFamilyRelationManager.h"

namespace {

constexpr const char* kSearchCellId = "searchCellIdentify";
constexpr const char* kButtonsCellId = "cellIdentifyId";
constexpr const char* kRankHeaderId = "VLTableViewCellHeaderIdentify";
constexpr const char* kPlaceholder = "请输入家族号/家族昵称";
constexpr const char* kLoadingText = "正在加载...";
constexpr int kRankHeaderStyle = 0;
constexpr double kSearchRowHeight = 44;
constexpr double kButtonsRowHeight = 70;
constexpr double kButtonWidth = 122;
constexpr double kButtonHeight = 30;
constexpr double kButtonsCenterY = 32;
constexpr uint32_t kButtonColor = 0xE13138;

// The families of one list of the reply; missing or junk lists give none.
std::vector<std::shared_ptr<VLFamilyInfo>> familiesAt(const std::optional<nlohmann::json>& reply,
                                                      std::string_view path) {
    // Both a missing reply and a list that cannot be converted end as an empty vector, so callers
    // need no separate error path.
    if (!reply)
        return {};
    return VLFamilyInfo::familyInfoArrayWithDictArray(platform::Json::getArray(*reply, path))
        .value_or(std::vector<std::shared_ptr<VLFamilyInfo>>{});
}

} // namespace

// Works only once a shared pointer owns the screen; shared_from_this throws when called from a
// constructor, for example.
std::shared_ptr<VLFamilyRankViewController> VLFamilyRankViewController::self() {
    return std::static_pointer_cast<VLFamilyRankViewController>(shared_from_this());
}

// Header and row makers are registered before reloadData, because the table's callbacks dequeue by
// these identifiers. The cached lists are read before it too, so the first display already has
// content while the fetch is on its way.
void VLFamilyRankViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto table = tableView();
    table->setFrame(CGRectMake(0, 0, screen.size.width, screen.size.height));
    table->registerHeaderFooterClass(kRankHeaderId, [](const std::string&) {
        return std::make_shared<VLTableViewCellHeader>(
            CGRectMake(0, 0, screenWidth(),
                       VLTableViewCellHeader::heightForHeaderWithStyle(kRankHeaderStyle)),
            0, kRankHeaderStyle);
    });
    // These are the three values styleForIndexPath can return. A new style needs an entry here as
    // well as in identifierForRankCellStyle, whose default would otherwise hand it the five-tile
    // row.
    for (const int32_t style : {0, 1, 2})
        table->registerClass(identifierForRankCellStyle(style), [style](const std::string& identifier) {
            return std::make_shared<VLFamilyRankTableViewCell>(style, identifier);
        });
    auto& cache = *DBManagerFactory::getFamilyListDBManager();
    m_topThree = cache.getFamilyListWithType(kTopThreeType);
    m_lastDayList = cache.getFamilyListWithType(kLastDayType);
    m_weekList = cache.getFamilyListWithType(kWeekType);
    m_newList = cache.getFamilyListWithType(kNewType);
    table->reloadData();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    setEnableHeaderRefresh(true);
    beginToPullDownRefresh();
}

// The search row starts above the visible area; pulling the table down shows it.
void VLFamilyRankViewController::viewDidAppear(bool animated) {
    VLBaseTableViewController::viewDidAppear(animated);
    auto table = tableView();
    // This runs at each appearance, so coming back from a pushed screen hides the search row
    // again. The row count is checked because scrolling needs an existing row.
    if (table->numberOfRowsInSection(kTopThreeSection) > 0)
        table->scrollToRowAtIndexPath(NSIndexPath{kTopThreeSection, 0}, UITableViewScrollPosition::Top,
                                      false);
}

// Starts one request for all four lists. m_fetching is set before the call and cleared first thing
// in either callback, so it is already down when the table reloads.
void VLFamilyRankViewController::fetchDataList() {
    m_fetching = true;
    std::weak_ptr<VLFamilyRankViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyRankList(
        [weak](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_fetching = false;
            // The order matters: cacheLists stores the members takeLists has just replaced, and
            // the reload reads the same members. A success without usable lists therefore empties
            // both the screen and the cache.
            screen->takeLists(reply);
            screen->cacheLists();
            screen->endPullDownRefresh();
            screen->tableView()->reloadData();
            screen->updateContentInset();
        },
        // The lists on screen and in the cache stay as they were.
        [weak](const NSErrorPtr&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_fetching = false;
            screen->endPullDownRefresh();
            screen->updateContentInset();
        });
}

void VLFamilyRankViewController::takeLists(const std::optional<nlohmann::json>& reply) {
    m_lastDayList = familiesAt(reply, "msg.daylastlist");
    // The week's first three stand apart from the rest of the week.
    auto week = familiesAt(reply, "msg.weeklist");
    // Taking the smaller count keeps the split inside the vector. Seven families give three and
    // four; two families give two at the top and an empty rest.
    const auto split = week.begin() + static_cast<std::ptrdiff_t>(std::min(kTopCount, week.size()));
    m_topThree.assign(week.begin(), split);
    m_weekList.assign(split, week.end());
    m_newList = familiesAt(reply, "msg.newlist");
}

void VLFamilyRankViewController::cacheLists() {
    // The four lists come from one reply and are kept together.
    DBManagerFactory::getFamilyListDBManager()->setFamilyLists({{kLastDayType, m_lastDayList},
                                                                {kTopThreeType, m_topThree},
                                                                {kNewType, m_newList},
                                                                {kWeekType, m_weekList}});
}

// Sections 2 and 4 fall to the default. So would the search and button sections, but
// heightForRowAtIndexPath and cellForRowAtIndexPath deal with those before asking for a style.
int32_t VLFamilyRankViewController::styleForIndexPath(NSIndexPath path) {
    switch (path.section) {
    case kTopThreeSection:
        return 1;
    case kWeekSection:
        return 2;
    default:
        return 0;
    }
}

const char* VLFamilyRankViewController::identifierForRankCellStyle(int32_t style) {
    switch (style) {
    case 1:
        return VLFamilyRankTableViewCell::kThreeItemStyleIdentifier;
    case 2:
        return VLFamilyRankTableViewCell::kSixItemStyleIdentifier;
    default:
        return VLFamilyRankTableViewCell::kFiveItemStyleIdentifier;
    }
}

// The empty string doubles as the sign for "no header": both header callbacks test the first
// character, so giving a section a title here is enough to make its header appear.
const char* VLFamilyRankViewController::titleForSection(long section) {
    switch (section) {
    case kLastDaySection:
        return "24小时热门家族榜单";
    case kWeekSection:
        return "本周新晋叱咤风云家族";
    case kNewSection:
        return "新家族推荐";
    default:
        return "";
    }
}

// Returns a pointer to the member itself, not a copy, so a caller sees the contents of the latest
// fetch. Null means the section has no list, as with the search and button rows.
const VLFamilyRankViewController::Families* VLFamilyRankViewController::listOfSection(long section) const {
    switch (section) {
    case kTopThreeSection:
        return &m_topThree;
    case kLastDaySection:
        return &m_lastDayList;
    case kWeekSection:
        return &m_weekList;
    case kNewSection:
        return &m_newList;
    default:
        return nullptr;
    }
}

double VLFamilyRankViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    switch (path.section) {
    case kSearchSection:
        return kSearchRowHeight;
    case kButtonSection:
        return kButtonsRowHeight;
    default:
        return VLFamilyRankTableViewCell::heightForStyle(styleForIndexPath(path));
    }
}

double VLFamilyRankViewController::heightForHeaderInSection(UITableView&, long section) {
    // Height and view must agree on which sections have a header, hence the same test as in
    // viewForHeaderInSection.
    return *titleForSection(section) ? VLTableViewCellHeader::heightForHeaderWithStyle(kRankHeaderStyle) : 0;
}

std::shared_ptr<UIView> VLFamilyRankViewController::viewForHeaderInSection(UITableView& table, long section) {
    if (!*titleForSection(section))
        return nullptr;
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kRankHeaderId));
    if (!header)
        return nullptr;
    header->setDelegate(self());
    // Headers are reused across sections, so number and title are set each time. moreBtnClicked
    // later reads both back from the header to know which list was meant.
    header->setSection(section);
    header->titleLabel()->setText(titleForSection(section));
    return header;
}

std::shared_ptr<UITableViewCell> VLFamilyRankViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    if (path.section == kSearchSection)
        return searchCell();
    if (path.section == kButtonSection)
        return buttonsCell();
    // The cast and the use without a null test rely on viewDidLoad having registered a maker of
    // this class for each identifier.
    auto cell = std::static_pointer_cast<VLFamilyRankTableViewCell>(
        table.dequeueReusableCellWithIdentifier(identifierForRankCellStyle(styleForIndexPath(path))));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setDelegate(self());
    // Sections 2 and 4 share one kind of row: each shown row is told its section anew.
    cell->setSection(path.section);
    // A list shorter than the grid leaves the remaining tiles as they were, so a reused row may
    // still show pictures there; familyRankTableViewCell ignores taps on them.
    if (const auto* list = listOfSection(path.section))
        cell->updateWithData(*list);
    return cell;
}

// Built on first use and then kept in a member instead of the reuse queue, so a table reload gets
// the same cell and search bar back.
std::shared_ptr<UITableViewCell> VLFamilyRankViewController::searchCell() {
    if (m_searchCell)
        return m_searchCell;
    m_searchCell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, kSearchCellId);
    m_searchCell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_searchCell->setClipsToBounds(true);
    // The bar covers -1 to 45 in a row 44 high; with clipping on, one point is cut off at the top
    // and one at the bottom.
    m_searchBar = std::make_shared<UISearchBar>(CGRectMake(0, -1, screenWidth(), 46));
    m_searchBar->setBarTintColor(VLColorConfig::colorWithSearchBarTintColor());
    m_searchBar->setPlaceholder(kPlaceholder);
    m_searchBar->setDelegate(self());
    m_searchCell->contentView()->addSubview(m_searchBar);
    return m_searchCell;
}

// Kept after the first call like the search cell, which also keeps m_allFamilyBtn the same object
// that btnClick compares against. The cell must be assigned before makeButton runs, since that
// adds the button to it.
std::shared_ptr<UITableViewCell> VLFamilyRankViewController::buttonsCell() {
    if (m_buttonsCell)
        return m_buttonsCell;
    const double width = screenWidth();
    m_buttonsCell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, kButtonsCellId);
    m_buttonsCell->setFrame(CGRectMake(0, 0, width, 44));
    m_buttonsCell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_buttonsCell->contentView()->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // Three equal gaps around the two buttons.
    const double gap = (width - 2 * kButtonWidth) / 3;
    // At width 334 the gap is 30: the centres are 91 and 243, and the buttons cover 30 to 152 and
    // 182 to 304.
    m_allFamilyBtn = makeButton("所有家族", gap + kButtonWidth / 2);
    m_createFamilyBtn = makeButton("创建家族", width - gap - kButtonWidth / 2);
    return m_buttonsCell;
}

std::shared_ptr<UIButton> VLFamilyRankViewController::makeButton(const std::string& title, double centerX) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, kButtonWidth, kButtonHeight));
    // The centre is set after the frame, as setting the frame would move the button back to the
    // origin.
    button->setCenter(CGPointMake(centerX, kButtonsCenterY));
    button->setBackgroundColor(HexColor(kButtonColor));
    button->layer()->setCornerRadius(3);
    button->layer()->setMasksToBounds(true);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The handler is stored in the button itself; capturing the shared pointer there would make
    // the button own itself and never be freed.
    UIButton* raw = button.get();
    button->addTarget(
        this, [this, raw](UIControl&, UIEvent*) { btnClick(*raw); }, UIControlEventTouchUpInside);
    m_buttonsCell->contentView()->addSubview(button);
    return button;
}

// Does nothing when there is no root navigation controller or the screen could not be made, so
// callers pass on what they get without testing it.
void VLFamilyRankViewController::push(const std::shared_ptr<UIViewController>& screen) {
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void VLFamilyRankViewController::moreBtnClicked(VLTableViewCellHeader& header) {
    const long section = header.section();
    // Only the three titled sections have a longer list to open. Subtracting the first turns
    // sections 2, 3 and 4 into the types 0, 1 and 2 of the next screen.
    if (section < kLastDaySection || section > kNewSection)
        return;
    push(std::make_shared<VLFamilyMoreRankViewController>(static_cast<int32_t>(section - kLastDaySection),
                                                          header.titleLabel()->text()));
}

// A tile past the end of its list shows an old entry or none and opens nothing.
void VLFamilyRankViewController::familyRankTableViewCell(UITableViewCell& row, int64_t index) {
    auto* cell = dynamic_cast<VLFamilyRankTableViewCell*>(&row);
    // The row is asked for the section cellForRowAtIndexPath gave it, and the index is checked
    // against that list as it is now. With three new families, a tap on the tile at index 3 stops
    // here, before the subscript.
    const auto* list = cell ? listOfSection(cell->section()) : nullptr;
    if (!list || cell->section() == kSearchSection || index < 0 ||
        index >= static_cast<int64_t>(list->size()))
        return;
    push(VLNeighbours::shared().makeFamilyHomeViewController((*list)[static_cast<size_t>(index)]->fid));
}

// Refusing to edit turns the bar into a plain button: the typing happens on the search screen
// pushed here.
bool VLFamilyRankViewController::searchBarShouldBeginEditing(UISearchBar&) {
    push(std::make_shared<VLFamilySearchViewController>());
    return false;
}

// Any button other than the one for all families counts as the create button. Browsing needs no
// login, so that case is settled before the login test.
void VLFamilyRankViewController::btnClick(UIButton& button) {
    if (&button == m_allFamilyBtn.get()) {
        goAllFamilyRankPage();
        return;
    }
    if (!LoginManager::defaultManager().isLogin()) {
        std::weak_ptr<VLFamilyRankViewController> weak = self();
        VLAlertView::shareAlertView().showChoiceAlert(kLoginText, [weak](long index) {
            // Answering with index 1 opens the login screen and nothing more; the creation steps
            // are not resumed from here, so the user taps the button again afterwards.
            if (auto screen = weak.lock(); screen && index == 1)
                screen->push(VLNeighbours::shared().makeLoginViewController());
        });
        return;
    }
    checkUserCanCreateFamily();
}

void VLFamilyRankViewController::goAllFamilyRankPage() {
    push(std::make_shared<VLFamilyRankAllFamilyRankViewController>());
}

namespace {

// A request of the creation road failed: a refusal of the service was shown
// by the request layer, which also took the notice down, and stays up to be
// read; a failed transfer leaves both to the screen.
void creationRoadFailed(const NSErrorPtr& error) {
    if (VLHTTPBaseModel::carriesServerStatus(error))
        return;
    VLAlertView::dismiss();
    VLAlertView::showFetchError();
}

} // namespace

// Puts up the loading notice that stays over the following requests, so the later steps have to
// take it down themselves before showing anything.
void VLFamilyRankViewController::checkUserCanCreateFamily() {
    VLAlertView::showLoadingModelHUD(kLoadingText);
    std::weak_ptr<VLFamilyRankViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchCheckCreateFamily(
        [weak](const std::optional<nlohmann::json>& reply) {
            // The type of the reply carries the answer: an object means go on, a string is the
            // text to show the user, and anything else gets the general failure text.
            if (reply && reply->is_object()) {
                if (auto screen = weak.lock())
                    screen->fetchCreationNotice();
                return;
            }
            VLAlertView::dismiss();
            VLAlertView::shareAlertView().showTipAlert(reply && reply->is_string() ? reply->get<std::string>()
                                                                                   : "加载失败");
        },
        creationRoadFailed);
}

void VLFamilyRankViewController::fetchCreationNotice() {
    std::weak_ptr<VLFamilyRankViewController> weak = self();
    VLUserFamilyRelationManager::defaultManager().fetchUserAndFamilyReleationWithFinishedBlock(
        [weak](bool, const std::shared_ptr<VLUserAndFamilyReleationInfo>& info) {
            // A failed relation fetch counts as no family.
            if (info && info->hasFamily()) {
                // The loading notice goes first, so that the tip is not shown together with it.
                VLAlertView::dismiss();
                VLAlertView::shareAlertView().showTipAlert(kHasFamilyText);
                return;
            }
            VLHTTPFamilyModel::defaultModel().fetchNoticeInfoWithNid(
                kCreationNoticeId,
                [weak](const std::optional<nlohmann::json>& reply) {
                    VLAlertView::dismiss();
                    // The pointer refers into the reply and is good only inside this callback;
                    // get<std::string> copies the text out before the alert uses it.
                    const nlohmann::json* content =
                        reply ? platform::Json::find(*reply, "msg.content") : nullptr;
                    auto screen = weak.lock();
                    if (screen && content && content->is_string())
                        screen->showCreateTipAlertViewWithCreationNotice(content->get<std::string>());
                },
                creationRoadFailed);
        });
}

// Consent is the last gate before the editing page: only index 1 passes, and any other answer
// leaves the user on this screen.
void VLFamilyRankViewController::showCreateTipAlertViewWithCreationNotice(const std::string& notice) {
    std::weak_ptr<VLFamilyRankViewController> weak = self();
    VLAlertView::shareAlertView().showChoiceAlertWithTitle(
        notice, kNoticeTitle, "拒绝", "同意", [weak](long index) {
            if (auto screen = weak.lock(); screen && index == 1)
                screen->goFamilyEditingPage();
        });
}

void VLFamilyRankViewController::goFamilyEditingPage() {
    push(std::make_shared<VLFamilyEditingViewController>());
}
