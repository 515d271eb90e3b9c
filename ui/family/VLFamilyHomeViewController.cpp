/*
 * Drives a family's home as one table: section 0 is the family's card, section 1 the rows of the
 * segment chosen in the bar above them. fetchFamilyInfo brings the record from which the roles,
 * the counts in the bar and the bottom buttons are read, while segmentedControlClick loads a
 * segment when its page counter is 0. Members, works and posts each live in a paged list:
 * beginPage stamps a request with a generation, and applyPage or failPage accepts the reply while
 * that stamp is still the newest. The row methods read status and items afresh at each call, so a
 * change to them needs a table reload. Taps on posts arrive as row numbers and go through postAt,
 * which yields null for rows that are gone.
 */
#include "ui/family/VLFamilyHomeViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyArchievementTableViewCell.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyHomeContributionTableViewCell.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"
#include "ui/family/VLFamilyPostTexts.h"
#include "ui/family/VLFamilyRankTableViewCell.h"

#include <algorithm>
#include <cmath>

namespace {

// These ids tie registerCells to the row methods. The casts in cellForRowAtIndexPath trust that an
// id yields the class registered for it, so an id and its cast have to change together.
constexpr const char* kCardId = "familyHomeTableViewHeaderId";
constexpr const char* kMemberId = "familyHomeTableViewCellId";
constexpr const char* kOpusId = "familyHomeOpusTableViewCellId";
constexpr const char* kPostId = "familyHomeDynamicTableViewCellId";
constexpr const char* kTipId = "familyHomeDynamicMsgTableViewCellId";
constexpr const char* kArchievementId = "familyHomeArchievementTableViewCellId";
constexpr const char* kContributionId = "familyHomeContributionTableViewCellId";
constexpr const char* kErrorId = "errorCellId";

constexpr double kBottomBarHeight = 44;
constexpr double kStatusBarLimit = 160;
constexpr double kShadeStart = 180;
constexpr double kShadeEnd = 220;
constexpr double kShadeSeconds = 0.5;
constexpr double kZoomStart = -20;
constexpr double kAdminWorkExtra = 20;

// Indexed by the filter type 0 to 3, in the same order as the choices of the filter sheet.
const char* const kFilterLabels[] = {"圈子", "帖子", "作品", "动向"};

// Takes the alpha on a scale of 0 to 255 and gives a black of that opacity: 51 becomes 0.2.
UIColor shade(int alpha) {
    return UIColor::colorWithWhite(0, alpha / 255.0);
}

} // namespace

VLFamilyHomeViewController::VLFamilyHomeViewController(int64_t familyId) : m_familyId(familyId) {}

VLFamilyHomeViewController::~VLFamilyHomeViewController() {
    // The observers were added with this pointer as their key, so this one call removes them all.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLFamilyHomeViewController> VLFamilyHomeViewController::self() {
    // Needs the screen to be owned by a shared pointer already, which is not so inside the
    // constructor; that is why handlers are wired from viewDidLoad on.
    return std::static_pointer_cast<VLFamilyHomeViewController>(shared_from_this());
}

// The order of these steps matters. The segment bar and the activity indicator must both exist
// before segmentedControlClick runs, because the first load reads the selected index and starts
// the indicator.
void VLFamilyHomeViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("家族");
    auto table = tableView();
    const CGRect bounds = view()->bounds();
    table->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height - kBottomBarHeight));
    initHeaderBackgroundImageView();
    // The reply writes the counts into m_seg without a check, so it relies on arriving after
    // setupSegmentedControl has run.
    fetchFamilyInfo();
    setupSegmentedControl();
    addBackBottomBtn();
    m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame(CGRectMake(0, 0, 20, 20));
    m_activityView->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
    view()->addSubview(m_activityView);
    // The preselected segment was not reported to the delegate, so its first load is started by
    // hand here.
    segmentedControlClick(*m_seg, m_seg->selectedSegmentIndex());
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    observeNotifications();
}

void VLFamilyHomeViewController::viewWillAppear(bool animated) {
    VLBaseTableViewController::viewWillAppear(animated);
    // Draws the rows again from the data already held, so changes made to it while another page
    // was on top show up; nothing is fetched.
    tableView()->reloadData();
}

void VLFamilyHomeViewController::viewDidDisappear(bool animated) {
    VLBaseTableViewController::viewDidDisappear(animated);
    // Scrolling past the limit hides the status bar for the whole application, so it is given back
    // before another screen is left without it.
    UIApplication::sharedApplication().setStatusBarHidden(false);
}

// A square as wide as the screen and 160 points more whose bottom edge lies at
// the segment bar's foot; anchored at its bottom centre, so scaling it grows
// it upwards and to both sides.
void VLFamilyHomeViewController::initHeaderBackgroundImageView() {
    // On a 375 point screen the side is 535 and the top lies at -315, so the bottom edge is at
    // 220; the width cancels out, and the edge is at 220 on other screens too.
    const double side = screenWidth() + 160;
    m_headerBackgroundView = std::make_shared<UIImageView>(UIImage::imageNamed("home_header_bg"));
    const CGRect frame = CGRectMake(-40, 60 - screenWidth(), side, side);
    m_headerBackgroundView->setFrame(frame);
    // Moving the anchor point shifts the view, because its position stays and is now read as the
    // bottom centre. Setting the same frame again afterwards puts the picture back.
    m_headerBackgroundView->layer()->setAnchorPoint(CGPointMake(0.5, 1.0));
    m_headerBackgroundView->setFrame(frame);
    auto table = tableView();
    registerCells(*table);
    table->addSubview(m_headerBackgroundView);
    table->sendSubviewToBack(m_headerBackgroundView.get());
}

