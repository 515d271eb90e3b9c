/*
 * Lets the user find people to follow: a batch of suggested users at first, search results while
 * m_isSearching is set. Both lists are kept side by side, and the table methods read the current
 * one through shownArray, so a change of mode needs only the flag and a reload. A search without
 * results falls back to a new suggested batch. Requests hold the screen weakly and hand their
 * answers to it only if it still exists. Beside this, a menu of five channels sends an invitation
 * link that carries the user's uid and the chosen channel.
 */
#include "ui/square/VLSearchUserViewController.h"

#include "app/VLShellNotifications.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/base64/VLBase64.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/UISearchBar+Extended.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/square/VLSearchUserTableViewCell.h"

namespace {

// Two buttons and the gap make 120 + 40 + 120 = 280, the width that initHeaderViews centres.
constexpr double kHeaderButtonWidth = 120;
constexpr double kHeaderButtonHeight = 40;
constexpr double kHeaderButtonTop = 25;
constexpr double kHeaderButtonGap = 40;
// A web page, as the share front names its content types.
constexpr int kShareWebPage = 2;

// Shared by the suggested and the search answers. It keeps the order of the list and skips entries
// that are not objects; a missing reply gives no users.
std::vector<std::shared_ptr<UserInfo>> usersOf(const std::optional<nlohmann::json>& reply) {
    std::vector<std::shared_ptr<UserInfo>> users;
    if (!reply)
        return users;
    for (const auto& entry : platform::Json::getArray(*reply, "list"))
        if (entry.is_object())
            users.push_back(UserInfo::parseWithSearchDictionary(entry));
    return users;
}

// May return null, so each share method checks it before building a link.
std::shared_ptr<IShareManager> shareManager() {
    return VLNeighbours::shared().shareManager();
}

} // namespace

const std::vector<VLSearchUserViewController::InviteChannel>& VLSearchUserViewController::inviteChannels() {
    // The order is a contract: rightBtnClick fills the sheet in this order, and the share methods
    // pick their source by fixed index, 0 and 1 for WeChat, 2 and 3 for QQ, 4 for Weibo. Moving an
    // entry means changing those indexes too.
    static const std::vector<InviteChannel> kChannels = {
        {"微信好友", "weixinShare", "WXSceneSession"},
        {"微信朋友圈", "weixinFriendsShare", "WXSceneTimeline"},
        {"QQ好友", "qqFriend", "qq"},
        {"QQ空间", "qqZone", "qqzone"},
        {"新浪微博", "sinaShare", "sinaweibo"}};
    return kChannels;
}

VLSearchUserViewController::VLSearchUserViewController() = default;

VLSearchUserViewController::~VLSearchUserViewController() {
    // The observer is registered under this raw pointer in viewDidLoad, so it must not outlive the
    // screen.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::weak_ptr<VLSearchUserViewController> VLSearchUserViewController::weakSelf() {
    // Works only once a shared_ptr owns the screen, so it cannot be called from the constructor;
    // the setup that needs it waits for viewDidLoad.
    return std::static_pointer_cast<VLSearchUserViewController>(shared_from_this());
}

void VLSearchUserViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("添加好友");
    if (VLConfig::isShareEnabled())
        addRightBtn(kInviteTitle, "");
    // The order matters: the table is placed by the search bar's final height, and the error view
    // takes over the table's frame.
    initSearchBar();
    initTableView();
    m_errorView = std::make_shared<VLErrorView>(tableView()->frame(), kNotFoundText);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
    getHotUserWithLoading(true);
    auto self = weakSelf();
    // Logging in or out fetches the suggestions again. The screen is captured weakly, so the
    // registration does not keep it alive.
    NSNotificationCenter::defaultCenter().addObserver(this, VLShellNotifications::kLoginStateChanged,
                                                      [self](const NSNotification&) {
                                                          if (auto screen = self.lock())
                                                              screen->getHotUserWithLoading(true);
                                                      });
}

