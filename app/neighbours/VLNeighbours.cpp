/*
 * Gives screens, views, cells and managers to code that must not know the classes that build them.
 * One shared object holds a replaceable function or object per neighbour: the set functions store
 * it, and the make functions run it through one helper and pass on what it returns. Construction
 * fills most slots with placeholders, so a caller gets something to show before the real folder
 * installs its maker. Screens are made per call, except the play centre, which is made once and
 * cached. Managers are held as shared objects. Nothing here locks, so setting and making belong on
 * one thread.
 */
#include "app/neighbours/VLNeighbours.h"

#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLWorkNeighbours.h"
#include "app/neighbours/VLPlaceholderChatInputView.h"
#include "app/neighbours/VLPlaceholderChatManager.h"
#include "app/neighbours/VLPlaceholderFamilyBadgeView.h"
#include "app/neighbours/VLPlaceholderGiftManager.h"
#include "app/neighbours/VLPlaceholderGiftTableScreen.h"
#include "app/neighbours/VLPlaceholderLocationManager.h"
#include "app/neighbours/VLPlaceholderMyOpusScreen.h"
#include "app/neighbours/VLPlaceholderOpusCell.h"
#include "app/neighbours/VLPlaceholderOpusView.h"
#include "app/neighbours/VLPlaceholderOtherMessageManager.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLPlaceholderSendMessageScreen.h"
#include "app/neighbours/VLPlaceholderShareManager.h"
#include "app/neighbours/VLPlaceholderSingScreen.h"
#include "app/neighbours/VLPlaceholderTabScreen.h"
#include "app/neighbours/VLRankNeighbours.h"
#include "app/neighbours/VLUploadNeighbours.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kShareBarTop = 64;
constexpr double kShareBarHeight = 110;

// The maker captures the bare pointer, not a copy of the text, so className must live as long as
// the maker does. The string literals passed below do.
VLNeighbours::ScreenMaker tabPlaceholder(const char* className) {
    return [className] { return std::make_shared<VLPlaceholderTabScreen>(className); };
}

// Like the tab version, this keeps only the pointer to className. It returns a maker and not a
// screen, so a slot whose signature has parameters must wrap it in a lambda and call the result.
VLNeighbours::ScreenMaker screenPlaceholder(const char* className) {
    return [className] { return std::make_shared<VLPlaceholderScreen>(className, false); };
}

std::shared_ptr<UIView> shareBarPlaceholder() {
    // The width is read when a bar is made, not when the placeholder is installed. On a screen 320
    // points wide the bar's frame is (0, 64, 320, 110).
    double width = UIScreen::mainScreen().bounds().size.width;
    auto bar = std::make_shared<UIView>(CGRectMake(0, kShareBarTop, width, kShareBarHeight));
    bar->setBackgroundColor(UIColor::whiteColor());
    // The label's frame is in the bar's own coordinates, so it starts at 0 and not at 64, and
    // covers the whole bar.
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, width, kShareBarHeight));
    label->setText("VLShareOpusBarView");
    label->setTextAlignment(NSTextAlignment::Center);
    bar->addSubview(label);
    return bar;
}

// Runs a maker, or gives null when the slot is empty, because calling an empty std::function would
// throw. It suits only makers that return a pointer: nullptr is no valid text or number, so the
// functions returning those test their slot themselves. Arguments are forwarded, so a shared_ptr
// moved in here is moved on into the call.
template <class Maker, class... Args>
auto make(const Maker& maker, Args&&... args) -> decltype(maker(std::forward<Args>(args)...)) {
    return maker ? maker(std::forward<Args>(args)...) : nullptr;
}

} // namespace

// Kept to the end of the process: the screens it holds must not outlive the
// toolkit's own registries at exit.
VLNeighbours& VLNeighbours::shared() {
    static auto* neighbours = new VLNeighbours();
    return *neighbours;
}

// Runs while the static in shared() is still being initialised, so nothing called from here, the
// companion classes' installPlaceholders included, may call shared() again.
VLNeighbours::VLNeighbours() {
    installPlaceholders();
}