// Every row kind is made by the table on demand, wired to this screen.
void VLFamilyHomeViewController::registerCells(UITableView& table) {
    // The table keeps these makers and the screen keeps the table, so they hold the screen weakly.
    std::weak_ptr<VLFamilyHomeViewController> weak = self();
    using Style = UITableViewCellStyle;
    table.registerClass(kCardId, [weak](const std::string& id) {
        auto card = std::make_shared<VLFamilyHomeHeaderViewCell>(Style::Default, id);
        card->setDelegate(weak);
        return card;
    });
    table.registerClass(kMemberId, [weak](const std::string& id) {
        auto cell = std::make_shared<VLFamilyHomeMemberTableViewCell>(Style::Default, id);
        cell->setDelegate(weak);
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    table.registerClass(kOpusId, [weak](const std::string& id) {
        auto cell = std::make_shared<VLFamilyHomeOpusTableViewCell>(Style::Default, id);
        cell->setDelegate(weak);
        return cell;
    });
    // Post cells get no delegate here: updateDynamicDataWithCell sets it together with the row
    // number, which changes as cells are reused.
    table.registerClass(kPostId, [](const std::string& id) {
        auto cell = std::make_shared<VLFamilyHomeDynamicTableViewCell>(Style::Default, id);
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    table.registerClass(kTipId, [](const std::string& id) {
        auto cell = std::make_shared<VLFamilyHomeDynamicTipMessageCell>(Style::Default, id);
        cell->setSeparatorLineHidden(false);
        return cell;
    });
    table.registerClass(kArchievementId, [](const std::string& id) {
        return std::make_shared<VLFamilyArchievementTableViewCell>(Style::Default, id);
    });
    // The id is copied into the maker, which therefore needs no pointer to the screen.
    const int64_t familyId = m_familyId;
    table.registerClass(kContributionId, [familyId](const std::string& id) {
        return std::make_shared<VLFamilyHomeContributionTableViewCell>(Style::Default, id, familyId);
    });
    table.registerClass(kErrorId, [](const std::string& id) {
        auto cell = std::make_shared<UITableViewCell>(Style::Default, id);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        auto error = std::make_shared<VLErrorView>(
            CGRectMake(0, 0, screenWidth(), screenSize().height - kCardHeight - kBarHeight));
        // The tag is how cellForRowAtIndexPath finds the error view again inside a reused cell to
        // set its text.
        error->setTag(kErrorViewTag);
        cell->contentView()->addSubview(error);
        return cell;
    });
}

// Index 2 is chosen before the delegate is set, so that choice is not reported.
void VLFamilyHomeViewController::setupSegmentedControl() {
    // The titles stand in the order of the segment indices used by the switches below;
    // updateSegmentCount also relies on members and works being the first two.
    m_seg = std::make_shared<VLSegmentedControl>(
        CGRectMake(0, 0, tableView()->frame().size.width, kBarHeight),
        std::vector<std::string>{"成员", "作品", "圈子", "成就", "贡献榜"}, 2);
    m_seg->setBackgroundColor(shade(kBarAlphaAtRest));
    m_seg->setSelectedSegmentIndex(Posts);
    m_seg->setDelegate(std::static_pointer_cast<VLSegmentedControlDelegate>(self()));
}

void VLFamilyHomeViewController::observeNotifications() {
    auto& center = NSNotificationCenter::defaultCenter();
    std::weak_ptr<VLFamilyHomeViewController> weak = self();
    // Registers a member function as handler. The screen's address serves as key for removal,
    // while the weak pointer turns a late notification into nothing.
    auto on = [&center, this, weak](const char* name, void (VLFamilyHomeViewController::*handler)()) {
        center.addObserver(this, name, [weak, handler](const NSNotification&) {
            if (auto screen = weak.lock())
                ((*screen).*handler)();
        });
    };
    // Login, relation and member count changes fetch the record and the lists again, because they
    // can alter what the viewer may do. A change of the family's information fetches the record
    // alone, and a new post reloads the posts.
    on("vlNotificationLoginStateChanged", &VLFamilyHomeViewController::userFamilyRelationChanged);
    on("vlNotificationFamilyInfoChanged", &VLFamilyHomeViewController::fetchFamilyInfo);
    on("vlNotificationFamilyUserRelationChanged", &VLFamilyHomeViewController::userFamilyRelationChanged);
    on("vlNotificationFamilyPostMessageSuccess", &VLFamilyHomeViewController::postMessageSuccess);
    on("vlNotificationFamilyMemberCountIncreased", &VLFamilyHomeViewController::userFamilyRelationChanged);
}

// The family record.

void VLFamilyHomeViewController::fetchFamilyInfo() {
    // The controls are hidden until the new record says what the viewer may do. If the fetch fails
    // or brings no record, they stay hidden and the previous record is kept.
    for (const std::shared_ptr<UIView>& control :
         {std::shared_ptr<UIView>(m_rightButton), std::shared_ptr<UIView>(m_dynamicButton),
          std::shared_ptr<UIView>(m_applyTipLabel)})
        if (control)
            control->setHidden(true);
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
        m_familyId,
        [screen](const std::shared_ptr<VLFamilyInfo>& family) {
            if (!family)
                return;
            // The record must be in place first: the counts, the bottom bar and the card drawn by
            // the reload all read it.
            screen->m_familyInfo = family;
            screen->updateSegmentCount();
            screen->initBottomButton();
            screen->tableView()->reloadData();
        },
        [](const NSErrorPtr&) {});
}

void VLFamilyHomeViewController::updateSegmentCount() {
    const std::pair<const char*, int64_t> counts[] = {{"成员 ", m_familyInfo->membercnt},
                                                      {"作品 ", m_familyInfo->workcnt}};
    // The loop index is also the segment index, so the pairs above must keep the order of the bar.
    // The name is set in 13 points and the count in 11. The caller has to make sure that the
    // record exists.
    for (long index = 0; index < 2; ++index) {
        NSMutableAttributedString title(counts[index].first,
                                        {{NSFontAttributeName, UIFont::systemFontOfSize(13)}});
        title.appendAttributedString(NSAttributedString(
            VLGlobalFunc::formatNumberStringWithNumber(static_cast<long>(counts[index].second)),
            {{NSFontAttributeName, UIFont::systemFontOfSize(11)}}));
        m_seg->setAttributedTitle(title, index);
    }
}

void VLFamilyHomeViewController::userFamilyRelationChanged() {
    // The two run side by side: the lists are asked for without waiting for the record, and its
    // reply reloads the table once more for the new role.
    fetchFamilyInfo();
    refreshData();
}

void VLFamilyHomeViewController::refreshData() {
    m_members.page = m_works.page = m_posts.page = 0;
    // Raising the generations makes replies still under way stale. If works were asked as
    // generation 4, the list now stands at 5 and that reply is dropped. The shown segment loads at
    // once, the other lists when they are next chosen, since their counters are 0.
    ++m_members.generation, ++m_works.generation, ++m_posts.generation;
    segmentedControlClick(*m_seg, m_seg->selectedSegmentIndex());
}

// Roles.

int64_t VLFamilyHomeViewController::role() const {
    // Without a record the role is 0, so every right below is refused until the first fetch has
    // answered.
    return m_familyInfo ? m_familyInfo->relationRole : 0;
}

bool VLFamilyHomeViewController::isLeaderInThisFamily() const {
    return role() == 1;
}

bool VLFamilyHomeViewController::isAdminInThisFamily() const {
    // Roles 1 to 3 count as offices. Role 1 passes all the checks here, role 2 also passes those
    // for group messages and recommending works, and role 3 passes this one alone.
    return role() >= 1 && role() <= 3;
}

bool VLFamilyHomeViewController::canGroupSending() const {
    return role() == 1 || role() == 2;
}

bool VLFamilyHomeViewController::canRecHomeOpus() {
    return role() == 1 || role() == 2;
}

bool VLFamilyHomeViewController::canReadDividendRecord() const {
    return role() == 1;
}

bool VLFamilyHomeViewController::canReadDividendRemaining() const {
    return role() == 1;
}

// Segments and paging.

void VLFamilyHomeViewController::segmentedControlClick(VLSegmentedControl&, long clickIndex) {
    // Stops the indicator of the segment being left; a load started below turns it on again.
    stopLoading();
    switch (clickIndex) {
    case Members:
        setEnableFooterRefresh(m_members.loadMore);
        // The counter leaves 0 with a successful load, even an empty one. A failed first page is
        // therefore asked again on the next click, while an empty list is not. A click during the
        // first load asks again, and the earlier reply then counts as stale.
        if (m_members.page == 0)
            loadFamilyMemberDataWithPage(1);
        break;
    case Works:
        setEnableFooterRefresh(m_works.loadMore);
        if (m_works.page == 0)
            fetchOpusDataWithPage(1);
        break;
    case Posts:
        setEnableFooterRefresh(m_posts.loadMore);
        if (m_posts.page == 0)
            fetchHomeDynamicData(1);
        break;
    case Achievements:
        setEnableFooterRefresh(false);
        // The leader's dividend figures are fetched on each visit, the achievements just until
        // they have arrived once.
        if (isLeaderInThisFamily())
            fetchDividendRemainInfoShowDividendView(false);
        if (!m_archievement)
            loadFamilyArchievementWithFamilyId(m_familyId);
        break;
    default:
        // The contribution list has no load or paging here; its cell was given the family id when
        // it was made.
        setEnableFooterRefresh(false);
        break;
    }
    // A list whose first page has just been asked is in the loading state, so this reload clears
    // the previous segment's rows instead of leaving them under the new heading.
    tableView()->reloadData();
}

void VLFamilyHomeViewController::startLoading() {
    m_activityView->startAnimating();
}

void VLFamilyHomeViewController::stopLoading() {
    if (m_activityView)
        m_activityView->stopAnimating();
}

// Call it once per request and hand the returned number to applyPage or failPage. Counting up
// makes an earlier request for the same list stale. The table is not reloaded here, so rows
// already drawn are not cleared by this step.
template <class Item> uint32_t VLFamilyHomeViewController::beginPage(PagedList<Item>& list) {
    list.status = Loading;
    startLoading();
    return ++list.generation;
}

// Page 0 or 1 replaces the list, a later one adds to it; a full page offers
// the footer. The counter counts successful loads, empty ones included. A
// page asked before the filter changed, a refresh ran or a newer page was
// asked is dropped: the newer load answers for the list.
template <class Item>
void VLFamilyHomeViewController::applyPage(PagedList<Item>& list, uint32_t asked, int32_t page,
                                           const std::vector<std::shared_ptr<Item>>& items) {
    if (asked != list.generation)
        return;
    list.status = Loaded;
    if (page > 1)
        list.items.insert(list.items.end(), items.begin(), items.end());
    else
        list.items = items;
    // A full page is taken as a sign that more may follow. When the total is an exact multiple of
    // the page size, one further load comes back empty and turns the footer off.
    list.loadMore = items.size() >= static_cast<size_t>(kPageSize);
    setEnableFooterRefresh(list.loadMore);
    // The counter goes up by one whatever page number was asked, so a first load asked as page 0
    // also leaves it at 1 and the footer goes on with page 2.
    ++list.page;
    tableView()->reloadData();
    endPullUpRefresh();
    stopLoading();
}

template <class Item> void VLFamilyHomeViewController::failPage(PagedList<Item>& list, uint32_t asked) {
    if (asked != list.generation)
        return;
    endPullUpRefresh();
    // Items and counter stay as they were. After a failed page 3 the rows of the first two pages
    // show again, and the next pull asks for page 3 once more; the error row appears just when the
    // list is empty.
    list.status = Failed;
    stopLoading();
    tableView()->reloadData();
}

void VLFamilyHomeViewController::loadFamilyMemberDataWithPage(int32_t page) {
    const uint32_t asked = beginPage(m_members);
    // The stamp is taken before the request is sent and travels with both handlers, which also
    // keep the screen alive until the reply.
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyMemeberWithFamilyId(
        m_familyId, page,
        [screen, asked, page](const VLHTTPFamilyModel::Members& members) {
            screen->applyPage(screen->m_members, asked, page, members.userInfo);
        },
        [screen, asked](const NSErrorPtr&) { screen->failPage(screen->m_members, asked); });
}

void VLFamilyHomeViewController::fetchOpusDataWithPage(int32_t page) {
    const uint32_t asked = beginPage(m_works);
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyWorkListWithfid(
        m_familyId, page,
        [screen, asked, page](const std::vector<std::shared_ptr<OpusInfo>>& works) {
            screen->applyPage(screen->m_works, asked, page, works);
        },
        [screen, asked](const NSErrorPtr&) { screen->failPage(screen->m_works, asked); });
}

void VLFamilyHomeViewController::fetchHomeDynamicData(int32_t page) {
    const uint32_t asked = beginPage(m_posts);
    auto screen = self();
    // The filter goes with each page, so pages of different filters must not be joined: a change
    // of m_familyDynamicType has to start again from the first page, as reloadDynamicData does.
    VLHTTPFamilyModel::defaultModel().fetchFamilyHomeDynamicWithFid(
        m_familyId, page, m_familyDynamicType,
        [screen, asked, page](const std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>>& posts) {
            screen->applyPage(screen->m_posts, asked, page, posts);
        },
        [screen, asked](const NSErrorPtr&) { screen->failPage(screen->m_posts, asked); });
}

void VLFamilyHomeViewController::loadFamilyArchievementWithFamilyId(int64_t familyId) {
    startLoading();
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyArchievementWithFamilyId(
        familyId,
        [screen](const nlohmann::json& achievement) {
            screen->m_familyArchievementDic = achievement;
            screen->tableView()->reloadData();
            // Set on success alone, so after a failure the next visit to the segment tries again.
            screen->m_archievement = true;
            screen->stopLoading();
        },
        [screen](const NSErrorPtr&) { screen->stopLoading(); });
}

void VLFamilyHomeViewController::beginToPullUpRefresh() {
    // The next page is the number of successful loads plus one: after one load the counter is 1
    // and page 2 is asked. Achievements and contributions are not paged and do nothing.
    switch (m_seg->selectedSegmentIndex()) {
    case Members:
        loadFamilyMemberDataWithPage(m_members.page + 1);
        break;
    case Works:
        fetchOpusDataWithPage(m_works.page + 1);
        break;
    case Posts:
        fetchHomeDynamicData(m_posts.page + 1);
        break;
    default:
        break;
    }
}

// Rows.

int32_t VLFamilyHomeViewController::shownStatus() const {
    switch (m_seg->selectedSegmentIndex()) {
    case Members:
        return m_members.status;
    case Works:
        return m_works.status;
    case Posts:
        return m_posts.status;
    default:
        // Segments without a paged list count as loaded and, in shownCount, as one row, so they
        // always have their single cell.
        return Loaded;
    }
}

size_t VLFamilyHomeViewController::shownCount() const {
    switch (m_seg->selectedSegmentIndex()) {
    case Members:
        return m_members.items.size();
    case Works:
        return m_works.items.size();
    case Posts:
        return m_posts.items.size();
    default:
        return 1;
    }
}

bool VLFamilyHomeViewController::showsErrorRow() const {
    // The comparison relies on members, works and posts being the first three indices. A failed
    // load and an empty one both lead here; cellForRowAtIndexPath picks the text by the status.
    return m_seg->selectedSegmentIndex() <= Posts && shownStatus() != Loading && shownCount() == 0;
}

long VLFamilyHomeViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section == 0)
        return 1;
    // The table can ask for rows before viewDidLoad has made the segment bar.
    if (!m_seg)
        return 0;
    // While a list loads the section has no rows, so neither old rows nor the error row show when
    // the table reloads.
    if (m_seg->selectedSegmentIndex() <= Posts && shownStatus() == Loading)
        return 0;
    return showsErrorRow() ? 1 : static_cast<long>(shownCount());
}

double VLFamilyHomeViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == 1 ? kBarHeight : 0;
}

