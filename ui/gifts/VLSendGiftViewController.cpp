/*
 * Runs a gift panel whose tabs share one table: gifts to send and, outside live rooms, a work's
 * fan ranking and the gifts it has received. The selected segment decides what the table callbacks
 * answer; choosing a tab sets the layout and starts a fetch, and the reply stores its list and
 * reloads the table. Adding the view to a host fetches the gifts if none are held, and taking it
 * away closes the detail bar and forgets the receiver. The coin balance arrives through an
 * observer on the login record. Network replies hold the panel weakly and do nothing once it is
 * gone.
 */
#include "ui/gifts/VLSendGiftViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/gifts/VLFansContributeTableViewCell.h"
#include "ui/gifts/VLGiftTableViewCell.h"
#include "ui/gifts/VLGiftViewItem.h"
#include "ui/gifts/VLSendGiftHeadView.h"

#include <cmath>
#include <functional>

namespace {

// Sent and received rows share a cell class but not an identifier, because only the sending cells
// get a tap handler; a shared pool would mix them up.
constexpr const char* kSendGiftCellId = "sSendGiftCellIdentifier";
constexpr const char* kFansGiftCellId = "sFansGiftCellIdentifier";
constexpr const char* kReceiveGiftCellId = "sReceiveGiftCellIdentifier";
const UIColor kPanelRed = HexColor(0xE13138);

// The tab last chosen on any panel of this run; a change of it reloads the table at once.
long s_lastTabIndex = -1;

// The panel's view tells the panel when a host adds it or takes it away.
class PanelView : public UIView {
public:
    explicit PanelView(std::function<void(bool inHost)> moved) : m_moved(std::move(moved)) {}
    void didMoveToSuperview() override {
        UIView::didMoveToSuperview();
        if (m_moved)
            m_moved(superview() != nullptr);
    }

private:
    std::function<void(bool)> m_moved;
};

} // namespace

// The coins are seeded from the login record, so the price check has a figure before the observer
// first reports.
VLSendGiftViewController::VLSendGiftViewController(uint64_t giftType)
    : m_giftType(giftType), m_remainQCCount(LoginManager::defaultManager().getQCCount()),
      m_pickerDataSource({"1", "3", "9", "19", "39", "99", "199", "365", "999", "1314"}) {}

// The observer's callback captures this bare, so it must be gone before the panel is. The flag
// skips a panel whose view was never loaded, which registered nothing.
VLSendGiftViewController::~VLSendGiftViewController() {
    if (m_observingBalance)
        LoginManager::defaultManager().removeQCChangedObserver(this);
}

// Works only once a shared_ptr owns the panel, so it must not be called from the constructor or
// destructor. The cast is needed because shared_from_this gives a base class pointer.
std::shared_ptr<VLSendGiftViewController> VLSendGiftViewController::self() {
    return std::dynamic_pointer_cast<VLSendGiftViewController>(shared_from_this());
}

// A host that just adds or removes the view reaches the panel this way, without any appear or
// disappear call.
void VLSendGiftViewController::loadView() {
    setView(std::make_shared<PanelView>([this](bool inHost) {
        if (inHost)
            fetchGiftListIfNil();
        else
            viewLeftHost();
    }));
}

// The panel is a square as wide as the screen, standing on its bottom edge: 400 by 800 gives a
// frame at (0, 400), 400 each way. The bar comes before observeBalance, whose callback writes to
// its label, and the table before the fetch, whose reply reloads it.
void VLSendGiftViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const CGSize screen = screenSize();
    const double width = screen.width;
    view()->setFrame(CGRectMake(0, screen.height - width, width, width));
    view()->setBackgroundColor(UIColor::whiteColor());
    buildTable(width);
    buildBottomBar(width);
    buildTabs(width);
    observeBalance();
    fetchGiftList();
}

