#pragma once

#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IVLChatManager;
class IVLGiftManager;
class IVLLocationManager;
class IShareManager;
class IVLOtherMessageManager;
class MessageInfo;
class MySongInfo;
class UITableViewCell;
class UserInfo;
class UIView;
class UIApplication;
class UIViewController;

// Where the shell and the screens reach the screens and managers of other
// folders: one maker per screen or view class and one accessor per shared
// manager or screen. The folder that builds a class implements its interface
// (app/neighbours/I<Class>.h) and installs its maker here at the app's start
// and in its own tests; until then a placeholder answers. A made screen is
// returned as a UIViewController; its interface is reached with
// std::dynamic_pointer_cast. Main thread.
class VLNeighbours {
public:
    using ScreenMaker = std::function<std::shared_ptr<UIViewController>()>;
    using SongScreenMaker =
        std::function<std::shared_ptr<UIViewController>(std::shared_ptr<MySongInfo> song)>;
    using SingScreenMaker =
        std::function<std::shared_ptr<UIViewController>(std::shared_ptr<MySongInfo> song, int64_t bid)>;
    using ViewMaker = std::function<std::shared_ptr<UIView>()>;
    using FramedViewMaker = std::function<std::shared_ptr<UIView>(CGRect frame)>;

    static VLNeighbours& shared();

    // The five tab screens (IVLSquareViewController, IVLFamilyViewController,
    // IVLMusicViewController, IVLLiveIndexViewController, IVLPKViewController).
    std::shared_ptr<UIViewController> makeSquareViewController();
    std::shared_ptr<UIViewController> makeFamilyViewController();
    std::shared_ptr<UIViewController> makeMusicViewController();
    std::shared_ptr<UIViewController> makeLiveIndexViewController();
    std::shared_ptr<UIViewController> makePKViewController();
    void setSquareViewControllerMaker(ScreenMaker maker);
    void setFamilyViewControllerMaker(ScreenMaker maker);
    void setMusicViewControllerMaker(ScreenMaker maker);
    void setLiveIndexViewControllerMaker(ScreenMaker maker);
    void setPKViewControllerMaker(ScreenMaker maker);

    // The login screen, made with a plain init each time it opens.
    std::shared_ptr<UIViewController> makeLoginViewController();
    void setLoginViewControllerMaker(ScreenMaker maker);

    // The screens the side menu opens, each made with a plain init when it
    // opens: the task list, finding friends, messages, shake, collections,
    // announcements, recharge, settings and feedback, and a user's home page
    // (IPersonHomePageViewController).
    std::shared_ptr<UIViewController> makeTaskListViewController();
    std::shared_ptr<UIViewController> makeSearchUserViewController();
    std::shared_ptr<UIViewController> makeMessageViewController();
    std::shared_ptr<UIViewController> makeShakeViewController();
    std::shared_ptr<UIViewController> makeCollectionViewController();
    std::shared_ptr<UIViewController> makeAnnounceViewController();
    std::shared_ptr<UIViewController> makeRechargeHomeViewController();
    std::shared_ptr<UIViewController> makeSettingViewController();
    std::shared_ptr<UIViewController> makeFeedBackViewController();
    std::shared_ptr<UIViewController> makePersonHomePageViewController();
    void setTaskListViewControllerMaker(ScreenMaker maker);
    void setSearchUserViewControllerMaker(ScreenMaker maker);
    void setMessageViewControllerMaker(ScreenMaker maker);
    void setShakeViewControllerMaker(ScreenMaker maker);
    void setCollectionViewControllerMaker(ScreenMaker maker);
    void setAnnounceViewControllerMaker(ScreenMaker maker);
    void setRechargeHomeViewControllerMaker(ScreenMaker maker);
    void setSettingViewControllerMaker(ScreenMaker maker);
    void setFeedBackViewControllerMaker(ScreenMaker maker);
    void setPersonHomePageViewControllerMaker(ScreenMaker maker);
    // The account settings screen the settings screen opens, made with a plain init.
    std::shared_ptr<UIViewController> makeAccountSettingViewController();
    void setAccountSettingViewControllerMaker(ScreenMaker maker);
    // The region chooser (IVLLocationViewController); enableCountry NO
    // offers provinces and cities without the country level.
    using RegionScreenMaker = std::function<std::shared_ptr<UIViewController>(bool enableCountry)>;
    std::shared_ptr<UIViewController> makeLocationViewController(bool enableCountry);
    void setLocationViewControllerMaker(RegionScreenMaker maker);
    // The region name of an id; "" for an id the chooser does not know.
    using RegionNamer = std::function<std::string(int64_t regionId)>;
    std::string regionStringWithID(int64_t regionId);
    void setRegionNamer(RegionNamer namer);
    // The zodiac-sign number of a birthday given in seconds since 1970.
    using ConstellationHelper = std::function<int64_t(int64_t seconds)>;
    int64_t getConstellationIntegerWithTimeInterval(int64_t seconds);
    void setConstellationHelper(ConstellationHelper helper);