std::shared_ptr<UIView> VLFamilyHomeViewController::viewForHeaderInSection(UITableView&, long section) {
    // The same bar is handed out each time, so its selection, counts and shade survive table
    // reloads.
    return section == 1 ? m_seg : nullptr;
}

double VLFamilyHomeViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == 0)
        return kCardHeight;
    // The error row fills the screen below the card and the bar, the same height its view was made
    // with in registerCells. This test comes first because the list behind such a row is empty.
    if (showsErrorRow())
        return screenSize().height - kCardHeight - kBarHeight;
    switch (m_seg->selectedSegmentIndex()) {
    case Members:
        return VLFamilyHomeMemberTableViewCell::kHeight;
    case Works: {
        // A row outside the list gets height 0, so the item below is not read past the end.
        if (path.row < 0 || static_cast<size_t>(path.row) >= m_works.items.size())
            return 0;
        // Work rows are 20 points higher for roles 1 to 3, so a change of role needs the table
        // reload that fetchFamilyInfo does.
        const double extra = isAdminInThisFamily() ? kAdminWorkExtra : 0;
        return VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*m_works.items[path.row]) + extra;
    }
    case Posts:
        return postHeight(path.row);
    case Achievements:
        return VLFamilyArchievementTableViewCell::heightForCell(isLeaderInThisFamily());
    default:
        // The contribution segment is one cell with room for two headings and two rank rows.
        return 2 * VLTableViewCellHeader::heightForHeaderWithStyle(0) +
               2 * VLFamilyRankTableViewCell::heightForStyle(0);
    }
}

