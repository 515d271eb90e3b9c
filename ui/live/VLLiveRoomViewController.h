#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLSendGiftViewController.h"
#include "app/neighbours/VLChatInputViewDelegate.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "platform/net/TcpSocket.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/live/VLChatRespBuffer.h"
#include "ui/live/VLChatRowHeights.h"
#include "ui/live/VLChatToUserViewDelegate.h"
#include "ui/live/VLLiveRoomControlBarDelegate.h"
#include "ui/live/VLLiveRoomFrameRelay.h"
#include "ui/live/VLRoomCellDelegate.h"
#include "ui/live/VLRtmpPublishDelegate.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLyricInfo;
class CMediaRecord;
class IVLChatInputView;
class UIButton;
class UIPanGestureRecognizer;
class NSTimer;
class PopupMenu;
class VLChatMsgInfo;
class VLChatToUserView;
class VLImageLabel;
class VLImagePlayerView;
class VLLiveRoomBottomControlBar;
class VLLiveRoomTopControlBar;
class VLLyricView;
class MySongInfo;
class VLMicOrderInfo;
class VLRoomInfo;
class VLRtmpPublish;
class VLRtmpRoomInfo;
struct NSNotification;

namespace platform {
class LiveStreamPlayer;
}

// The live room: entering by HTTP, listening to the current singer's RTMP
// stream, and every way of leaving, each of which releases the player, the
// timers, the observers, the bus attachment and the publisher.
class VLLiveRoomViewController : public BaseViewController,
                                 public VLLiveRoomControlBarDelegate,
                                 public VLRtmpPublishDelegate,
                                 public IAudioStateObserverTarget,
                                 public CycleScrollViewDelegate,
                                 public UIGestureRecognizerDelegate,
                                 public platform::TcpSocketDelegate,
                                 public UIActionSheetDelegate,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public VLSegmentedControlDelegate,
                                 public VLChatInputViewDelegate,
                                 public VLModelessViewDelegate,
                                 public VLActionSheetDelegate,
                                 public VLActionSheetItemDelegate,
                                 public VLSendGiftViewCtrlDelegate,
                                 public VLRoomCellDelegate,
                                 public VLRoomCellUserPhotoClick,
                                 public VLChatToUserViewDelegate {
public:
    static constexpr const char* kQuitLiveRoomDuetoNetwork = "vlNotificationQuitLiveRoomDuetoNetwork";
    static constexpr const char* kDownloadSuccessForLiveRoomMic =
        "vlNotificationDownloadSuccessForLiveRoomMic";
    static constexpr double kHeaderHeight = 240;
    // The lyric of the user's own turn, over the header's bottom edge.
    static constexpr double kLyricHeight = 80;
    static constexpr double kLyricMargin = 10;
    // The lyric's top over a parent of that height, with the control bars shown or hidden.
    static double lyricTopOver(double parentHeight, bool barsShown);
    // The sheet of a queue entry's moderation: to the front or out.
    static constexpr long kMicActionSheetTag = 2;
    // The sheet of the reasons to report the room.
    static constexpr long kReportSheetTag = 4;

    static std::shared_ptr<VLLiveRoomViewController> initWithRid(const std::string& rid);
    ~VLLiveRoomViewController() override;

    bool fromRegisterPage() const { return m_fromRegisterPage; }
    void setFromRegisterPage(bool on) { m_fromRegisterPage = on; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The enter step; a screenshot scene stands in for the service here.
    virtual void fetchEnterRoom();
    // Enters the room again with the enter reply it already has, as a room
    // just entered: what the chat brought since (lines, members, the queue,
    // an element's bytes not yet complete, the rows measured for them) is
    // dropped, and a turn or a singer's stream under way ends. A destroyed
    // room stays destroyed.
    void reenterWithSameReply();
    void initAudioPlayer();
    void fetchExitRoomWithRetry(bool retry);
    void destroy();
    void showRoomAffice(const std::string& notice);
    void removeRegisterViewController();
    static std::string convertSecondToString(int64_t seconds);

    // The chat socket: lines out, resp elements in (VLLiveRoomViewController+Socket.cpp).
    // A screenshot scene stands in for the chat here.
    virtual void connectChatSocket();
    void closeChatSocket();
    void writeString(const std::string& text, double timeout, long tag);
    void writeString(const std::string& text, long tag);
    void doLoginCmd();
    void doJoinChannelCmd();
    // msgType 3 to everybody, 4 to uid in public, 5 privately to chatId.
    void doSendMsgCmd(const std::string& text, const std::string& chatId, const std::string& uid,
                      int64_t msgType);
    void parseResponse(const std::string& element, long tag);
    void socketDidConnectToHost(platform::TcpSocket& socket, const std::string& host, uint16_t port) override;
    void socketDidReadData(platform::TcpSocket& socket, const std::string& data, long tag) override;
    void socketDidDisconnect(platform::TcpSocket& socket, const NSError& error) override;
    // The 15-second heartbeat, with two immediate retries per room session.
    void restartHeartbeatTimer();
    void destoryHeartbeatTimer();
    void heartBeatFunc();
    // Lists shown by the room's table, one bit each in a reload mask.
    static constexpr int kPublicChat = 1;
    static constexpr int kPrivateChat = 2;
    static constexpr int kAudience = 4;
    static constexpr int kMicQueue = 8;
    // The table reloads once when the tab shown is in the mask.
    void reloadTableViewDataWithIndex(int mask);

    // The tabs and the table (VLLiveRoomViewController+Lists.cpp).
    static constexpr double kTabHeight = 40;
    static constexpr double kBottomBarHeight = 48;
    static constexpr double kRaisedTop = 100;
    void initSegmentedControl();
    void initTableView();
    void initBottomBarView();
    void updateSegmentCount();
    void showPrivateChatTipView();
    void checkTableViewScrollToBottom();
    void tableViewScrollToBottom();
    void adjustTableviewShouldScrollToBottom();
    void segmentedControlClick(VLSegmentedControl& control, long clickIndex) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    // Raising and lowering the list, and chat from the input (VLLiveRoomViewController+Chat.cpp).
    void initChatInputView();
    void shrinkViewClick();
    void shrinkTableView();
    void expandTableViewWithHeight(double keyboardHeight);
    void pan(UIPanGestureRecognizer& recognizer);
    void chatBtnClick();
    // Whether a user is logged in; otherwise asks whether to log in now.
    bool checkLoginState();
    bool textFieldShouldBeginEditing(IVLChatInputView& input) override;
    void showKeyBoard(IVLChatInputView& input, int32_t height) override;
    void hideKeyBoard(IVLChatInputView& input) override;
    void textFieldDone(IVLChatInputView& input) override;

    // Members and the microphone queue (VLLiveRoomViewController+Members.cpp).
    std::shared_ptr<VLChatMsgInfo> findUserInfoWithUID(std::string_view uid) const;
    std::string findUserNameWithUID(std::string_view uid) const;
    void completeOtherParams(VLChatMsgInfo& message) const;
    void addMember(const std::shared_ptr<VLChatMsgInfo>& member);
    void removeMember(const std::shared_ptr<VLChatMsgInfo>& member);
    void removeMemberWithUID(std::string_view uid);
    void setPayattionState(bool on, const std::string& uid);
    void fetchRoomUserList();
    void fetchMicOrderList();
    int64_t getSelfMicOrderList() const;
    void manageMicOrder(const std::shared_ptr<VLMicOrderInfo>& entry);
    void notifyUserUpMicOn();
    void upMic(bool upMic, std::function<void(bool)> finished);
    void clickedButtonAtIndex(UIActionSheet& actionSheet, long buttonIndex) override;

    // A member's card and what it offers (VLLiveRoomViewController+UserCard.cpp).
    void userPhotoClick(VLLiveRoomBaseTableViewCell& cell) override;
    void showUserCard(const std::shared_ptr<VLChatMsgInfo>& member);
    void audiencePhotoBtnClick(VLChatToUserView& card) override;
    void followBtnClick(VLChatToUserView& card) override;
    void sayToTAPublicBtnClick(VLChatToUserView& card) override;
    void sayToTAPrivateBtnClick(VLChatToUserView& card) override;
    void kickOutOfRoomBtnClick(VLChatToUserView& card) override;
    void setAsAdminBtnClick(VLChatToUserView& card) override;
    void muteBtnClick(VLChatToUserView& card) override;
    // The card shown now, if any.
    std::shared_ptr<VLChatToUserView> chatToUserView() const { return m_chatToUserView.lock(); }

    // The user's own turn on the microphone (VLLiveRoomViewController+Singing.cpp).
    void initRecord();
    void startRecord();
    void updatemicTime();
    void destoryRecordResource();
    void initLyricViewWithParentView(const std::shared_ptr<UIView>& parent);
    const std::shared_ptr<VLLyricView>& lyricView() const { return m_lyricView; }
    const std::shared_ptr<CLyricInfo>& lyricInfo() const { return m_pLyricInfo; }
    void IAudioStateObserver_RecordStatusRecording() override;
    void IAudioStateObserver_RecordStatusErr() override;
    void IAudioStateObserver_RecordStatusFinish() override;

    // Bars over the header.
    void backBtnClick(VLLiveRoomBaseControlBar& bar) override;
    // The more menu, the singer's photo and the follow button (VLLiveRoomViewController+Buttons.cpp).
    void moreBtnClick(VLLiveRoomBaseControlBar& bar) override;
    void userPhotoBtnClick(VLLiveRoomBaseControlBar& bar) override;
    void focusBtnClick(VLLiveRoomBaseControlBar& bar) override;
    void collectionOrCancelCollectionRoom();
    void roomDetailInfoBtnClick();
    void reportRoomBtnClick();
    void reportSheetClicked(long buttonIndex);
    // The gift, queue and invite buttons and sharing the room (VLLiveRoomViewController+Invite.cpp).
    void sendGiftBtnClick();
    void touchBackground(VLModelessView& view) override;
    void sortBtnClick();
    void inviteFriendsBtnClick();
    void didSelectItem(VLActionSheet& sheet, long index) override;
    void shareUseWeiXinWithFriends(bool toFriend);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();
    // The service's share page for the room with the parameters in Base64.
    static std::string sharedURLStringWithParams(const std::string& params);
    const std::shared_ptr<VLModelessView>& modelessView() const { return m_modelessView; }
    const std::shared_ptr<UIViewController>& sendGiftViewCtrl() const { return m_sendGiftViewCtrl; }
    const std::shared_ptr<VLActionSheet>& inviteSheet() const { return m_inviteSheet; }
    const std::shared_ptr<PopupMenu>& moreMenu() const { return m_moreMenu; }
    const std::shared_ptr<UIActionSheet>& reportSheet() const { return m_reportSheet; }
    void showControlBarWithAnimate(bool animated);
    void hideControlBarWithAnimate(bool animated);
    void hideControlBarWithDelay(double delay);
    void showPlayerMenuAuto();
    void handleUserTapAction();
    // The header's tap works together with the slide show's own; the list's
    // drag with the table's own scrolling, unless it began on the tabs.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer* recognizer,
                                                        UIGestureRecognizer* other) override;

    // The publisher.
    void rtmpPublish(VLRtmpPublish& publish, const std::string& url) override;
    void rtmpPublishDisconnect(VLRtmpPublish& publish, const NSError& error) override;

    // Notification handlers.
    void loginStateChangedNotification(const NSNotification& note);
    void appCallInWithNotification(const NSNotification& note);
    void rtmpPlayerPlaybackStateDidChangedNotification(const NSNotification& note);
    void requestToExitDuetoNetworkNotification(const NSNotification& note);
    void downLoadSongForMicNotification(const NSNotification& note);

    void updateProgress();

    // What the screen holds, for its neighbours and tests.
    const std::string& rid() const { return m_rid; }
    const std::shared_ptr<VLRoomInfo>& roomBaseInfo() const { return m_roomBaseInfo; }
    const std::shared_ptr<VLRtmpRoomInfo>& rtmpRoomInfo() const { return m_rtmpRoomInfo; }
    const nlohmann::json& enterRoomInfo() const { return m_enterRoomInfo; }
    bool isCollected() const { return m_isCollected; }
    int64_t onMicTime() const { return m_onMicTime; }
    const std::shared_ptr<platform::LiveStreamPlayer>& rtmpPlayer() const { return m_rtmpPlayer; }
    std::shared_ptr<VLRtmpPublish> rtmpPublisher() const { return m_frameRelay->publisher(); }
    // What the shared encoder hands its frames to while this screen lives.
    const std::shared_ptr<VLLiveRoomFrameRelay>& frameRelay() const { return m_frameRelay; }
    const std::shared_ptr<NSTimer>& updateProgressTimer() const { return m_updateProgressTimer; }
    const std::vector<std::shared_ptr<VLChatMsgInfo>>& publicMsgList() const { return m_publicMsgList; }
    const std::vector<std::shared_ptr<VLChatMsgInfo>>& privateMsgList() const { return m_privateMsgList; }
    const std::vector<std::shared_ptr<VLChatMsgInfo>>& memberList() const { return m_memberList; }
    const std::vector<std::shared_ptr<VLMicOrderInfo>>& micInfoList() const { return m_micInfoList; }
    const std::shared_ptr<platform::TcpSocket>& asyncSocket() const { return m_asyncSocket; }
    bool isMuted() const { return m_isMuted; }
    bool isInPublishState() const { return m_isInPublishState; }
    // The roles role() holds that may manage the room.
    static constexpr int64_t kAdmin = 40;
    static constexpr int64_t kOwner = 80;
    int64_t role() const { return m_role; }
    const std::shared_ptr<VLLiveRoomTopControlBar>& topBar() const { return m_topBar; }
    const std::shared_ptr<VLLiveRoomBottomControlBar>& bottomBar() const { return m_bottomBar; }
    const std::shared_ptr<VLImageLabel>& timeImageLabel() const { return m_timeImageLabel; }
    const std::shared_ptr<VLImagePlayerView>& imgPlayerView() const { return m_imgPlayerView; }
    const std::vector<std::string>& headerPictures() const { return m_headerPictures; }
    bool isDestroyed() const { return m_destroyed; }
    const std::shared_ptr<VLSegmentedControl>& segmentedCtrl() const { return m_segmentedCtrl; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& shrinkView() const { return m_shrinkView; }
    const std::shared_ptr<UIView>& buttonBar() const { return m_buttonBar; }
    const std::vector<std::shared_ptr<UIButton>>& buttonBarButtons() const { return m_buttonBarButtons; }
    const std::shared_ptr<UIView>& chatInputView() const { return m_chatInputView; }
    long anonyUserCount() const { return m_anonyUserCount; }
    // How many times the table reloaded since the screen loaded.
    int tableReloadCount() const { return m_tableReloadCount; }
    // Whether a loss alert of any room screen is open.
    static bool isShowingNetworkAlert();

protected:
    explicit VLLiveRoomViewController(std::string rid);
    // What the screen does with the service's enter reply.
    void enterSucceeded(const nlohmann::json& reply);
    // The user's role as the audience list gives it; a scene without the service sets it here.
    void setRole(int64_t role) { m_role = role; }
    // The bytes of one read of the chat socket: every element they complete is handled, in order.
    void receiveBytes(const std::string& data, long tag);

private:
    // The server's status for a follow or unfollow that was already so.
    static constexpr int64_t kAlreadyInThatState = 205;
    void observeNotifications();
    // The members, chat lines, queue and room information: none, as before an enter reply.
    void forgetRoomState();
    void buildHeader();
    void prepareRecordTask();
    void enterFailed();
    void startImageViewPlayerWithImageArray(const std::vector<std::string>& pictures);
    void fetchMicTime();
    void startCountDown();
    void stopCountDown();
    void leaveAfter(double seconds);
    bool isInNavigationStack() const;
    std::weak_ptr<VLLiveRoomViewController> weakSelf();
    std::shared_ptr<VLLiveRoomViewController> strongSelf();
    std::shared_ptr<IVLSendGiftViewController> giftPanel() const;
    void handleCommandReply(const nlohmann::json& all);
    void dispatchRoomMessage(const nlohmann::json& all, int64_t kind, const std::string& element);
    void appendPublic(const std::shared_ptr<VLChatMsgInfo>& message, int mask);
    void memberEntered(const nlohmann::json& all);
    void memberLeft(const nlohmann::json& all);
    void publicChat(const nlohmann::json& all);
    void privateChat(const nlohmann::json& all);
    void userKicked(const nlohmann::json& cdata);
    void muteChanged(const nlohmann::json& cdata);
    void roleChanged(const nlohmann::json& cdata);
    void singerLeft(const nlohmann::json& all);
    void publishNow(const nlohmann::json& cdata);
    void newSinger(const nlohmann::json& cdata);
    std::shared_ptr<VLChatMsgInfo> announceSinger(const nlohmann::json& cdata, int64_t kind);
    void roomInfoChanged(const nlohmann::json& cdata);
    void giftSent(const nlohmann::json& cdata);
    void giftTotal(const nlohmann::json& cdata);
    void updateMicList(const nlohmann::json& cdata);
    void showMicOrderHead();
    void sortMembers();
    void heartbeatFailed();
    void doChat(const std::string& line);
    void cancelQueuedSong(const std::shared_ptr<VLMicOrderInfo>& entry);
    void leaveOwnTurn();
    void showEntryActions(const std::shared_ptr<VLMicOrderInfo>& entry);
    void removeLyricView();
    void releaseRecorder();
    void moveLyricViewForBars(bool barsShown);
    void leaveAtZero();
    long selectedTab() const;
    long audienceMemberCount() const;
    std::shared_ptr<VLChatMsgInfo> audienceMemberAt(long row) const;
    bool isTableAtBottom() const;
    bool* chatFollowFlag();
    void reloadTable();
    std::shared_ptr<UITableViewCell> chatCell(UITableView& table, long tab, long row);
    std::shared_ptr<UITableViewCell> audienceCell(UITableView& table, long row);
    std::shared_ptr<UITableViewCell> micSortCell(UITableView& table, long row);
    void selectChatLine(const std::shared_ptr<VLChatMsgInfo>& line);
    void moveTableTo(double top, double shrinkAlpha, bool fromCurrentState);
    void setTableTop(double top);
    void panChanged(UIPanGestureRecognizer& recognizer);
    void sendChat(const std::string& text, const nlohmann::json& target);
    void answerMemberFromCard(VLChatToUserView& card, const nlohmann::json& target, long tab);
    IVLChatInputView* chatInput() const;

    std::string m_rid;
    bool m_fromRegisterPage = false;
    std::shared_ptr<VLImagePlayerView> m_imgPlayerView;
    std::shared_ptr<VLImageLabel> m_timeImageLabel;
    std::shared_ptr<VLLiveRoomTopControlBar> m_topBar;
    std::shared_ptr<VLLiveRoomBottomControlBar> m_bottomBar;
    // The recorder of the user's turn, which the media factory owns and may replace.
    std::weak_ptr<CMediaRecord> m_mediaRecord;
    std::shared_ptr<CLyricInfo> m_pLyricInfo;
    std::shared_ptr<VLLyricView> m_lyricView;
    std::shared_ptr<MySongInfo> m_songInfo;
    std::shared_ptr<NSTimer> m_updateProgressTimer;
    // Holds the publisher for the encoder's thread, which never sees the screen itself.
    std::shared_ptr<VLLiveRoomFrameRelay> m_frameRelay = std::make_shared<VLLiveRoomFrameRelay>();
    int64_t m_onMicTime = 0;
    std::shared_ptr<NSTimer> m_autoHideControlBarTimer;
    nlohmann::json m_enterRoomInfo = nlohmann::json::object();
    std::shared_ptr<VLRoomInfo> m_roomBaseInfo;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_memberList;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_publicMsgList;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_privateMsgList;
    std::vector<std::shared_ptr<VLMicOrderInfo>> m_micInfoList;
    std::shared_ptr<VLRtmpRoomInfo> m_rtmpRoomInfo;
    VLChatRespBuffer m_respBuffer;
    std::shared_ptr<platform::TcpSocket> m_asyncSocket;
    std::shared_ptr<NSTimer> m_heartBeatTimer;
    // Immediate heartbeat retries left; every enter of a room gives two again.
    int64_t m_heartbeatRetries = 2;
    bool m_isInPublishState = false;
    int64_t m_role = 0;
    std::vector<std::string> m_headerPictures;
    bool m_isCollected = false;
    bool m_isMuted = false;
    bool m_destroyed = false;
    bool m_attachedToBus = false;
    std::shared_ptr<platform::LiveStreamPlayer> m_rtmpPlayer;
    std::shared_ptr<VLSegmentedControl> m_segmentedCtrl;
    long m_segmentedOldSelectIndex = 0;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_shrinkView;
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    bool m_isPanBeginInMenuBar = false;
    int64_t m_tableViewCurrentY = 0;
    CGPoint m_panBeginContentOffset = CGPointZero;
    // Whether the list was away from its bottom when a drag began from the
    // lower rest; one room screen lives at a time, so the screen keeps it.
    bool m_panBeganAwayFromBottom = false;
    // The drag under way: whether it began on the tabs, the table's height
    // then, the last translation read and whether it has moved the list.
    bool m_panBeganInTabs = false;
    double m_panBeginTableHeight = 0;
    double m_panLastTranslationY = 0;
    bool m_panMovedList = false;
    bool m_publicSayIsNeedScrollToBottom = true;
    bool m_privateSayIsNeedScrollToBottom = true;
    std::shared_ptr<UIView> m_buttonBar;
    std::vector<std::shared_ptr<UIButton>> m_buttonBarButtons;
    std::shared_ptr<UIView> m_chatInputView;
    long m_anonyUserCount = 0;
    int m_tableReloadCount = 0;
    VLChatRowHeights m_rowHeights;
    std::weak_ptr<VLChatToUserView> m_chatToUserView;
    std::shared_ptr<PopupMenu> m_moreMenu;
    std::shared_ptr<UIActionSheet> m_reportSheet;
    std::shared_ptr<VLModelessView> m_modelessView;
    std::shared_ptr<UIViewController> m_sendGiftViewCtrl;
    std::shared_ptr<VLActionSheet> m_inviteSheet;
};