void VLSendGiftViewController::buildTable(double width) {
    m_tableView = std::make_shared<UITableView>(CGRectMake(0, kTabsHeight, width, width - 84));
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Held weakly, since the panel owns the table and the table keeps this factory; a strong
    // pointer would close a cycle.
    std::weak_ptr<VLSendGiftViewController> weak = self();
    m_tableView->registerClass(kSendGiftCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLGiftTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        // One handler serves all the tiles of a cell; the tapped tile arrives as the argument and
        // its tag tells which gift it is.
        cell->addTarget(cell.get(), [weak](UIControl& tile, UIEvent*) {
            if (auto panel = weak.lock())
                panel->giftClickEvent(tile);
        });
        return cell;
    });
    m_tableView->registerClass(kReceiveGiftCellId, [](const std::string& identifier) {
        return std::make_shared<VLGiftTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    m_tableView->registerClass(kFansGiftCellId, [](const std::string& identifier) {
        auto cell =
            std::make_shared<VLFansContributeTableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    view()->addSubview(m_tableView);
}

void VLSendGiftViewController::buildBottomBar(double width) {
    // Positions here are the panel's own, and the panel is as high as it is wide, so width marks
    // its bottom edge.
    m_bottomView = std::make_shared<UIView>(CGRectMake(0, width - kBottomBarHeight, width, kBottomBarHeight));
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, width, 2));
    line->setBackgroundColor(kPanelRed);
    m_bottomView->addSubview(line);
    auto title = std::make_shared<UILabel>(CGRectMake(0, 0, 140, kBottomBarHeight));
    title->setText("当前账户金币为 ");
    title->setTextAlignment(NSTextAlignment::Right);
    title->setFont(UIFont::systemFontOfSize(14));
    m_bottomView->addSubview(title);
    m_balanceLabel = std::make_shared<UILabel>(CGRectMake(150, 0, 100, kBottomBarHeight));
    m_balanceLabel->setTextAlignment(NSTextAlignment::Left);
    m_balanceLabel->setTextColor(UIColor::redColor());
    m_balanceLabel->setFont(UIFont::systemFontOfSize(14));
    m_balanceLabel->setText("0");
    m_bottomView->addSubview(m_balanceLabel);
    m_rechargeButton =
        std::make_shared<UIButton>(CGRectMake(width - 65, (kBottomBarHeight - 30) / 2, 60, 30));
    m_rechargeButton->setTitle("充值", UIControlStateNormal);
    m_rechargeButton->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    m_rechargeButton->layer()->setCornerRadius(15);
    m_rechargeButton->layer()->setBorderWidth(1);
    m_rechargeButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_rechargeButton->addTarget(
        this, [this](UIControl&, UIEvent*) { rechargeBtnClick(); }, UIControlEventTouchUpInside);
    m_bottomView->addSubview(m_rechargeButton);
    view()->addSubview(m_bottomView);
}

void VLSendGiftViewController::buildTabs(double width) {
    // The live room has the sending tab alone. Elsewhere the order of the titles must agree with
    // kSendTab, kFansTab and kReceivedTab, because the selected index is compared with them.
    const std::vector<std::string> titles =
        m_giftType == VLSendGiftTypeLiveRoom ? std::vector<std::string>{"送礼物"}
                                             : std::vector<std::string>{"送礼物", "粉丝贡献榜", "收到的礼物"};
    m_segmentedCtrl = std::make_shared<UISegmentedControl>(titles);
    m_segmentedCtrl->setFrame(CGRectMake(0, 0, width, kTabsHeight));
    m_segmentedCtrl->setMultipleTouchEnabled(false);
    m_segmentedCtrl->setTintColor(UIColor::clearColor());
    m_segmentedCtrl->setBackgroundColor(UIColor::clearColor());
    m_segmentedCtrl->setTitleTextAttributes(UIFont::systemFontOfSize(13), VLColorConfig::colorWithFont(),
                                            UIControlStateNormal);
    m_segmentedCtrl->setTitleTextAttributes(UIFont::systemFontOfSize(13), UIColor::whiteColor(),
                                            UIControlStateHighlighted);
    m_segmentedCtrl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentedCtrlClickEvent(); }, UIControlEventValueChanged);
    m_segmentedCtrl->setSelectedSegmentIndex(kSendTab);
    view()->addSubview(m_segmentedCtrl);

    // The marker is one tab wide, 133.3 of 400 with three tabs, and is hidden when there is just
    // one tab to mark.
    m_segmentedSelectItemBGView =
        std::make_shared<UIView>(CGRectMake(0, 37, width / static_cast<double>(titles.size()), 2));
    m_segmentedSelectItemBGView->setBackgroundColor(kPanelRed);
    m_segmentedSelectItemBGView->setHidden(m_giftType == VLSendGiftTypeLiveRoom);
    view()->addSubview(m_segmentedSelectItemBGView);
    auto line = std::make_shared<UIView>(CGRectMake(0, 39, width, 1));
    line->setBackgroundColor(kPanelRed);
    view()->addSubview(line);
}