// Overwrites every slot below, whatever was set before, so real makers have to be installed after
// this has run. Screens and managers already handed out live on with their holders; only later
// calls see the placeholders.
void VLNeighbours::installPlaceholders() {
    m_square = tabPlaceholder("VLSquareViewController");
    m_family = tabPlaceholder("VLFamilyViewController");
    m_music = tabPlaceholder("VLMusicViewController");
    m_liveIndex = tabPlaceholder("VLLiveIndexViewController");
    m_pk = tabPlaceholder("VLPKViewController");
    m_login = screenPlaceholder("VLLoginViewController");
    m_taskList = screenPlaceholder("TaskListViewController");
    m_searchUser = screenPlaceholder("VLSearchUserViewController");
    m_message = screenPlaceholder("VLMessageViewController");
    m_shake = screenPlaceholder("VLShakeViewController");
    m_collection = screenPlaceholder("VLCollectionViewController");
    m_announce = screenPlaceholder("AnnounceViewController");
    m_rechargeHome = screenPlaceholder("VLRechargeHomeViewController");
    m_setting = screenPlaceholder("VLSettingViewController");
    m_feedBack = screenPlaceholder("VLFeedBackViewController");
    m_accountSetting = screenPlaceholder("VLAccountSettingViewController");
    m_personHomePage = [] { return std::make_shared<VLPlaceholderPersonHomePage>(); };
    // The slot takes a flag that the placeholder has no use for. screenPlaceholder gives a maker,
    // and the second pair of parentheses calls it at once to get the screen.
    m_location = [](bool) { return screenPlaceholder("VLLocationViewController")(); };
    // The defaults for text and numbers are neutral values: no region name here, and 0 for the
    // constellation below, whatever id or time is passed.
    m_regionNamer = [](int64_t) { return std::string(); };
    m_constellation = [](int64_t) { return int64_t{0}; };
    // The placeholder drops the song and the id; only a real maker gets to see them.
    m_sing = [](std::shared_ptr<MySongInfo>, int64_t) { return std::make_shared<VLPlaceholderSingScreen>(); };
    m_musicResult = screenPlaceholder("VLMusicResultViewController");
    m_musicInfo = [](std::shared_ptr<MySongInfo>) {
        return screenPlaceholder("VLMusicInfoViewController")();
    };
    m_myOpus = [] { return std::make_shared<VLPlaceholderMyOpusScreen>(); };
    m_familyBadge = [] { return std::make_shared<VLPlaceholderFamilyBadgeView>(); };
    m_familyHome = [](int64_t) { return screenPlaceholder("VLFamilyHomeViewController")(); };
    m_familyPostComments = [](const std::string&) {
        return screenPlaceholder("VLFamilyHomeDynamicCommentViewController")();
    };
    m_familyGroupMessage = [](std::shared_ptr<MessageInfo>) {
        return screenPlaceholder("VLFamilyGroupMessageViewController")();
    };
    m_familyDividend = [](std::shared_ptr<MessageInfo>) {
        return screenPlaceholder("VLFamilyHomeDividendDetailViewController")();
    };
    m_opusView = [](CGRect frame, int32_t) { return std::make_shared<VLPlaceholderOpusView>(frame); };
    // VLGiftNeighbours has a placeholder with this same class name for a user's ranking, so the
    // name on a placeholder does not tell which of the two makers was called.
    m_moreRank = [](int32_t, int64_t) { return screenPlaceholder("VLMoreRankViewController")(); };
    m_rankTitler = [](int32_t) { return std::string(); };
    // The play centre and its bar come from ui/works once it is installed.
    m_playCenterMaker = nullptr;
    m_playingBar = nullptr;
    m_shareBar = shareBarPlaceholder;
    m_chatInput = [](CGRect frame) { return std::make_shared<VLPlaceholderChatInputView>(frame); };
    m_giftManager = std::make_shared<VLPlaceholderGiftManager>();
    // The cached screen has to go together with its maker. If it stayed, defaultPlayCenterViewCtrl
    // would keep returning the old screen although the maker slot is empty.
    m_playCenter.reset();
    m_otherMessages = std::make_shared<VLPlaceholderOtherMessageManager>();
    m_chat = std::make_shared<VLPlaceholderChatManager>();
    m_locationManager = std::make_shared<VLPlaceholderLocationManager>();
    // Shows nothing and does not call the completion either, so a caller must not wait for it.
    m_giftMoney = [](const std::shared_ptr<UIView>&, bool, std::function<void()>) {};
    m_share = std::make_shared<VLPlaceholderShareManager>();
    // An empty slot here is not a refusal: handleAlixPayOpenURL answers true while no handler is
    // set.
    m_paymentReturn = nullptr;
    m_sendMessage = [] { return std::make_shared<VLPlaceholderSendMessageScreen>(); };
    m_album = [](std::shared_ptr<UserInfo>, bool) {
        return std::make_shared<VLPlaceholderScreen>("AlbumViewController", false);
    };
    m_changePersonalInfo = screenPlaceholder("VLChangePersonalInfoViewController");
    m_giftTable = [] { return std::make_shared<VLPlaceholderGiftTableScreen>(); };
    m_opusCell = [](const std::string& identifier) {
        return std::make_shared<VLPlaceholderOpusCell>(identifier);
    };
    // Accepts the id and does nothing, so no deletion is requested until a real deleter is set.
    m_opusOnlineDeleter = [](int64_t) {};
    // The companion classes keep makers of their own and are reset along with these. Since the
    // first call of shared() comes through here too, a maker given to one of them before that call
    // is replaced by its placeholder; call shared() first.
    VLGiftNeighbours::installPlaceholders();
    VLWorkNeighbours::installPlaceholders();
    VLWorkGridNeighbours::installPlaceholders();
    VLRankNeighbours::installPlaceholders();
    VLUploadNeighbours::installPlaceholders();
}