std::shared_ptr<UITableViewCell> VLFamilyHomeViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    if (path.section == 0) {
        auto card = std::static_pointer_cast<VLFamilyHomeHeaderViewCell>(
            table.dequeueReusableCellWithIdentifier(kCardId));
        // Before the record arrives the card is shown unfilled, and the edit button is hidden
        // because the role is still 0.
        if (m_familyInfo)
            card->updateCellWithFamily(*m_familyInfo);
        card->setFamilyEditButtonHidden(!isLeaderInThisFamily());
        return card;
    }
    // Has to stay ahead of the switch: with an empty list the table still asks for row 0, and the
    // member and work branches index their lists without a check.
    if (showsErrorRow()) {
        auto cell = table.dequeueReusableCellWithIdentifier(kErrorId);
        if (auto error =
                std::dynamic_pointer_cast<VLErrorView>(cell->contentView()->viewWithTag(kErrorViewTag)))
            error->setTitle(shownStatus() == Failed ? "数据加载失败" : "数据为空");
        return cell;
    }
    switch (m_seg->selectedSegmentIndex()) {
    case Members: {
        auto cell = std::static_pointer_cast<VLFamilyHomeMemberTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kMemberId));
        cell->updateCellWithMember(m_members.items[path.row], static_cast<int32_t>(role()));
        return cell;
    }
    case Works: {
        auto cell = std::static_pointer_cast<VLFamilyHomeOpusTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kOpusId));
        cell->updateCellWithData(m_works.items[path.row]);
        return cell;
    }
    case Posts:
        return postCell(table, path.row);
    case Achievements: {
        auto cell = std::static_pointer_cast<VLFamilyArchievementTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kArchievementId));
        cell->updateCellWithData(m_familyArchievementDic);
        // The amounts are handed over together with the viewer's right to see them, which role 1
        // alone has.
        cell->setQc(m_dividendRemainQc, m_dividendRemainShell, canReadDividendRemaining());
        return cell;
    }
    default: {
        auto cell = table.dequeueReusableCellWithIdentifier(kContributionId);
        // The empty value is deliberate: the cell already holds the family id and takes nothing
        // from this screen's lists.
        if (auto base = std::dynamic_pointer_cast<VLBaseTableViewCell>(cell))
            base->updateCellWithData(std::any());
        return cell;
    }
    }
}