void VLSendGiftViewController::observeBalance() {
    auto& login = LoginManager::defaultManager();
    login.fetchRemainQCValue();
    // From the first report on, number and label change together, so the price check in
    // sendGiftBtnClick uses the figure the user sees.
    login.addQCChangedObserver(this, [this](int64_t, int64_t coins) {
        m_remainQCCount = coins;
        m_balanceLabel->setText(platform::FormatString("%ld", static_cast<long>(coins)));
    });
    m_observingBalance = true;
}

void VLSendGiftViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    fetchGiftListIfNil();
}

void VLSendGiftViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // The bar, the dimming layer and the picker lie on the key window and not in this view, so
    // they would stay over the next screen.
    hideGiftDetailView();
}

// A host reuses the panel and tells it the receiver before each showing; a
// showing it tells nothing must not reach whoever received the last time.
void VLSendGiftViewController::viewLeftHost() {
    hideGiftDetailView();
    m_toUserID.clear();
    m_workID.clear();
    m_roomID.clear();
}

// On another tab nothing is needed, since choosing the fans tab fetches the ranking anyway.
void VLSendGiftViewController::reloadFansList() {
    if (selectedTab() == kFansTab)
        fetchWorkFansRankingList();
}

// Before buildTabs has run the table callbacks may already ask, and get the sending tab.
long VLSendGiftViewController::selectedTab() const {
    return m_segmentedCtrl ? m_segmentedCtrl->selectedSegmentIndex() : kSendTab;
}

void VLSendGiftViewController::fetchGiftList() {
    std::weak_ptr<VLSendGiftViewController> weak = self();
    // Keeps fetchGiftListIfNil from starting a second request. The reply lowers it before looking
    // at the result, so a failed fetch can be tried again at the next showing.
    m_fetchingGiftList = true;
    VLGiftManager::defaultManager().fetchGiftListWithType(
        m_giftType, [weak](std::optional<VLGiftManager::GiftList> list, const NSErrorPtr&) {
            auto panel = weak.lock();
            if (!panel)
                return;
            panel->m_fetchingGiftList = false;
            if (!list) {
                VLLOG("获取礼物列表失败!");
                return;
            }
            panel->m_giftInfoList = std::move(*list);
            panel->m_tableView->reloadData();
        });
}

// An empty list counts as not loaded, so after a failure, or a reply without gifts, the next
// showing or choice of the sending tab asks again.
void VLSendGiftViewController::fetchGiftListIfNil() {
    // The view's first showing follows its loading, whose fetch may still be under way.
    if (m_giftInfoList.empty() && isViewLoaded() && !m_fetchingGiftList)
        fetchGiftList();
}

// Choosing the received tab calls this every time, so the list is asked for anew with the ids held
// at that moment.
void VLSendGiftViewController::fetchReceiveGiftList() {
    std::weak_ptr<VLSendGiftViewController> weak = self();
    VLGiftManager::defaultManager().fetchReceiveReceiveGiftListWithUrl(
        VLUrlUtilFactory::defaultGiftUrlUtil().buildGetWorkReceiveGiftListURLString(m_toUserID, m_workID),
        [weak](std::optional<VLGiftManager::ReceiveGiftList> list, const NSErrorPtr&) {
            auto panel = weak.lock();
            if (!panel)
                return;
            if (!list) {
                VLLOG("获取用户作品收到的礼物列表失败!");
                return;
            }
            panel->m_receiveGiftInfoList = std::move(*list);
            panel->m_tableView->reloadData();
        });
}

