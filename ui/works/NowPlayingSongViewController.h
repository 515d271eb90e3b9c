#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLSendGiftViewController.h"
#include "app/neighbours/VLChatInputViewDelegate.h"
#include "base/Tools/VLPlayOpusLog.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverAppTarget.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/works/PlayerBottomMenuBarDelegate.h"
#include "ui/works/PlayerTopMenuBarDelegate.h"
#include "ui/works/VLPlayList.h"
#include "ui/works/VLUserInfoTableViewCellDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CLyricInfo;
class COnlineVideoPlayer;
class CommentTableViewCell;
class NSTimer;
class PullRefreshFooterView;
class OpusInfo;
class PlayerBottomMenuBar;
class PlayerTopMenuBar;
class PopupMenu;
class StreamingProgressBar;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;
class VLImagePlayerView;
class VLLyricView;
class VLPlayingControlBarView;
class VLUserInfoTableViewCell;
struct NSNotification;

// The play centre: the app-wide player of other users' works, one shared
// instance for the whole run. It keeps a list of work ids, loads the current
// work's information and detail from the service (the two requests go out
// together and may answer in either order), opens the work's media address
// in its own online video player and starts it once the media's duration is
// known and its lyric settled, then moves through the list by the cycle mode.
// Leaving the screen does not stop playback; the floating bar keeps
// controlling it. Its lyric, progress bar, lock-screen information and remote
// commands live in NowPlayingSongViewController+Lyric.cpp, the road from a
// list to sound in NowPlayingSongViewController+Loading.cpp, the table, bars
// and menus in +Layout.cpp, entering, leaving and the swipe in +Rotation.cpp,
// the guides, the share-reward badge and the barrage's comments in +Tips.cpp.
// Main thread.
class NowPlayingSongViewController : public BaseViewController,
                                     public INowPlayingSongViewController,
                                     public CycleScrollViewDelegate,
                                     public PlayerTopMenuBarDelegate,
                                     public PlayerTopMenuBarMoreDelegate,
                                     public PlayerBottomMenuBarDelegate,
                                     public VLUserInfoTableViewCellDelegate,
                                     public VLUserInfoUserPhotoDelegate,
                                     public VLUserInfoPayattDelegate,
                                     public VLUserInfoSendMsgDelegate,
                                     public VLUserInfoSingDelegate,
                                     public VLActionSheetDelegate,
                                     public VLActionSheetItemDelegate,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public UIGestureRecognizerDelegate,
                                     public VLModelessViewDelegate,
                                     public VLSendGiftViewCtrlDelegate,
                                     public IAudioStateObserverTarget,
                                     public IObserverAppTarget,
                                     public PullRefreshViewDelegate,
                                     public VLChatInputViewDelegate,
                                     public UIActionSheetDelegate {
public:
    // The tag of the play centre's own player; a player it lets go gets 0.
    static constexpr int kPlayerTag = 1000;
    static constexpr double kLyricWaitSeconds = 2;
    static constexpr double kLyricHeight = 80;
    static constexpr double kLyricAbovePicture = 40;
    static constexpr double kLyricLift = 50;
    static constexpr double kTopMenuHeight = 50;
    static constexpr double kBottomMenuHeight = 60;
    static constexpr double kMenuAutoHideSeconds = 4;
    static constexpr double kMenuFadeSeconds = 0.4;
    static constexpr double kRotateSeconds = 0.4;
    static constexpr double kTabButtonWidth = 69;
    static constexpr double kTabButtonHeight = 29;
    // A swipe closes the screen at this horizontal speed (points a second) or beyond a third of the width.
    static constexpr double kCloseVelocity = 600;
    // Pans starting this near the picture's lower edge belong to the bars there.
    static constexpr double kPictureEdgeZone = 40;

    NowPlayingSongViewController();
    ~NowPlayingSongViewController() override;

    // The shared instance, through the neighbours.
    static std::shared_ptr<NowPlayingSongViewController> defaultPlayCenterViewCtrl();
    // Makes the app's play centre and floating bar from now on.
    static void installInNeighbours();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void backBtnItemClick() override;

    // INowPlayingSongViewController
    bool isInPlayingState() override;
    void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long curIndex) override;
    void rotateAppearInParent(const std::shared_ptr<UIView>& parent, bool animate,
                              std::function<void()> completion) override;
    void showGuideTip() override;
    void pausePlay() override;
    void startPlay() override;
    void setIsRecording(bool recording) override { m_isRecording = recording; }
    bool isRecording() const override { return m_isRecording; }
    std::string getCurrentWid() const override { return m_playList.getCurrentWid(); }
    void closeView() override;

    // The screen's own controls (its bars and the remote commands reach them).
    void playOrPauseBtnClick() override;
    void setCycleBtnClick(UIButton& button) override;
    void setCycleBtnClick();
    void rewindBtnClick() override;
    void fastForwardBtnClick() override;
    // Sings the work's song on the sing screen, the work paused meanwhile.
    void iwantSingBtnClick() override;
    void singBtnClick() override;
    // Collects the work for offline listening, or uncollects it after asking.
    void collectionBtnClick() override;
    // The singer's picture on the card opens the singer's home page.
    void userPhotoBtnClick() override;
    // The card's follow button follows the singer, or unfollows one already followed.
    void payattBtnClick() override;
    // The card's message button opens the private chat with the singer.
    void sendMsgBtnClick() override;
    // The top bar's "更多": the barrage switch (by the server's flag) and the report.
    void moreBtnClick() override;
    void reportBtnClick();
    const std::shared_ptr<PopupMenu>& moreMenu() const { return m_moreMenu; }
    // The seconds heard of the work on show, as the play log counts them.
    const VLPlayOpusLog& playLog() const { return m_playLog; }
    // The bottom bar's "送礼物": the gift panel over the dimmed screen, for the work on show.
    void sendGiftBtnClick();
    // A tap on the dimmed screen closes the gift panel.
    void touchBackground(VLModelessView& view) override;
    void didSelectFansWithUID(const std::string& uid, const std::string& nickName) override;
    void didSendGiftSuccess(int64_t count) override;
    const std::shared_ptr<UIViewController>& sendGiftViewCtrl() const { return m_sendGiftViewCtrl; }
    const std::shared_ptr<VLModelessView>& modelessView() const { return m_modelessView; }
    void playNextOpus();
    void stopPlay();
    void changePlayBtnImageWithState(bool playing);

    // The table: the picture row (section 0) and the singer card (section 1).
    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView&, long) override { return 0; }
    double heightForFooterInSection(UITableView&, long) override { return 0; }

    // The menu bars over the picture.
    void showPlayerMenuAuto();
    void hidePlayerMenuDelay(double seconds);
    void hidePlayerMenuByTimer();
    void showPlayerMenuWithAnimated(bool animated);
    void hidePlayerMenuWithAnimated(bool animated);
    void dismissMoreMenu();
    void bringPlayerMenuToFront();
    void handleUserTapAction();
    void cycleScrollViewDelegateDidSelectImageView(CycleScrollView& view, int32_t page) override;

    // Entering and leaving by rotation about a point far below the screen.
    void rotateDisappearFromParent(bool animated);
    void transformRotate(double angle);
    void TransformIdentity();
    double getRotateRadian(double distance);
    CGPoint getRotateCenterOfCircle();
    bool playerAppearFromLeft() const { return m_playerAppearFromLeft; }
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    // Set while a swipe has begun and the screen is still on the navigation stack.
    static bool pendingPop();

    // The share-reward badge over the share button.
    void initShareRewardView();
    void checkNewYearReward();
    void adjustNewYearShareRewardImage();

    // The barrage's comments of the current work, and its switch.
    void fetchBarrageCommentData();
    void openCloseBarrage();

    // Engine messages of the play centre's player.
    void IAudioStateObserver_OnlinePlayStatusPlaying() override;
    void IAudioStateObserver_OnlinePlayStatusPaused() override;
    void IAudioStateObserver_OnlinePlayStatusStop() override;
    void IAudioStateObserver_OnlinePlayStatusErr() override;
    void IObserverApp_HeadsetStatusChanged(bool present) override;

    // Lyrics and progress.
    static std::string GetLyricPath(int64_t rid);
    void moveLyricViewWithDirection(int direction, bool animated);
    void receiveLineControlWithNotification(const NSNotification& notification);

    // What the screen holds, for its bars and its tests.
    const VLPlayList& playList() const { return m_playList; }
    const std::shared_ptr<OpusInfo>& opusInfo() const { return m_opusInfo; }
    const nlohmann::json& opusDetailInfo() const { return m_opusDetailInfo; }
    std::shared_ptr<COnlineVideoPlayer> player() const { return m_pPlayer; }
    bool isLoadingOpusInfo() const { return m_isLoadingOpusInfo; }
    bool isPauseFromUser() const { return m_isPauseFromUser; }
    bool playBtnState() const { return m_playBtnState; }
    double playProgress() const { return m_playProgress; }
    const std::shared_ptr<VLImagePlayerView>& imgPlayerView() const { return m_imgPlayerView; }
    const std::shared_ptr<VLLyricView>& lyricView() const { return m_lyricView; }
    const std::shared_ptr<CLyricInfo>& lyricInfo() const { return m_pLyricInfo; }
    const std::shared_ptr<StreamingProgressBar>& progressBar() const { return m_progressBar; }
    const std::shared_ptr<UILabel>& progressBarPopupLabel() const { return m_progressBarPopupLabel; }
    const std::shared_ptr<UILabel>& mediaDurationLabel() const { return m_mediaDurationLabel; }
    const std::shared_ptr<UIView>& pictureCell() const { return m_pictureCell; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<PlayerTopMenuBar>& playTopMenuBar() const { return m_playTopMenuBar; }
    const std::shared_ptr<PlayerBottomMenuBar>& playBottomMenuBar() const { return m_playBottomMenuBar; }
    const std::shared_ptr<VLUserInfoTableViewCell>& userInfoCell() const { return m_userInfoCell; }
    const std::shared_ptr<UIButton>& sendGiftBtn() const { return m_sendGiftBtn; }
    const std::shared_ptr<UIButton>& commentBtn() const { return m_commentBtn; }
    const std::shared_ptr<UIButton>& shareBtn() const { return m_shareBtn; }
    const std::shared_ptr<UIImageView>& shareBtnAnimatedView() const { return m_shareBtnAnimatedView; }

private:
    // Loading (NowPlayingSongViewController+Loading.cpp).
    void showPlayTip();
    void playOpus();
    void fetchOpusInfo(uint64_t generation, const std::string& wid);
    void fetchOpusDetailInfo(uint64_t generation, const std::string& wid);
    void fetchOpusInfoCallback(uint64_t generation);
    void opusInfoFailed(int64_t code);
    void loadFailed(bool mayMoveOn);
    void giveUpLoading();
    void createPlayerForWork();
    void createMediaPlayer();
    void releasePlayer();
    void movieDurationAvaiableCallback(const NSNotification& notification);
    void startLoadedWork(uint64_t generation);
    void updatePlayState();
    void fetchOpusInfoCallbackUI();
    void fetchOpusDetailInfoCallback();
    void mediaPlaybackFinishedCallback(const NSNotification& notification);
    void appDidEnterBackground();
    void appWillEnterForeground();
    void handleInterruption(const NSNotification& notification);
    void postPlayState(bool playing);
    std::shared_ptr<VLPlayingControlBarView> playingCtrlBar() const;

    // Lyrics, progress and lock screen (NowPlayingSongViewController+Lyric.cpp).
    void downloadLyric(const std::string& path, uint64_t generation);
    void lyricSettled(uint64_t generation);
    void updateLyricViewWithPath(const std::string& path);
    void initLyricViewWithType(int type, const std::shared_ptr<UIView>& parent);
    void releaseLyricView();
    void initProgressBar(const std::shared_ptr<UIView>& parent);
    void initMediaDurationLabel();
    void restartAutoRefreshSliderTimer();
    void stopAutoRefreshSliderTimer();
    void onRefreshControl();
    void onSliderStartSeek();
    void onSliderSeek();
    void onSliderEndSeek();
    void showPopupProgressBarLabel(const std::string& text, float percent);
    void configNowPlayingInfoCenter();
    void updatePlayingInfoCenterProgress();
    CGRect lyricFrame(bool lifted);

    // Layout (NowPlayingSongViewController+Layout.cpp).
    void initTableView();
    void initTabBar();
    void initTabBarForReview();
    std::shared_ptr<UIButton> makeTabButton(double left, const std::string& title, const char* image,
                                            bool filled);
    void initPictureCell();
    void initPlayTopMenuBar();
    void initPlayBottomMenuBar();
    void showSubView(const std::shared_ptr<UIView>& view, bool animated);
    void hideSubView(const std::shared_ptr<UIView>& view, bool animated);
    bool isCollectedWork() const;
    void refreshUserInfoCell();

    // Rotation and the swipe (NowPlayingSongViewController+Rotation.cpp).
    void addPlayerPanGesture();
    void onHandlePlayerPanGesture(UIPanGestureRecognizer& pan);
    void playerPanBegan(UIPanGestureRecognizer& pan);
    void playerPanChanged(UIPanGestureRecognizer& pan);
    void playerPanEnded(UIPanGestureRecognizer& pan);
    void playerPanCancelled();
    void popKeepingViewOnScreen();
    void animateRotation(double angle, std::function<void()> completion);

    // Shown while the share reward can be taken; made on the first work.
    void placeShareRewardView(CGSize size, double leftOfShareRight, std::shared_ptr<UIImage> image);

    VLPlayList m_playList;
    int m_prePlayStatus = 0;
    std::shared_ptr<COnlineVideoPlayer> m_pPlayer;
    std::mutex m_playerMutex;
    std::shared_ptr<OpusInfo> m_opusInfo;
    nlohmann::json m_opusDetailInfo = nlohmann::json::object();
    bool m_isLoadingOpusInfo = false;
    bool m_isPauseFromUser = false;
    bool m_isInCurrentView = false;
    // Whether the load under way has shown its loading HUD.
    bool m_loadingHudShown = false;
    bool m_isRecording = false;
    bool m_isSendGiftFansListNeedReloading = false;
    double m_beginLoadMusicTime = 0;
    double m_playProgress = 1.0;
    int m_currentPage = 1;
    bool m_reloading = false;
    VLPlayOpusLog m_playLog;
    bool m_playBtnState = false;

    // One load of one work: the answers and settlements of an earlier load
    // carry an older generation and are dropped.
    uint64_t m_generation = 0;
    bool m_infoArrived = false;
    bool m_detailArrived = false;
    bool m_durationKnown = false;
    bool m_lyricSettled = false;
    bool m_workStarted = false;
    // The duration came while the work could not start (paused, recording):
    // the next startPlay starts it in full.
    bool m_startDeferred = false;
    bool m_workPlayed = false;
    std::shared_ptr<NSTimer> m_lyricWaitTimer;
    // Loads in a row that ended in a failure; as many as the list is long stop the list.
    int64_t m_failureCount = 0;

    std::shared_ptr<UIView> m_pictureCell;
    std::shared_ptr<VLImagePlayerView> m_imgPlayerView;
    std::shared_ptr<CLyricInfo> m_pLyricInfo;
    std::shared_ptr<VLLyricView> m_lyricView;
    std::optional<CGRect> m_lyricRestFrame;
    bool m_lyricLifted = false;
    std::shared_ptr<StreamingProgressBar> m_progressBar;
    std::shared_ptr<UILabel> m_progressBarPopupLabel;
    std::shared_ptr<UILabel> m_mediaDurationLabel;
    std::shared_ptr<NSTimer> m_autoRefreshTimer;

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UITableViewCell> m_playerCell;
    std::shared_ptr<VLUserInfoTableViewCell> m_userInfoCell;
    std::shared_ptr<UITapGestureRecognizer> m_tapRecognizer;
    std::shared_ptr<PlayerTopMenuBar> m_playTopMenuBar;
    std::shared_ptr<PlayerBottomMenuBar> m_playBottomMenuBar;
    std::shared_ptr<NSTimer> m_autoHideControlBarTimer;
    std::shared_ptr<UIButton> m_sendGiftBtn;
    std::shared_ptr<UIButton> m_commentBtn;
    std::shared_ptr<UIButton> m_shareBtn;
    std::shared_ptr<UIImageView> m_shareBtnAnimatedView;
    bool m_canGetNewYearReward = true;
    bool m_playerAppearFromLeft = false;
    bool m_playerPanGestureBegin = false;
    CGPoint m_playerPanGestureLastPoint{0, 0};
    std::shared_ptr<UIPanGestureRecognizer> m_panRecognizer;

    // Comments (NowPlayingSongViewController+Comments.cpp): the VIP seats and
    // comments under the card, their pages, posting and replying, the sheet
    // of a comment, the picture stretched by a pull and the back-to-top button.
public:
    static constexpr long kSectionCount = 6;
    static constexpr long kVipTitleSection = 2;
    static constexpr long kVipSeatSection = 3;
    static constexpr long kCommentTitleSection = 4;
    static constexpr long kCommentSection = 5;
    // A full page of comments; a shorter one is the last.
    static constexpr size_t kCommentPageSize = 20;
    static constexpr double kRocketFadeSeconds = 0.35;

    void fetchCommentData();
    void addFooterView();
    void removeFooterView();
    void commonBtnClick();
    void updateTableViewWithNewComment(const std::string& text, const std::string& pid, int64_t touid,
                                       const std::optional<std::string>& uname);
    // True when a user is logged in; otherwise asks the user to log in and answers false.
    bool checkLoginState();
    void scrollToTopBtnClick();

    const std::vector<nlohmann::json>& commentArray() const { return m_commentArray; }
    int currentPage() const { return m_currentPage; }
    bool reloading() const { return m_reloading; }
    const std::shared_ptr<PullRefreshFooterView>& refreshFooterView() const { return m_refreshFooterView; }
    const std::shared_ptr<UIView>& chatInputView() const { return m_chatInputView; }
    const std::shared_ptr<UIImageView>& scrollToTopImageView() const { return m_scrollToTopImageView; }

private:
    void initChatInputView();
    void updateUI();
    long numberOfCommentRowsInSection(long section) const;
    double heightForCommentRow(NSIndexPath path);
    std::shared_ptr<UITableViewCell> commentCellForRow(UITableView& table, NSIndexPath path);
    void registerCommentCells();
    const nlohmann::json& hotFans() const;
    void commentPageArrived(const std::optional<nlohmann::json>& reply);
    void postComment(const std::string& text, const nlohmann::json& context);
    void showCommentSheet(const nlohmann::json& entry);
    void commentCellClickWithActionSheet(UIActionSheet& sheet, long buttonIndex);
    const nlohmann::json* loadedComment(const std::string& id) const;
    void removeLoadedComment(const std::string& id);
    void replyComment(const nlohmann::json& entry);
    void deleteComment(const std::string& id);
    void confirmDeleteComment(const std::string& id);
    void pushHomePage(const std::string& uid, const std::optional<std::string>& nick);
    void stretchPicture(double offsetY);
    void showScrollToTop(bool shown);

    // PullRefreshViewDelegate
    void pullRefreshViewDidTriggerRefresh(PullRefreshView&) override;
    bool pullRefreshViewIsLoading(PullRefreshView&) override { return m_reloading; }
    std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView&) override;
    // VLChatInputViewDelegate
    void textFieldDone(IVLChatInputView& bar) override;
    // UIActionSheetDelegate: the report sheet has tag 0, a comment's sheets others.
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    // UITableViewDelegate
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    std::vector<nlohmann::json> m_commentArray;
    std::shared_ptr<PullRefreshFooterView> m_refreshFooterView;
    std::shared_ptr<UIView> m_chatInputView;
    std::shared_ptr<UIImageView> m_scrollToTopImageView;
    bool m_scrollToTopShown = false;
    // The comment a sheet was opened on, kept as it was then: the rows may
    // move or go while the sheet is up.
    nlohmann::json m_sheetComment;
    // The comment rows' heights, beside the comments (negative: not measured
    // yet): measuring faces and wrapping is the costly part of a reload.
    std::vector<double> m_commentHeights;

    // Actions on the work and its singer (NowPlayingSongViewController+Actions.cpp).
    bool ownerIsUser() const;
    static std::shared_ptr<NowPlayingSongViewController> actionTarget(const std::weak_ptr<UIResponder>& weak);
    void reportSheetClick(long buttonIndex);
    static constexpr long kReportSheetTag = 0;
    std::shared_ptr<PopupMenu> m_moreMenu;
    // The work the open report sheet is for.
    int64_t m_reportWid = 0;
    void initGiftButton();
    void countPlayLogSecond();
    std::shared_ptr<IVLSendGiftViewController> giftPanel() const;
    void giftPanelClosed();
    std::shared_ptr<VLModelessView> m_modelessView;
    std::shared_ptr<UIViewController> m_sendGiftViewCtrl;

    // Sharing (NowPlayingSongViewController+Share.cpp).
public:
    // After the login check, the sheet of the five share targets over the screen.
    void shareBtnClick();
    // A target chosen in the share sheet.
    void didSelectItem(VLActionSheet& sheet, long index) override;
    std::shared_ptr<VLActionSheet> shareSheet() const { return m_shareSheet.lock(); }
    int64_t shareOpusID() const { return m_shareOpusID; }

private:
    void shareUseWeiXinWithFriends(bool toFriends);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();
    void shareSuccessEventToPlatForm(int32_t platform);
    void fetchTransOpusDataToPlatForm(int32_t platform);
    void fetchNewYearGift();
    std::string shareLink(int64_t platform) const;
    bool isSharingOwnWork() const;
    bool hasSharedDetail() const;

    // The work on show when the sheet opened: its id, information and detail.
    // A choice shares and reports this one even after the list moved on.
    int64_t m_shareOpusID = 0;
    std::shared_ptr<OpusInfo> m_shareOpusInfo;
    nlohmann::json m_shareOpusDetail = nlohmann::json::object();
    std::weak_ptr<VLActionSheet> m_shareSheet;
};