// Resets the companion classes as well, so one call clears what a test installed in any of them.
// Afterwards the play centre and its bar are null until their makers are set again.
void VLNeighbours::resetForTesting() {
    installPlaceholders();
}

// Each call runs the maker again, and nothing is cached here. The result is typed as a plain view
// controller, so a caller that needs an interface such as IVLSquareViewController has to cast
// across to it and allow for null.
std::shared_ptr<UIViewController> VLNeighbours::makeSquareViewController() {
    return make(m_square);
}
std::shared_ptr<UIViewController> VLNeighbours::makeFamilyViewController() {
    return make(m_family);
}
std::shared_ptr<UIViewController> VLNeighbours::makeMusicViewController() {
    return make(m_music);
}
std::shared_ptr<UIViewController> VLNeighbours::makeLiveIndexViewController() {
    return make(m_liveIndex);
}
std::shared_ptr<UIViewController> VLNeighbours::makePKViewController() {
    return make(m_pk);
}
// Affects later calls only; a screen already made is not exchanged. Passing an empty function
// makes the matching make function return null and does not restore the placeholder. The other
// maker setters that just store their argument follow the same rule.
void VLNeighbours::setSquareViewControllerMaker(ScreenMaker maker) {
    m_square = std::move(maker);
}
void VLNeighbours::setFamilyViewControllerMaker(ScreenMaker maker) {
    m_family = std::move(maker);
}
void VLNeighbours::setMusicViewControllerMaker(ScreenMaker maker) {
    m_music = std::move(maker);
}
void VLNeighbours::setLiveIndexViewControllerMaker(ScreenMaker maker) {
    m_liveIndex = std::move(maker);
}
void VLNeighbours::setPKViewControllerMaker(ScreenMaker maker) {
    m_pk = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeLoginViewController() {
    return make(m_login);
}
void VLNeighbours::setLoginViewControllerMaker(ScreenMaker maker) {
    m_login = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeTaskListViewController() {
    return make(m_taskList);
}
void VLNeighbours::setTaskListViewControllerMaker(ScreenMaker maker) {
    m_taskList = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeSearchUserViewController() {
    return make(m_searchUser);
}
void VLNeighbours::setSearchUserViewControllerMaker(ScreenMaker maker) {
    m_searchUser = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeMessageViewController() {
    return make(m_message);
}
void VLNeighbours::setMessageViewControllerMaker(ScreenMaker maker) {
    m_message = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeShakeViewController() {
    return make(m_shake);
}
void VLNeighbours::setShakeViewControllerMaker(ScreenMaker maker) {
    m_shake = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeCollectionViewController() {
    return make(m_collection);
}
void VLNeighbours::setCollectionViewControllerMaker(ScreenMaker maker) {
    m_collection = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeAnnounceViewController() {
    return make(m_announce);
}
void VLNeighbours::setAnnounceViewControllerMaker(ScreenMaker maker) {
    m_announce = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeRechargeHomeViewController() {
    return make(m_rechargeHome);
}
void VLNeighbours::setRechargeHomeViewControllerMaker(ScreenMaker maker) {
    m_rechargeHome = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeSettingViewController() {
    return make(m_setting);
}
void VLNeighbours::setSettingViewControllerMaker(ScreenMaker maker) {
    m_setting = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeFeedBackViewController() {
    return make(m_feedBack);
}
void VLNeighbours::setFeedBackViewControllerMaker(ScreenMaker maker) {
    m_feedBack = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makePersonHomePageViewController() {
    return make(m_personHomePage);
}
void VLNeighbours::setPersonHomePageViewControllerMaker(ScreenMaker maker) {
    m_personHomePage = std::move(maker);
}
std::shared_ptr<UIViewController> VLNeighbours::makeAccountSettingViewController() {
    return make(m_accountSetting);
}
void VLNeighbours::setAccountSettingViewControllerMaker(ScreenMaker maker) {
    m_accountSetting = std::move(maker);
}

// The flag reaches only the maker; nothing is remembered here, so each opening of the chooser
// passes its own choice.
std::shared_ptr<UIViewController> VLNeighbours::makeLocationViewController(bool enableCountry) {
    return make(m_location, enableCountry);
}
void VLNeighbours::setLocationViewControllerMaker(RegionScreenMaker maker) {
    m_location = std::move(maker);
}
// Empty text is the answer both with an empty slot and with the placeholder, so a caller cannot
// tell from it whether the region is unknown or no namer has been installed.
std::string VLNeighbours::regionStringWithID(int64_t regionId) {
    return m_regionNamer ? m_regionNamer(regionId) : std::string();
}
void VLNeighbours::setRegionNamer(RegionNamer namer) {
    m_regionNamer = std::move(namer);
}
// An empty slot gives 0, the same value the placeholder gives for every time, so 0 alone does not
// prove that a helper worked it out.
int64_t VLNeighbours::getConstellationIntegerWithTimeInterval(int64_t seconds) {
    return m_constellation ? m_constellation(seconds) : 0;
}
void VLNeighbours::setConstellationHelper(ConstellationHelper helper) {
    m_constellation = std::move(helper);
}

std::shared_ptr<UIViewController> VLNeighbours::makeSingViewController(std::shared_ptr<MySongInfo> song,
                                                                       int64_t bid) {
    // The song arrives by value and is moved on, so no further reference is held here once the
    // maker has it. A null song is passed on as it is; for the sing screen it means free singing.
    return make(m_sing, std::move(song), bid);
}
void VLNeighbours::setSingViewControllerMaker(SingScreenMaker maker) {
    m_sing = std::move(maker);
}

// Makes the play centre on the first request and returns the same object afterwards, which lets
// its playback state outlast the screens that show it. A null result is not kept as an answer:
// with no maker set, or one that returned null, the next call tries again.
std::shared_ptr<UIViewController> VLNeighbours::defaultPlayCenterViewCtrl() {
    if (!m_playCenter)
        m_playCenter = make(m_playCenterMaker);
    return m_playCenter;
}

void VLNeighbours::setPlayCenterMaker(ScreenMaker maker) {
    m_playCenterMaker = std::move(maker);
    // Without this a play centre made by the previous maker would be returned for good. Only the
    // reference held here is dropped, so a caller still holding the old screen keeps it alive
    // beside the new one; install the maker before the first request.
    m_playCenter.reset();
}

// Null until a maker is set, since no placeholder stands in for the bar, so the caller has to
// check before adding it to a view. Unlike the play centre the bar is not cached: two calls run
// the maker twice.
std::shared_ptr<UIView> VLNeighbours::makePlayingControlBarView(CGRect frame) {
    return make(m_playingBar, frame);
}
void VLNeighbours::setPlayingControlBarViewMaker(FramedViewMaker maker) {
    m_playingBar = std::move(maker);
}
std::shared_ptr<UIView> VLNeighbours::makeShareOpusBarView() {
    return make(m_shareBar);
}
void VLNeighbours::setShareOpusBarViewMaker(ViewMaker maker) {
    m_shareBar = std::move(maker);
}

std::shared_ptr<IVLOtherMessageManager> VLNeighbours::getOtherMessageManager() {
    return m_otherMessages;
}
// Stored as given: after a null manager the getter returns null. The same holds for the chat,
// location and share managers; only the gift manager replaces null. A caller that kept the earlier
// manager goes on using that one.
void VLNeighbours::setOtherMessageManager(std::shared_ptr<IVLOtherMessageManager> manager) {
    m_otherMessages = std::move(manager);
}
std::shared_ptr<IVLChatManager> VLNeighbours::getChatManager() {
    return m_chat;
}
void VLNeighbours::setChatManager(std::shared_ptr<IVLChatManager> manager) {
    m_chat = std::move(manager);
}

std::shared_ptr<IVLLocationManager> VLNeighbours::defaultLocationManager() {
    return m_locationManager;
}
void VLNeighbours::setLocationManager(std::shared_ptr<IVLLocationManager> manager) {
    m_locationManager = std::move(manager);
}

// With an empty slot both the view and the callback are dropped without a sign. The callback runs
// only if the presenter calls it, so nothing that must happen in any case belongs in it.
void VLNeighbours::appearGiftMoneyInView(const std::shared_ptr<UIView>& view, bool animated,
                                         std::function<void()> success) {
    if (m_giftMoney)
        m_giftMoney(view, animated, std::move(success));
}
void VLNeighbours::setGiftMoneyPresenter(GiftMoneyPresenter presenter) {
    m_giftMoney = std::move(presenter);
}
std::shared_ptr<UIViewController> VLNeighbours::makeMusicResultViewController() {
    return make(m_musicResult);
}
void VLNeighbours::setMusicResultViewControllerMaker(ScreenMaker maker) {
    m_musicResult = std::move(maker);
}
std::shared_ptr<UIViewController>
VLNeighbours::makeMusicInfoViewController(std::shared_ptr<MySongInfo> song) {
    return make(m_musicInfo, std::move(song));
}
void VLNeighbours::setMusicInfoViewControllerMaker(SongScreenMaker maker) {
    m_musicInfo = std::move(maker);
}
std::shared_ptr<UIViewController> VLNeighbours::makeMyOpusViewController() {
    return make(m_myOpus);
}
void VLNeighbours::setMyOpusViewControllerMaker(ScreenMaker maker) {
    m_myOpus = std::move(maker);
}
std::shared_ptr<UIView> VLNeighbours::makeFamilyBadgeView() {
    return make(m_familyBadge);
}
void VLNeighbours::setFamilyBadgeViewMaker(ViewMaker maker) {
    m_familyBadge = std::move(maker);
}
std::shared_ptr<IShareManager> VLNeighbours::shareManager() {
    return m_share;
}
void VLNeighbours::setShareManager(std::shared_ptr<IShareManager> manager) {
    m_share = std::move(manager);
}
// The test for an empty slot comes first and ends the expression with true, so the url is not
// looked at then. With a handler set, its own answer is returned unchanged.
bool VLNeighbours::handleAlixPayOpenURL(const std::string& url, UIApplication* application) {
    return !m_paymentReturn || m_paymentReturn(url, application);
}
// Passing an empty function brings back the answer true for every url.
void VLNeighbours::setAlixPayOpenURLHandler(PaymentReturnHandler handler) {
    m_paymentReturn = std::move(handler);
}
std::shared_ptr<UIViewController> VLNeighbours::makeFamilyHomeViewController(int64_t familyId) {
    return make(m_familyHome, familyId);
}
void VLNeighbours::setFamilyHomeViewControllerMaker(FamilyScreenMaker maker) {
    m_familyHome = std::move(maker);
}
std::shared_ptr<UIViewController>
VLNeighbours::makeFamilyHomeDynamicCommentViewController(const std::string& did) {
    return make(m_familyPostComments, did);
}
void VLNeighbours::setFamilyHomeDynamicCommentViewControllerMaker(PostScreenMaker maker) {
    m_familyPostComments = std::move(maker);
}
std::shared_ptr<UIViewController>
VLNeighbours::makeFamilyGroupMessageViewController(std::shared_ptr<MessageInfo> notice) {
    return make(m_familyGroupMessage, std::move(notice));
}
void VLNeighbours::setFamilyGroupMessageViewControllerMaker(NoticeScreenMaker maker) {
    m_familyGroupMessage = std::move(maker);
}
std::shared_ptr<UIViewController>
VLNeighbours::makeFamilyHomeDividendDetailViewController(std::shared_ptr<MessageInfo> notice) {
    return make(m_familyDividend, std::move(notice));
}
void VLNeighbours::setFamilyHomeDividendDetailViewControllerMaker(NoticeScreenMaker maker) {
    m_familyDividend = std::move(maker);
}

// The style is handed to the maker unchecked: 0 asks for the box with the singer, 1 for the one
// with the counters. The placeholder gets only the frame.
std::shared_ptr<UIView> VLNeighbours::makeOpusView(CGRect frame, int32_t style) {
    return make(m_opusView, frame, style);
}
void VLNeighbours::setOpusViewMaker(OpusViewMaker maker) {
    m_opusView = std::move(maker);
}
// This one is for a family's ranking and takes a numeric family id. A user's fans ranking is made
// by the function of the same name in VLGiftNeighbours, which takes the user id as text and has a
// separate maker.
std::shared_ptr<UIViewController> VLNeighbours::makeMoreRankViewController(int32_t rankType,
                                                                           int64_t familyId) {
    return make(m_moreRank, rankType, familyId);
}
void VLNeighbours::setMoreRankViewControllerMaker(RankScreenMaker maker) {
    m_moreRank = std::move(maker);
}
// Text cannot be made from a null pointer, so this tests the slot itself instead of going through
// make. Empty text is also what the placeholder gives for every type.
std::string VLNeighbours::titleForRankType(int32_t rankType) {
    return m_rankTitler ? m_rankTitler(rankType) : std::string();
}
void VLNeighbours::setRankTitler(RankTitler titler) {
    m_rankTitler = std::move(titler);
}

std::shared_ptr<UIView> VLNeighbours::makeChatInputView(CGRect frame) {
    return make(m_chatInput, frame);
}
void VLNeighbours::setChatInputViewMaker(FramedViewMaker maker) {
    m_chatInput = std::move(maker);
}

std::shared_ptr<IVLGiftManager> VLNeighbours::defaultGiftManager() {
    return m_giftManager;
}
void VLNeighbours::setGiftManager(std::shared_ptr<IVLGiftManager> manager) {
    // Null puts a fresh placeholder in place, so defaultGiftManager keeps returning an object and
    // its callers need no null check. The parameter is tested before it is moved from; the branch
    // not taken creates nothing.
    m_giftManager = manager ? std::move(manager) : std::make_shared<VLPlaceholderGiftManager>();
}

std::shared_ptr<UIViewController> VLNeighbours::makeSendMessageViewController() {
    return make(m_sendMessage);
}
// The user is moved on to the maker and the flag goes with it unchanged; the placeholder ignores
// both.
std::shared_ptr<UIViewController> VLNeighbours::makeAlbumViewController(std::shared_ptr<UserInfo> user,
                                                                        bool isFromLiveRoom) {
    return make(m_album, std::move(user), isFromLiveRoom);
}
void VLNeighbours::setAlbumViewControllerMaker(AlbumScreenMaker maker) {
    m_album = std::move(maker);
}
void VLNeighbours::setSendMessageViewControllerMaker(ScreenMaker maker) {
    m_sendMessage = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeChangePersonalInfoViewController() {
    return make(m_changePersonalInfo);
}
void VLNeighbours::setChangePersonalInfoViewControllerMaker(ScreenMaker maker) {
    m_changePersonalInfo = std::move(maker);
}

std::shared_ptr<UIViewController> VLNeighbours::makeGiftTableViewController() {
    return make(m_giftTable);
}
void VLNeighbours::setGiftTableViewControllerMaker(ScreenMaker maker) {
    m_giftTable = std::move(maker);
}

// Asks the maker for a cell on every call and does not look for a reusable one. A table that
// recycles its rows should try its own queue first and come here only when that has none.
std::shared_ptr<UITableViewCell> VLNeighbours::makeOpusTableViewCell(const std::string& reuseIdentifier) {
    return make(m_opusCell, reuseIdentifier);
}
void VLNeighbours::setOpusTableViewCellMaker(CellMaker maker) {
    m_opusCell = std::move(maker);
}

// Reports nothing back: the caller cannot tell whether a deleter was set or whether the deletion
// worked, so it must not treat the return as proof that the work is gone.
void VLNeighbours::deleteMyOpusByOnline(int64_t wid) {
    if (m_opusOnlineDeleter)
        m_opusOnlineDeleter(wid);
}
void VLNeighbours::setMyOpusOnlineDeleter(OnlineOpusDeleter deleter) {
    m_opusOnlineDeleter = std::move(deleter);
}