void VLSendGiftViewController::fetchWorkFansRankingList() {
    std::weak_ptr<VLSendGiftViewController> weak = self();
    // The viewer's uid goes along with the work's id, and the reply brings the ranking under "ph"
    // and the viewer's own entry under "myph".
    const std::string url = VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildGetWorkFansRankingURLString(
        LoginManager::defaultManager().getUID(), platform::Readings::integerValue(m_workID), 0, 100);
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, 0,
        [weak](const std::optional<nlohmann::json>& reply) {
            auto panel = weak.lock();
            if (!panel)
                return;
            const auto& message = reply ? ModelReader::dictionary(*reply, "msg") : ModelReader::emptyObject();
            const auto& ranking = ModelReader::list(message, "ph");
            panel->m_workFansRankingInfoList.assign(ranking.begin(), ranking.end());
            panel->m_myphDictionary = ModelReader::dictionary(message, "myph");
            panel->m_tableView->reloadData();
        },
        [weak](const NSErrorPtr&) {
            auto panel = weak.lock();
            if (!panel)
                return;
            VLLOG("获取用户作品粉丝贡献榜错误!");
            // A failed fetch empties both, so no other work's ranking stays on show, and the
            // header, finding no uid, falls back to −1 for the spending.
            panel->m_workFansRankingInfoList.clear();
            panel->m_myphDictionary = nlohmann::json::object();
            panel->m_tableView->reloadData();
        });
}

// Each tab sets its layout first and then starts its fetch, so rows already held can show while
// the reply is on its way.
void VLSendGiftViewController::segmentedCtrlClickEvent() {
    const long index = selectedTab();
    const double width = screenSize().width;
    const double tabWidth = width / static_cast<double>(m_segmentedCtrl->numberOfSegments());
    UIView::animateWithDuration(0.5, [this, index, tabWidth] {
        CGRect frame = m_segmentedSelectItemBGView->frame();
        frame.origin.x = static_cast<double>(index) * tabWidth;
        m_segmentedSelectItemBGView->setFrame(frame);
    });
    switch (index) {
    case kSendTab:
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        showSendGiftView();
        fetchGiftListIfNil();
        break;
    case kFansTab:
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
        showFansView();
        fetchWorkFansRankingList();
        break;
    case kReceivedTab:
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        showReceiveGiftView();
        fetchReceiveGiftList();
        break;
    default:
        break;
    }
    if (index != s_lastTabIndex)
        m_tableView->reloadData();
    s_lastTabIndex = index;
}

void VLSendGiftViewController::layoutTable(double height, bool bottomBarShown) {
    m_tableView->setFrame(CGRectMake(0, kTabsHeight, screenSize().width, height));
    m_bottomView->setHidden(!bottomBarShown);
}

void VLSendGiftViewController::showSendGiftView() {
    layoutTable(screenSize().width - 84, true);
}

void VLSendGiftViewController::showFansView() {
    layoutTable(screenSize().width - 84, true);
}

// Nothing is sent from this tab, so the bar is hidden and the table takes its room: at a width of
// 400 it is 360 high, against 316 on the other two.
void VLSendGiftViewController::showReceiveGiftView() {
    layoutTable(screenSize().width - 40, false);
}

long VLSendGiftViewController::numberOfRowsInSection(UITableView&, long) {
    // Rounds up, so a part-filled last row counts: at four tiles a row, 9 gifts give (9 + 3) / 4 =
    // 3 rows.
    auto rowsOfTiles = [](size_t count) {
        return static_cast<long>((count + VLGiftTableViewCell::kTilesPerRow - 1) /
                                 VLGiftTableViewCell::kTilesPerRow);
    };
    switch (selectedTab()) {
    case kFansTab:
        return static_cast<long>(m_workFansRankingInfoList.size());
    case kReceivedTab:
        return rowsOfTiles(m_receiveGiftInfoList.size());
    default:
        return rowsOfTiles(m_giftInfoList.size());
    }
}