void VLSearchUserViewController::viewWillDisappear(bool animated) {
    VLBaseTableViewController::viewWillDisappear(animated);
    // The loading display is shared and not part of this view, so without this it could stay over
    // the next screen.
    VLAlertView::dismiss();
}

void VLSearchUserViewController::initSearchBar() {
    m_searchBar =
        std::make_shared<UISearchBar>(CGRectMake(0, kNavBarHeight, screenSize().width, kSearchBarHeight));
    // May change the height given above; initTableView therefore reads it back from the frame
    // instead of using the constant.
    m_searchBar->sizeToFit();
    m_searchBar->setBarTintColor(VLColorConfig::colorWithSearchBarTintColor());
    m_searchBar->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_searchBar->setPlaceholder("祖沃账号/祖沃昵称");
    m_searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(weakSelf().lock()));
    view()->addSubview(m_searchBar);
}

void VLSearchUserViewController::initTableView() {
    const CGSize screen = screenSize();
    const double barHeight = m_searchBar->frame().size.height;
    auto table = tableView();
    // The table fills the space between the search bar and the bottom bar.
    table->setFrame(CGRectMake(0, kNavBarHeight + barHeight, screen.width,
                               screen.height - kNavBarHeight - barHeight - kBottomBarHeight));
    table->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
}

// Hot users and following them.

void VLSearchUserViewController::getHotUserWithLoading(bool loading) {
    // Callers pass false when a message is already on display: a loading display would replace it,
    // and the dismissal in showHotUsers would cut it short.
    if (loading)
        VLAlertView::showLoadingHUD("正在加载...");
    auto self = weakSelf();
    VLHTTPFactory::defaultUserModel().fetchHotUser(
        [self, loading](const std::optional<nlohmann::json>& reply) {
            if (auto screen = self.lock())
                screen->showHotUsers(reply, loading);
        },
        [](const NSErrorPtr&) {});
}

void VLSearchUserViewController::showHotUsers(const std::optional<nlohmann::json>& reply, bool loading) {
    // The new batch replaces the old one entirely, and a missing reply leaves it empty. During a
    // search the reload still shows the search results, because shownArray goes by the flag.
    m_hotArray = usersOf(reply);
    if (loading)
        VLAlertView::dismiss();
    tableView()->reloadData();
}

std::vector<std::string> VLSearchUserViewController::uidsArrayWithHotArray() const {
    std::vector<std::string> uids;
    for (const auto& user : m_hotArray)
        uids.push_back(std::to_string(user->uid));
    return uids;
}

// Follows everyone in the suggested batch with one request, then fetches another batch. It works
// on m_hotArray whatever is shown; its button is hidden during a search.
void VLSearchUserViewController::batchFollow() {
    const auto uids = uidsArrayWithHotArray();
    if (!checkLoginState())
        return;
    if (uids.empty()) {
        VLAlertView::showSuccessHUD("列表为空...");
        return;
    }
    VLAlertView::showLoadingHUD("正在处理...");
    auto self = weakSelf();
    VLHTTPFactory::defaultUserModel().batchFollowWithUidsArray(
        uids,
        [self](const std::optional<nlohmann::json>& reply) {
            const std::string text = reply ? platform::Json::getString(*reply, "msg") : "";
            VLAlertView::showTextHUD(text + ",小编为你换一批...");
            // Without the loading display, so that the message just shown stays readable.
            if (auto screen = self.lock())
                screen->getHotUserWithLoading(false);
        },
        [](const NSErrorPtr&) {});
}