    // The song library's screens: a song list (IVLMusicResultViewController)
    // made with a plain init, and the song information screen for a song.
    std::shared_ptr<UIViewController> makeMusicResultViewController();
    void setMusicResultViewControllerMaker(ScreenMaker maker);
    std::shared_ptr<UIViewController> makeMusicInfoViewController(std::shared_ptr<MySongInfo> song);
    void setMusicInfoViewControllerMaker(SongScreenMaker maker);

    // The list of the user's saved takes (IMyOpusViewController), made with a plain init.
    std::shared_ptr<UIViewController> makeMyOpusViewController();
    void setMyOpusViewControllerMaker(ScreenMaker maker);

    // A user's name beside the family badge (IVLFamilyBadgeView).
    std::shared_ptr<UIView> makeFamilyBadgeView();
    void setFamilyBadgeViewMaker(ViewMaker maker);
    // A family's home screen, made for the family's id.
    using FamilyScreenMaker = std::function<std::shared_ptr<UIViewController>(int64_t familyId)>;
    std::shared_ptr<UIViewController> makeFamilyHomeViewController(int64_t familyId);
    void setFamilyHomeViewControllerMaker(FamilyScreenMaker maker);
    // The comments of one family post, made for the post's id text.
    using PostScreenMaker = std::function<std::shared_ptr<UIViewController>(const std::string& did)>;
    std::shared_ptr<UIViewController> makeFamilyHomeDynamicCommentViewController(const std::string& did);
    void setFamilyHomeDynamicCommentViewControllerMaker(PostScreenMaker maker);
    // The screens of a family notice: a group message (notice kind 10) and a
    // dividend (kind 11), each made for the notice.
    using NoticeScreenMaker =
        std::function<std::shared_ptr<UIViewController>(std::shared_ptr<MessageInfo> notice)>;
    std::shared_ptr<UIViewController>
    makeFamilyGroupMessageViewController(std::shared_ptr<MessageInfo> notice);
    void setFamilyGroupMessageViewControllerMaker(NoticeScreenMaker maker);
    std::shared_ptr<UIViewController>
    makeFamilyHomeDividendDetailViewController(std::shared_ptr<MessageInfo> notice);
    void setFamilyHomeDividendDetailViewControllerMaker(NoticeScreenMaker maker);

    // A work's summary box (IVLOpusView): style 0 in post rows, 1 in the family's works.
    using OpusViewMaker = std::function<std::shared_ptr<UIView>(CGRect frame, int32_t style)>;
    std::shared_ptr<UIView> makeOpusView(CGRect frame, int32_t style);
    void setOpusViewMaker(OpusViewMaker maker);

    // The whole of a family's seven-day ranking (rank type 14 wealth, 15
    // popularity), and the title of a ranking by its type ("榜单" for one the
    // rank screens do not name; "" before they are installed).
    using RankScreenMaker =
        std::function<std::shared_ptr<UIViewController>(int32_t rankType, int64_t familyId)>;
    std::shared_ptr<UIViewController> makeMoreRankViewController(int32_t rankType, int64_t familyId);
    void setMoreRankViewControllerMaker(RankScreenMaker maker);
    using RankTitler = std::function<std::string(int32_t rankType)>;
    std::string titleForRankType(int32_t rankType);
    void setRankTitler(RankTitler titler);

    // The sing screen for a song; none means free singing (IVLSingViewController).
    // A song of a match's list carries the match id as bid, any other 0.
    std::shared_ptr<UIViewController> makeSingViewController(std::shared_ptr<MySongInfo> song,
                                                             int64_t bid = 0);
    void setSingViewControllerMaker(SingScreenMaker maker);

    // The play centre (INowPlayingSongViewController): made by its maker on
    // the first call, the same instance afterwards; none before one is installed.
    std::shared_ptr<UIViewController> defaultPlayCenterViewCtrl();
    void setPlayCenterMaker(ScreenMaker maker);

    // The floating now-playing bar (IVLPlayingControlBarView; none before one
    // is installed) and the share
    // bar shown after an upload (110 points high at y 64, full width).
    std::shared_ptr<UIView> makePlayingControlBarView(CGRect frame);
    void setPlayingControlBarViewMaker(FramedViewMaker maker);
    std::shared_ptr<UIView> makeShareOpusBarView();
    void setShareOpusBarViewMaker(ViewMaker maker);

    // The shared location service (IVLLocationManager).
    std::shared_ptr<IVLLocationManager> defaultLocationManager();
    void setLocationManager(std::shared_ptr<IVLLocationManager> manager);

    // The festive red envelope shown over a view after a share; nothing
    // outside the festive period. In the period, success runs once the
    // service answered the envelope's request, whatever the answer.
    using GiftMoneyPresenter = std::function<void(const std::shared_ptr<UIView>& view, bool animated,
                                                  std::function<void()> success)>;
    void appearGiftMoneyInView(const std::shared_ptr<UIView>& view, bool animated,
                               std::function<void()> success = nullptr);
    void setGiftMoneyPresenter(GiftMoneyPresenter presenter);