std::shared_ptr<UITableViewCell> VLSendGiftViewController::giftRowCell(UITableView& table, long row,
                                                                       bool received) {
    auto cell = std::static_pointer_cast<VLGiftTableViewCell>(
        table.dequeueReusableCellWithIdentifier(received ? kReceiveGiftCellId : kSendGiftCellId));
    // Every slot is written, those past the end of the list with null, because a reused cell still
    // carries the gifts of its former row.
    for (long slot = 0; slot < VLGiftTableViewCell::kTilesPerRow; ++slot) {
        const size_t index = static_cast<size_t>(row * VLGiftTableViewCell::kTilesPerRow + slot);
        if (received) {
            cell->updateContentWithReceiveGiftInfo(
                index < m_receiveGiftInfoList.size() ? m_receiveGiftInfoList[index] : nullptr, slot);
        } else {
            cell->updateContentWithInfo(index < m_giftInfoList.size() ? m_giftInfoList[index] : nullptr,
                                        slot);
            // giftClickEvent takes this tag as the index into m_giftInfoList: at four tiles a row,
            // slot 1 of row 2 is gift 9.
            cell->setGiftItemTag(static_cast<long>(index), slot);
        }
    }
    return cell;
}

std::shared_ptr<UITableViewCell> VLSendGiftViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                 NSIndexPath path) {
    switch (selectedTab()) {
    case kFansTab: {
        auto cell = std::static_pointer_cast<VLFansContributeTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kFansGiftCellId));
        if (path.row >= 0 && path.row < static_cast<long>(m_workFansRankingInfoList.size()))
            cell->updateTableViewCellWithFansDictionary(
                m_workFansRankingInfoList[static_cast<size_t>(path.row)]);
        return cell;
    }
    case kReceivedTab:
        return giftRowCell(table, path.row, true);
    default:
        return giftRowCell(table, path.row, false);
    }
}

double VLSendGiftViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    if (selectedTab() == kFansTab)
        return VLFansContributeTableViewCell::kHeight;
    return std::floor(VLGiftTableViewCell::tileSide(screenSize().width) + 40);
}

double VLSendGiftViewController::heightForHeaderInSection(UITableView&, long) {
    return selectedTab() == kFansTab ? VLSendGiftHeadView::kHeight : 0;
}

std::shared_ptr<UIView> VLSendGiftViewController::viewForHeaderInSection(UITableView&, long) {
    if (selectedTab() != kFansTab)
        return nullptr;
    // Built on the first request and kept; each later request only refreshes it from the latest
    // own entry and ranking.
    if (!m_headBackView)
        m_headBackView = std::make_shared<VLSendGiftHeadView>(
            CGRectMake(0, 0, screenSize().width, VLSendGiftHeadView::kHeight));
    m_headBackView->updateHeadData(m_myphDictionary,
                                   ownCostInRanking(m_workFansRankingInfoList, m_myphDictionary));
    return m_headBackView;
}

// The viewer's spending is looked up in the ranking by uid, and the first match wins; −1 means
// that the viewer has no uid or is not listed.
int64_t VLSendGiftViewController::ownCostInRanking(const std::vector<nlohmann::json>& ranking,
                                                   const nlohmann::json& own) {
    const auto ownUid = ModelReader::text(own, "uid");
    // Without this check a missing own uid would equal an entry that also lacks one, as two empty
    // optionals compare equal, and a stranger's cost would be shown.
    if (!ownUid || ownUid->empty())
        return -1;
    for (const auto& entry : ranking)
        if (ModelReader::text(entry, "uid") == ownUid)
            return ModelReader::integer(entry, "cost");
    return -1;
}

void VLSendGiftViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    switch (selectedTab()) {
    case kFansTab: {
        if (path.row < 0 || path.row >= static_cast<long>(m_workFansRankingInfoList.size()))
            return;
        const auto& fan = m_workFansRankingInfoList[static_cast<size_t>(path.row)];
        // The uid is read as a number and passed on as text; a name that cannot be read becomes an
        // empty string.
        if (auto delegate = m_delegate.lock())
            delegate->didSelectFansWithUID(
                platform::FormatString("%ld", static_cast<long>(ModelReader::integer(fan, "uid"))),
                ModelReader::decoded(fan, "USER_NAME").value_or(""));
        break;
    }
    case kSendTab:
        if (m_bShowGiftDetailView)
            hideGiftDetailView();
        break;
    default:
        break;
    }
}