// The table puts rows it brings on screen at the back: the background goes
// behind them again, so the card shows over it.
void VLFamilyHomeViewController::willDisplayCell(UITableView& table, UITableViewCell&, NSIndexPath) {
    if (m_headerBackgroundView)
        table.sendSubviewToBack(m_headerBackgroundView.get());
}

void VLFamilyHomeViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section != 1 || m_seg->selectedSegmentIndex() != Posts)
        return;
    // Tip rows are notices and open no comments; a row that has left the list gives null and is
    // ignored as well.
    auto post = postAt(path.row);
    if (post && !VLFamilyPostTexts::isTipType(post->type))
        commentItemWithIndex(path.row);
}

// Scrolling.

int VLFamilyHomeViewController::barAlphaForOffset(double y) {
    // The shade starts at 0.2 just past 180 and grows by 1/80 per point. At 200 it is (20 / 80 +
    // 0.2) * 255 = 114.75, cut to 114; just below 220 it comes to 178.
    if (y > kShadeStart && y < kShadeEnd)
        return static_cast<int>(std::floor(((y - kShadeStart) / 80 + 0.2) * 255));
    return y >= kShadeEnd ? kBarAlphaPinned : kBarAlphaAtRest;
}

double VLFamilyHomeViewController::backgroundScaleForOffset(double y, double height) {
    // Offsets are negative when the table is pulled down. With a height of 800, a pull to -100
    // gives 1 + 80 / 800 = 1.1; at -20 the scale is exactly 1, so the zoom starts without a jump.
    return y <= kZoomStart ? 1 - (y - kZoomStart) / height : 1;
}

void VLFamilyHomeViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    VLBaseTableViewController::scrollViewDidScroll(scrollView);
    const double y = scrollView.contentOffset().y;
    auto& application = UIApplication::sharedApplication();
    const bool hide = y > kStatusBarLimit;
    // Scrolling reports many offsets; the comparison lets the fade start when the state changes
    // and not at each of them.
    if (application.isStatusBarHidden() != hide)
        application.setStatusBarHidden(hide, UIStatusBarAnimation::Fade);
    changeBgTitleSectionColorViaScrollView(scrollView);
    // Back above the pull the picture returns to its own size, however fast the offset jumped.
    if (m_headerBackgroundView) {
        const double scale = backgroundScaleForOffset(y, screenSize().height);
        m_headerBackgroundView->setTransform(CGAffineTransformMakeScale(scale, scale));
    }
}

void VLFamilyHomeViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {
    VLBaseTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    changeBgTitleSectionColorViaScrollView(scrollView);
}

void VLFamilyHomeViewController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    changeBgTitleSectionColorViaScrollView(scrollView);
}

// Between 180 and 220 the shade follows the offset at once; on either side it
// fades to its resting or pinned shade; exactly at the edges it stays.
void VLFamilyHomeViewController::changeBgTitleSectionColorViaScrollView(UIScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (y > kShadeStart && y < kShadeEnd)
        setBarAlpha(barAlphaForOffset(y), false);
    else if (y < kShadeStart || y > kShadeEnd)
        setBarAlpha(barAlphaForOffset(y), true);
}

void VLFamilyHomeViewController::setBarAlpha(int alpha, bool animated) {
    if (!m_seg)
        return;
    // The animation holds the bar itself, so it needs neither this screen nor m_seg while it runs.
    auto bar = m_seg;
    if (animated)
        UIView::animateWithDuration(kShadeSeconds, [bar, alpha] { bar->setBackgroundColor(shade(alpha)); });
    else
        bar->setBackgroundColor(shade(alpha));
}

// The background follows the card's pages, 40 points further left per page.
void VLFamilyHomeViewController::headerScrollViewDidScroll(UIScrollView& scrollView) {
    // Page 0 gives -40, the left edge set in initHeaderBackgroundImageView, and page 1 gives -80.
    // The picture is 160 points wider than the screen, so it covers the full width down to -160,
    // which is page 3.
    const double left = (-1 - scrollView.contentOffset().x / screenWidth()) * 40;
    auto background = m_headerBackgroundView;
    if (!background)
        return;
    UIView::setAnimationRepeatCount(1);
    // Starting from the current state lets a new offset take over from where the picture is, while
    // the previous second of movement is still running.
    UIView::animateWithDuration(
        1, 0, UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionBeginFromCurrentState,
        [background, left] {
            CGRect frame = background->frame();
            frame.origin.x = left;
            background->setFrame(frame);
        },
        nullptr);
}

void VLFamilyHomeViewController::familyHomeHeaderCellEditBtnClick(VLFamilyHomeHeaderViewCell&) {
    // The editing page is built from the record, so nothing opens before that has been fetched.
    if (!m_familyInfo || !navigationController())
        return;
    navigationController()->pushViewController(std::make_shared<VLFamilyEditingViewController>(m_familyInfo),
                                               true);
}

// Works.

void VLFamilyHomeViewController::opusViewClick(int64_t kid) {
    // The player gets all works loaded so far as its list and starts at the tapped one. Just the
    // ids are filled in. If no work has the tapped id, the index stays 0 and playback starts with
    // the first.
    std::vector<std::shared_ptr<OpusBaseInfo>> opuses;
    long index = 0;
    for (const auto& work : m_works.items) {
        auto opus = std::make_shared<OpusBaseInfo>();
        opus->wid = work->kid;
        if (work->kid == kid)
            index = static_cast<long>(opuses.size());
        opuses.push_back(opus);
    }
    VLUmengManager::setPlayUmengType(8);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(opuses, index);
}

// Serves both the member and work cells and the posts' heads, which come through
// userHeaderClickWithIndex. The page is reached through an interface, and its user is set before
// it is pushed.
void VLFamilyHomeViewController::userHeadClick(int64_t uid) {
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", uid), std::nullopt);
    if (home && navigationController())
        navigationController()->pushViewController(home, true);
}

void VLFamilyHomeViewController::manageButtonClickCell(VLFamilyHomeOpusTableViewCell& cell, int64_t workId) {
    m_recFamilyWorkId = workId;
    // Work id and row are remembered now because the answer to the sheet comes later. A cell that
    // no longer belongs to the table gives -1, which recommendationDone recognises and skips.
    const auto path = tableView()->indexPathForCell(&cell);
    m_recWorkCellIndex = path ? path->row : -1;
    m_sheet =
        std::make_shared<UIActionSheet>("作品推荐", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{"将此作品推荐给祖沃小编"});
    // The sheets share one delegate method, and the tag is what tells them apart there.
    m_sheet->setTag(kRecommendSheetTag);
    m_sheet->showInView(view());
}