    // The chat input bar (IVLChatInputView) in a frame.
    std::shared_ptr<UIView> makeChatInputView(CGRect frame);
    void setChatInputViewMaker(FramedViewMaker maker);

    // The gift catalogue's names and picture files.
    std::shared_ptr<IVLGiftManager> defaultGiftManager();
    void setGiftManager(std::shared_ptr<IVLGiftManager> manager);

    // The private chat with a peer (ISendMessageViewController), made with a plain init.
    std::shared_ptr<UIViewController> makeSendMessageViewController();
    void setSendMessageViewControllerMaker(ScreenMaker maker);
    // A user's photo album; from a live room the album offers no editing.
    using AlbumScreenMaker =
        std::function<std::shared_ptr<UIViewController>(std::shared_ptr<UserInfo> user, bool isFromLiveRoom)>;
    std::shared_ptr<UIViewController> makeAlbumViewController(std::shared_ptr<UserInfo> user,
                                                              bool isFromLiveRoom);
    void setAlbumViewControllerMaker(AlbumScreenMaker maker);
    // The profile editing screen, made with a plain init.
    std::shared_ptr<UIViewController> makeChangePersonalInfoViewController();
    void setChangePersonalInfoViewControllerMaker(ScreenMaker maker);
    // One user's gift lists (IGiftTableViewController), made with a plain init.
    std::shared_ptr<UIViewController> makeGiftTableViewController();
    void setGiftTableViewControllerMaker(ScreenMaker maker);
    // The work row of a home page (IOpusTableViewCell).
    using CellMaker = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;
    std::shared_ptr<UITableViewCell> makeOpusTableViewCell(const std::string& reuseIdentifier);
    void setOpusTableViewCellMaker(CellMaker maker);
    // Turns the logged-in user's local take that was uploaded as this work
    // back into a saved take; nothing until the works folder installs it.
    using OnlineOpusDeleter = std::function<void(int64_t wid)>;
    void deleteMyOpusByOnline(int64_t wid);
    void setMyOpusOnlineDeleter(OnlineOpusDeleter deleter);

    // The shared message managers.
    std::shared_ptr<IVLOtherMessageManager> getOtherMessageManager();
    void setOtherMessageManager(std::shared_ptr<IVLOtherMessageManager> manager);
    std::shared_ptr<IVLChatManager> getChatManager();
    void setChatManager(std::shared_ptr<IVLChatManager> manager);

    // The share front of the account folder (IShareManager).
    std::shared_ptr<IShareManager> shareManager();
    void setShareManager(std::shared_ptr<IShareManager> manager);

    // The channel payment service's handling of its return address; true
    // when none is installed, as the service itself answers.
    using PaymentReturnHandler = std::function<bool(const std::string& url, UIApplication* application)>;
    bool handleAlixPayOpenURL(const std::string& url, UIApplication* application);
    void setAlixPayOpenURLHandler(PaymentReturnHandler handler);

    // Back to the placeholders, with no play centre made (tests).
    void resetForTesting();

private:
    VLNeighbours();
    void installPlaceholders();

    ScreenMaker m_square, m_family, m_music, m_liveIndex, m_pk, m_login, m_playCenterMaker;
    ScreenMaker m_taskList, m_searchUser, m_message, m_shake, m_collection, m_announce, m_rechargeHome,
        m_setting, m_feedBack, m_personHomePage, m_accountSetting;
    RegionScreenMaker m_location;
    RegionNamer m_regionNamer;
    ConstellationHelper m_constellation;
    SingScreenMaker m_sing;
    ScreenMaker m_musicResult, m_myOpus;
    SongScreenMaker m_musicInfo;
    ViewMaker m_familyBadge;
    FamilyScreenMaker m_familyHome;
    PostScreenMaker m_familyPostComments;
    NoticeScreenMaker m_familyGroupMessage, m_familyDividend;
    OpusViewMaker m_opusView;
    RankScreenMaker m_moreRank;
    RankTitler m_rankTitler;
    FramedViewMaker m_playingBar;
    FramedViewMaker m_chatInput;
    std::shared_ptr<IVLGiftManager> m_giftManager;
    ViewMaker m_shareBar;
    std::shared_ptr<UIViewController> m_playCenter;
    std::shared_ptr<IVLOtherMessageManager> m_otherMessages;
    std::shared_ptr<IVLChatManager> m_chat;
    std::shared_ptr<IVLLocationManager> m_locationManager;
    GiftMoneyPresenter m_giftMoney;
    std::shared_ptr<IShareManager> m_share;
    PaymentReturnHandler m_paymentReturn;
    ScreenMaker m_sendMessage, m_changePersonalInfo, m_giftTable;
    AlbumScreenMaker m_album;
    CellMaker m_opusCell;
    OnlineOpusDeleter m_opusOnlineDeleter;
};