// Returns false right after putting up the question, so the caller has to stop there; its action
// is not resumed after the login.
bool VLSearchUserViewController::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    auto self = weakSelf();
    VLAlertView::shareAlertView().showChoiceAlert(kLoginText, [self](long buttonIndex) {
        auto screen = self.lock();
        // Index 1 is the choice to log in. The screen may have gone while the alert was open.
        if (buttonIndex != 1 || !screen)
            return;
        if (auto navigation = screen->navigationController())
            navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
    return false;
}

void VLSearchUserViewController::btnClick(UIButton& sender) {
    // Both header buttons share this handler and are told apart by identity; any sender other than
    // the follow-all button asks for a new batch.
    if (&sender == m_followAllBtn.get())
        batchFollow();
    else
        getHotUserWithLoading(true);
}

// Searching.

bool VLSearchUserViewController::shouldChangeTextInRange(UISearchBar& searchBar, NSRange,
                                                         const std::string& text) {
    // Deleting and the return key always pass; new text only below the limit.
    if (text.empty() || text == "\n")
        return true;
    // Counts the text before the edit, in UTF-16 units, so an emoji outside the basic plane counts
    // as two.
    return platform::Utf16::length(searchBar.text()) < kSearchTextLimit;
}

void VLSearchUserViewController::searchBarTextDidBeginEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
    setCancelButtonTitle(searchBar, "取消", VLColorConfig::colorWithFont());
}

void VLSearchUserViewController::searchBarTextDidEndEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(false, true);
}

void VLSearchUserViewController::searchBarCancelButtonClicked(UISearchBar& searchBar) {
    // Only the mode changes: the stored suggestions come back without a request. Users found by a
    // search still under way are stored in m_searchArray but stay out of sight.
    m_isSearching = false;
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
    tableView()->reloadData();
}

void VLSearchUserViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
    // Set before the answer is there, while the table still holds the earlier rows; the reload
    // comes with the answer. cellForRowAtIndexPath checks its index with this interval in mind.
    m_isSearching = true;
    searchBar.resignFirstResponder();
    VLAlertView::showLoadingHUD("搜索中");
    searchUserWithText(searchBar.text());
}

// Neither callback touches the screen once it is gone. Success goes to searchAnswered, where an
// empty list counts as nothing found, and failure to searchFailed.
void VLSearchUserViewController::searchUserWithText(const std::string& text) {
    auto self = weakSelf();
    VLHTTPFactory::defaultUserModel().searchUserWithText(
        text,
        [self](const std::optional<nlohmann::json>& reply) {
            if (auto screen = self.lock())
                screen->searchAnswered(reply);
        },
        [self](const NSErrorPtr& error) {
            if (auto screen = self.lock())
                screen->searchFailed(error);
        });
}

void VLSearchUserViewController::searchAnswered(const std::optional<nlohmann::json>& reply) {
    m_searchArray = usersOf(reply);
    // An empty result leaves search mode; the table is reloaded when the new suggestions arrive.
    if (m_searchArray.empty())
        return backToHotUsers();
    m_errorView->setHidden(true);
    tableView()->reloadData();
    VLAlertView::dismiss();
}

void VLSearchUserViewController::searchFailed(const NSErrorPtr& error) {
    // The not-found code is treated like an empty result. As the flag is already cleared by then,
    // the reload below shows the stored suggestions until the new batch arrives.
    if (error && error->code == kNotFoundCode)
        backToHotUsers();
    // Any other failure keeps the earlier results under the search caption.
    tableView()->reloadData();
}

void VLSearchUserViewController::backToHotUsers() {
    VLAlertView::showErrorHUD(kNotFoundText);
    m_isSearching = false;
    // Fetches without the loading display, which would replace the not-found message.
    getHotUserWithLoading(false);
}

void VLSearchUserViewController::scrollViewWillBeginDragging(UIScrollView& scrollView) {
    VLBaseTableViewController::scrollViewWillBeginDragging(scrollView);
    // Dragging the list puts the keyboard away; the search mode and the text stay as they are.
    m_searchBar->resignFirstResponder();
}

// Table.