void VLFamilyHomeViewController::rectFamilyWorkWithWid(int64_t wid) {
    // Second step of a recommendation: the sheet chose the work, this prompt asks for
    // confirmation, and recommendationDone marks the row after the reply. The handlers keep the
    // screen alive that long.
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert(
        "家族长可以将本家族优秀的作品推荐给祖沃小编，此作品将在澜韵首页展示，请确保该作品的质量",
        [screen, wid](long index) {
            if (index != 1)
                return;
            VLAlertView::showLoadingHUD("正在加载...");
            VLHTTPFamilyModel::defaultModel().fetchRecFamilyWorkWithFid(
                screen->m_familyId, wid,
                [screen](const std::optional<nlohmann::json>&) { screen->recommendationDone(); },
                [](const NSErrorPtr&) {});
        });
}

// The row remembered when the sheet was offered is marked only while it is
// still inside the list; the success is told either way.
void VLFamilyHomeViewController::recommendationDone() {
    if (m_recWorkCellIndex >= 0 && static_cast<size_t>(m_recWorkCellIndex) < m_works.items.size()) {
        m_works.items[m_recWorkCellIndex]->status = 1;
        // Row numbers in section 1 belong to the segment on show, so the row is redrawn just while
        // that is works; otherwise the mark shows when the segment is next drawn.
        if (m_seg->selectedSegmentIndex() == Works)
            tableView()->reloadRowsAtIndexPaths({NSIndexPath{1, m_recWorkCellIndex}},
                                                UITableViewRowAnimation::Fade);
    }
    VLAlertView::dismiss();
    VLAlertView::showSuccessHUD("推荐作品成功");
}

void VLFamilyHomeViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    // Cancelling, or closing the sheet without a choice, changes nothing.
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0)
        return;
    // For the filter sheet the type is the button's distance from the first choice. If that has
    // index 1, a tap on index 3 gives type 2, the works.
    if (sheet.tag() == kManageSheetTag)
        manageSheetClicked(sheet.buttonTitleAtIndex(buttonIndex));
    else if (sheet.tag() == kRecommendSheetTag)
        rectFamilyWorkWithWid(m_recFamilyWorkId);
    else if (sheet.tag() == kFilterSheetTag)
        reloadDynamicData(static_cast<int32_t>(buttonIndex - sheet.firstOtherButtonIndex()));
}

// Posts.

void VLFamilyHomeViewController::familyFilterButtonClick() {
    if (m_seg->selectedSegmentIndex() != Posts)
        return;
    // The choices stand in the order of the filter types 0 to 3, since the position of the tapped
    // one becomes the type.
    m_sheet = std::make_shared<UIActionSheet>(
        "动态筛选", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "",
        std::vector<std::string>{"查看全部", "只看帖子", "只看作品", "只看动向"});
    m_sheet->setTag(kFilterSheetTag);
    m_sheet->showInView(view());
}

void VLFamilyHomeViewController::reloadDynamicData(int32_t type) {
    // Choosing the current filter again loads nothing, and the range check keeps the index inside
    // kFilterLabels.
    if (type == m_familyDynamicType || type < 0 || type > 3)
        return;
    m_familyDynamicType = type;
    // The bar names the active filter in a label found by its tag; without that label the filter
    // still applies.
    if (auto label =
            std::dynamic_pointer_cast<UILabel>(m_seg->viewWithTag(VLSegmentedControl::kArrowLabelTag)))
        label->setText(kFilterLabels[type]);
    reloadFirstPostPage();
}

void VLFamilyHomeViewController::reloadFirstPostPage() {
    // The counter must go back to 0 before the load, because applyPage counts up from it. The old
    // posts stay in the list until the reply replaces them.
    m_posts.page = 0;
    fetchHomeDynamicData(0);
}

void VLFamilyHomeViewController::postMessageSuccess() {
    // With the counter at 0 the click handler below asks for page 1 although posts were loaded
    // before; otherwise it would show the old list without the new post.
    m_posts.page = 0;
    segmentedControlClick(*m_seg, Posts);
}

std::shared_ptr<VLFamilyHomeDynamicInfo> VLFamilyHomeViewController::postAt(int64_t index) const {
    // Guards the post methods against row numbers from cells that were drawn before the list was
    // reloaded or shortened; the callers treat null as nothing to do.
    if (index < 0 || static_cast<size_t>(index) >= m_posts.items.size())
        return nullptr;
    return m_posts.items[static_cast<size_t>(index)];
}

double VLFamilyHomeViewController::postHeight(int64_t index) const {
    auto post = postAt(index);
    return post ? VLFamilyPostTexts::rowHeight(*post) : 0;
}

std::shared_ptr<UITableViewCell> VLFamilyHomeViewController::postCell(UITableView& table, int64_t index) {
    auto post = postAt(index);
    const bool tip = post && VLFamilyPostTexts::isTipType(post->type);
    // A row without a post takes the ordinary post cell, and updateDynamicDataWithCell then leaves
    // it as it is.
    const char* identifier = tip ? kTipId : kPostId;
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    updateDynamicDataWithCell(*cell, index);
    return cell;
}

void VLFamilyHomeViewController::updateDynamicDataWithCell(UITableViewCell& cell, int64_t index) {
    auto post = postAt(index);
    if (!post)
        return;
    // The class of the cell decides how it is filled. postCell chose it by the post's type, so the
    // two agree; tip cells get no row number or delegate.
    if (auto tip = dynamic_cast<VLFamilyHomeDynamicTipMessageCell*>(&cell)) {
        VLFamilyPostTexts::fillTip(*tip, *post, VLFamilyInfo::getFamilyLevelImageNameWithLevel(post->level));
        return;
    }
    auto row = dynamic_cast<VLFamilyHomeDynamicTableViewCell*>(&cell);
    if (!row)
        return;
    auto& login = LoginManager::defaultManager();
    // The login keeps the user id as text, so it is converted for the comparison. Logged out, no
    // post counts as the viewer's own.
    const bool mine = login.isLogin() && post->uid == std::atoll(login.getUID().c_str());
    row->updateCellWithDynamicInfo(*post, VLFamilyPostTexts::kShareTitle, mine, isAdminInThisFamily());
    // The cell reports taps by this row number, so it has to be filled again whenever posts above
    // it are added or removed.
    row->setRowIndex(index, std::static_pointer_cast<VLFamilyHomeDynamicTableViewCellDelegate>(self()));
}