const std::vector<std::shared_ptr<UserInfo>>& VLSearchUserViewController::shownArray() const {
    // Returns a reference to the member itself, so it must not be held across an answer that
    // replaces the list.
    return m_isSearching ? m_searchArray : m_hotArray;
}

long VLSearchUserViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(shownArray().size());
}

double VLSearchUserViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLSearchUserTableViewCell::kRowHeight;
}

std::shared_ptr<UITableViewCell> VLSearchUserViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    // The result is null when the table has no spare cell, and a new one is then made under the
    // same identifier.
    auto cell = std::dynamic_pointer_cast<VLSearchUserTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<VLSearchUserTableViewCell>(UITableViewCellStyle::Default, kCellIdentifier);
    const auto& users = shownArray();
    // The flag can change before the table reloads. If ten suggestions are on screen and the
    // search list holds three, a request for row 5 finds no user, and the cell is returned without
    // an update.
    if (path.row >= 0 && static_cast<size_t>(path.row) < users.size())
        cell->updateUIWithUserInfo(users[static_cast<size_t>(path.row)]);
    return cell;
}

// Builds the header once for both modes; viewForHeaderInSection then adjusts its caption, buttons
// and height.
void VLSearchUserViewController::initHeaderViews() {
    const double width = screenSize().width;
    m_header = std::make_shared<VLTableViewCellHeader>(CGRectMake(0, 0, width, kHotHeaderHeight), 0, -1);
    m_headerLabel = std::make_shared<UILabel>(CGRectMake(10, 0, width - 20, 20));
    m_headerLabel->setFont(UIFont::systemFontOfSize(13));
    // On a screen 320 wide this is 20, so the buttons span 20 to 140 and 180 to 300.
    const double left = (width - 280) / 2;
    m_followAllBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_followAllBtn->setFrame(CGRectMake(left, kHeaderButtonTop, kHeaderButtonWidth, kHeaderButtonHeight));
    m_followAllBtn->setImage(UIImage::imageNamed("left_searchuser_focusall"), UIControlStateNormal);
    m_changeAllBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_changeAllBtn->setFrame(CGRectMake(left + kHeaderButtonWidth + kHeaderButtonGap, kHeaderButtonTop,
                                        kHeaderButtonWidth, kHeaderButtonHeight));
    m_changeAllBtn->setImage(UIImage::imageNamed("left_searchuser_change"), UIControlStateNormal);
    m_changeAllBtn->setTitle("换一批", UIControlStateNormal);
    m_changeAllBtn->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    for (const auto& button : {m_followAllBtn, m_changeAllBtn})
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { btnClick(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<UIView>>{m_headerLabel, m_followAllBtn, m_changeAllBtn})
        m_header->addSubview(view);
}

double VLSearchUserViewController::heightForHeaderInSection(UITableView&, long) {
    // The search header holds only the caption, while the suggestions need room for the two
    // buttons as well.
    return m_isSearching ? kSearchHeaderHeight : kHotHeaderHeight;
}

std::shared_ptr<UIView> VLSearchUserViewController::viewForHeaderInSection(UITableView&, long) {
    if (!m_header)
        initHeaderViews();
    // Set on each call, because the same header serves both modes and still carries the state of
    // the previous one. A change of m_isSearching therefore shows only after a reload.
    m_headerLabel->setText(m_isSearching ? kSearchCaption : kHotCaption);
    m_followAllBtn->setHidden(m_isSearching);
    m_changeAllBtn->setHidden(m_isSearching);
    // Takes the height from the method the table asks, so the view and the space reserved for it
    // agree.
    m_header->setFrame(CGRectMake(0, 0, screenSize().width, heightForHeaderInSection(*tableView(), 0)));
    return m_header;
}

void VLSearchUserViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    const auto& users = shownArray();
    // The factory's screen is cast to the page interface to hand over the user. Loading starts
    // before the push and is left out if the cast fails or the row has no user.
    auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    if (page && path.row >= 0 && static_cast<size_t>(path.row) < users.size()) {
        const auto& user = users[static_cast<size_t>(path.row)];
        page->loadDataWithUID(std::to_string(user->uid), user->nickName);
    }
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

// Invitations.

void VLSearchUserViewController::rightBtnClick(UIButton&) {
    // The link carries the user's own uid, so an invitation needs a login.
    if (!checkLoginState())
        return;
    std::vector<std::string> images, titles;
    // Images and titles are filled in step, so the index the sheet reports is also the index in
    // inviteChannels.
    for (const auto& channel : inviteChannels()) {
        images.push_back(channel.image);
        titles.push_back(channel.title);
    }
    auto sheet = std::make_shared<VLActionSheet>(view()->bounds(), 2);
    sheet->setContentWithImageArray(images, titles);
    sheet->setDelegate(std::static_pointer_cast<VLActionSheetDelegate>(weakSelf().lock()));
    sheet->showInView(view());
}

void VLSearchUserViewController::didSelectItem(VLActionSheet&, long index) {
    // Three handlers serve five channels: the flag tells WeChat friends from the timeline and QQ
    // zone from QQ friends, while Weibo needs none.
    VLShareClientCheck::shareToItem(index, {[this](bool toFriends) { shareUseWeiXinWithFriends(toFriends); },
                                            [this](bool toZone) { shareUseTencentToZone(toZone); },
                                            [this] { shareUseSina(); }});
}

std::string VLSearchUserViewController::sharedURLStringWithParams(const std::string& params) {
    // The Base64 text goes into the query unescaped; the invitation page reads the raw query.
    return ServiceProfile::current()->baseUrl("invite") + "/downRewriteC?s=" + VLBase64::Base64Encode(params);
}

std::string VLSearchUserViewController::inviteParamsWithSource(const std::string& source) {
    // With uid 7 and the QQ friends channel this gives "uid=7&source=qq", which
    // sharedURLStringWithParams then encodes as a whole.
    return "uid=" + LoginManager::defaultManager().getUID() + "&source=" + source;
}

void VLSearchUserViewController::shareUseWeiXinWithFriends(bool toFriends) {
    auto share = shareManager();
    if (!share)
        return;
    const std::string link =
        sharedURLStringWithParams(inviteParamsWithSource(inviteChannels()[toFriends ? 0 : 1].source));
    // The timeline shows only a title, so there the title is the invitation itself.
    share->shareWeiXinInAPP(kShareWebPage, toFriends ? kAppName : kInviteText, link, link, kInviteText,
                            UIImage::imageNamed("logo"), toFriends,
                            [](bool success) { VLLOG(success ? "分享到微信成功" : "分享到微信失败"); });
}

void VLSearchUserViewController::shareUseTencentToZone(bool toZone) {
    auto share = shareManager();
    if (!share)
        return;
    const std::string link =
        sharedURLStringWithParams(inviteParamsWithSource(inviteChannels()[toZone ? 3 : 2].source));
    // In the zone the link is also written out in the description; friends get the invitation text
    // alone. The link itself is passed separately in both cases.
    const std::string description = toZone ? std::string(kInviteText) + "下载地址：" + link : kInviteText;
    share->shareQQInAPP(kShareWebPage, kAppName, link, description, UIImage::imageNamed("logo"), toZone,
                        [](bool success) { VLLOG(success ? "分享成功" : "分享失败"); });
}

void VLSearchUserViewController::shareUseSina() {
    auto share = shareManager();
    if (!share)
        return;
    const std::string link = sharedURLStringWithParams(inviteParamsWithSource(inviteChannels()[4].source));
    // This call takes only a text and an image, so the link has to be part of the text. The
    // outcome is only logged.
    share->shareWeiBoInAPPWithText(std::string(kInviteText) + "下载地址：" + link,
                                   UIImage::imageNamed("logo"),
                                   [](bool success) { VLLOG(success ? "分享成功" : "分享失败!"); });
}