void VLFamilyHomeViewController::pushOnRoot(const std::shared_ptr<UIViewController>& screen) {
    // Uses the application's root navigation and not the screen's own as pushOnOwn does; if either
    // pointer is null, nothing happens.
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void VLFamilyHomeViewController::commentItemWithIndex(int64_t index) {
    auto post = postAt(index);
    if (!post)
        return;
    // The last flag is wider than the one before it: a role of 4 gives false for the office and
    // true for a role above 0.
    pushOnRoot(
        std::make_shared<VLFamilyHomeDynamicCommentViewController>(post, isAdminInThisFamily(), role() > 0));
}

void VLFamilyHomeViewController::selectOpusWithIndex(int64_t index) {
    auto post = postAt(index);
    if (!post)
        return;
    VLUmengManager::setPlayUmengType(8);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithWid(platform::FormatString("%ld", post->wid));
}

void VLFamilyHomeViewController::userHeaderClickWithIndex(int64_t index) {
    if (auto post = postAt(index))
        userHeadClick(post->uid);
}

void VLFamilyHomeViewController::deleteItemWithIndex(int64_t index) {
    auto asked = postAt(index);
    if (!asked)
        return;
    // The confirmation is about the post the row showed when asked; a list
    // reloaded meanwhile may hold another one at that row.
    const int64_t did = asked->did;
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert("是否确认删除该动态", [screen, did](long button) {
        // The list is searched when the answer comes, so a post that vanished while the prompt was
        // open sends no request.
        const auto& items = screen->m_posts.items;
        const bool listed =
            std::any_of(items.begin(), items.end(), [did](const auto& post) { return post->did == did; });
        if (button != 1 || !listed)
            return;
        VLAlertView::showLoadingHUD("删除中");
        VLHTTPFamilyModel::defaultModel().deleteFamilyHomeDynamicWithdid(
            did,
            [screen, did](const std::optional<nlohmann::json>&) {
                VLAlertView::showSuccessHUD("删除成功");
                screen->removePost(did);
            },
            [](const NSErrorPtr&) {});
    });
}

// The list may have been reloaded or shortened while the delete ran: the
// post goes by its id, and nothing goes when it has left the list. The last
// post gives way to the single empty row, so that case reloads plainly.
void VLFamilyHomeViewController::removePost(int64_t did) {
    auto& items = m_posts.items;
    auto found =
        std::find_if(items.begin(), items.end(), [did](const auto& post) { return post->did == did; });
    if (found == items.end())
        return;
    const long row = static_cast<long>(found - items.begin());
    // The item leaves the list before the table is told, because the table counts the rows again
    // during the deletion and expects one fewer.
    items.erase(found);
    if (!items.empty() && m_seg->selectedSegmentIndex() == Posts)
        tableView()->deleteRowsAtIndexPaths({NSIndexPath{1, row}}, UITableViewRowAnimation::Fade);
    // The posts below have moved up by one, so their cells need new row numbers: after row 2 goes,
    // the former row 3 must report as 2. It also brings up the error row when the last post has
    // gone.
    tableView()->reloadData();
}

void VLFamilyHomeViewController::showTopWithIndex(int64_t index) {
    auto post = postAt(index);
    if (!post)
        return;
    // State and id are taken when the prompt opens, so the question, the progress text and the
    // request agree even if the list is reloaded before the answer.
    const bool pinned = post->istop;
    const int64_t did = post->did;
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert(
        pinned ? "是否取消该动态置顶状态" : "是否置顶该动态", [screen, pinned, did](long button) {
            if (button != 1)
                return;
            VLAlertView::showLoadingHUD(pinned ? "取消置顶中" : "置顶中");
            // Both directions share this ending. The posts are asked again from the first page,
            // since the list is not reordered here.
            auto done = [screen, pinned](const std::optional<nlohmann::json>&) {
                VLAlertView::showSuccessHUD(pinned ? "取消置顶成功" : "置顶成功");
                screen->reloadFirstPostPage();
            };
            auto& model = VLHTTPFamilyModel::defaultModel();
            // Pinning has its own error handler because code 403 is told to the viewer as too many
            // pinned posts; taking a pin away has no such case.
            if (pinned)
                model.cancelTopFamilyHomeDynamicWithdid(did, done, [](const NSErrorPtr&) {});
            else
                model.markTopFamilyHomeDynamicWithdid(did, done, [](const NSErrorPtr& error) {
                    if (error && error->code == 403)
                        VLAlertView::shareAlertView().showTipAlert("置顶消息超过3条，请先取消其他置顶");
                });
        });
}

void VLFamilyHomeViewController::editDynamicButton() {
    // Called from the bottom bar's post button. The new page gets the family id alone, and the
    // list here reloads when postMessageSuccess hears of a finished post.
    pushOnRoot(std::make_shared<VLFamilyHomePostDynamicViewController>(m_familyId));
}
