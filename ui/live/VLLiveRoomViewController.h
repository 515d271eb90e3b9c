#pragma once

#include "app/Base/BaseViewController.h"
#include "media/Core/Audio/VLAACEncodeDelegate.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/live/VLLiveRoomControlBarDelegate.h"
#include "ui/live/VLRtmpPublishDelegate.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLyricInfo;
class CMediaRecord;
class NSTimer;
class VLChatMsgInfo;
class VLImageLabel;
class VLImagePlayerView;
class VLLiveRoomBottomControlBar;
class VLLiveRoomTopControlBar;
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
                                 public VLAACEncodeDelegate,
                                 public IAudioStateObserverTarget,
                                 public CycleScrollViewDelegate,
                                 public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kQuitLiveRoomDuetoNetwork = "vlNotificationQuitLiveRoomDuetoNetwork";
    static constexpr const char* kDownloadSuccessForLiveRoomMic =
        "vlNotificationDownloadSuccessForLiveRoomMic";
    static constexpr double kHeaderHeight = 240;

    static std::shared_ptr<VLLiveRoomViewController> initWithRid(const std::string& rid);
    ~VLLiveRoomViewController() override;

    bool fromRegisterPage() const { return m_fromRegisterPage; }
    void setFromRegisterPage(bool on) { m_fromRegisterPage = on; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The enter step; a screenshot scene stands in for the service here.
    virtual void fetchEnterRoom();
    void initAudioPlayer();
    void fetchExitRoomWithRetry(bool retry);
    void destroy();
    void showRoomAffice(const std::string& notice);
    void removeRegisterViewController();
    static std::string convertSecondToString(int64_t seconds);

    // The chat socket and the heartbeat belong to the socket side of the screen.
    void restartHeartbeatTimer() {}
    void destoryHeartbeatTimer() {}

    // Bars over the header.
    void backBtnClick(VLLiveRoomBaseControlBar& bar) override;
    void moreBtnClick(VLLiveRoomBaseControlBar&) override {}
    void userPhotoBtnClick(VLLiveRoomBaseControlBar&) override {}
    void focusBtnClick(VLLiveRoomBaseControlBar&) override {}
    void showControlBarWithAnimate(bool animated);
    void hideControlBarWithAnimate(bool animated);
    void hideControlBarWithDelay(double delay);
    void showPlayerMenuAuto();
    void handleUserTapAction();
    // The header's tap works together with the slide show's own.
    bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer*, UIGestureRecognizer*) override {
        return true;
    }

    // The publisher.
    void rtmpPublish(VLRtmpPublish& publish, const std::string& url) override;
    void rtmpPublishDisconnect(VLRtmpPublish& publish, const NSError& error) override;
    // The shared encoder's frames, on the audio thread.
    void aacEncode(VLAACEncode* encoder, const uint8_t* encodedData, int32_t dataLen) override;

    // Notification handlers.
    void loginStateChangedNotification(const NSNotification& note);
    void appCallInWithNotification(const NSNotification& note);
    void rtmpPlayerPlaybackStateDidChangedNotification(const NSNotification& note);
    void requestToExitDuetoNetworkNotification(const NSNotification& note);
    void downLoadSongForMicNotification(const NSNotification&) {}

    void updateProgress();

    // What the screen holds, for its neighbours and tests.
    const std::string& rid() const { return m_rid; }
    const std::shared_ptr<VLRoomInfo>& roomBaseInfo() const { return m_roomBaseInfo; }
    const std::shared_ptr<VLRtmpRoomInfo>& rtmpRoomInfo() const { return m_rtmpRoomInfo; }
    const nlohmann::json& enterRoomInfo() const { return m_enterRoomInfo; }
    bool isCollected() const { return m_isCollected; }
    int64_t onMicTime() const { return m_onMicTime; }
    const std::shared_ptr<platform::LiveStreamPlayer>& rtmpPlayer() const { return m_rtmpPlayer; }
    std::shared_ptr<VLRtmpPublish> rtmpPublisher() const { return m_rtmpPublish.load(); }
    const std::shared_ptr<NSTimer>& updateProgressTimer() const { return m_updateProgressTimer; }
    const std::vector<std::shared_ptr<VLChatMsgInfo>>& publicMsgList() const { return m_publicMsgList; }
    const std::shared_ptr<VLLiveRoomTopControlBar>& topBar() const { return m_topBar; }
    const std::shared_ptr<VLLiveRoomBottomControlBar>& bottomBar() const { return m_bottomBar; }
    const std::shared_ptr<VLImageLabel>& timeImageLabel() const { return m_timeImageLabel; }
    const std::shared_ptr<VLImagePlayerView>& imgPlayerView() const { return m_imgPlayerView; }
    const std::vector<std::string>& headerPictures() const { return m_headerPictures; }
    bool isDestroyed() const { return m_destroyed; }
    // Whether a loss alert of any room screen is open.
    static bool isShowingNetworkAlert();

protected:
    explicit VLLiveRoomViewController(std::string rid);
    // What the screen does with the service's enter reply.
    void enterSucceeded(const nlohmann::json& reply);

private:
    void observeNotifications();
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

    std::string m_rid;
    bool m_fromRegisterPage = false;
    std::shared_ptr<VLImagePlayerView> m_imgPlayerView;
    std::shared_ptr<VLImageLabel> m_timeImageLabel;
    std::shared_ptr<VLLiveRoomTopControlBar> m_topBar;
    std::shared_ptr<VLLiveRoomBottomControlBar> m_bottomBar;
    CMediaRecord* m_mediaRecord = nullptr;
    std::unique_ptr<CLyricInfo> m_pLyricInfo;
    std::shared_ptr<NSTimer> m_updateProgressTimer;
    // Read by the encoder's audio thread, replaced on the main thread.
    std::atomic<std::shared_ptr<VLRtmpPublish>> m_rtmpPublish;
    int64_t m_onMicTime = 0;
    std::shared_ptr<NSTimer> m_autoHideControlBarTimer;
    nlohmann::json m_enterRoomInfo = nlohmann::json::object();
    std::shared_ptr<VLRoomInfo> m_roomBaseInfo;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_memberList;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_publicMsgList;
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_privateMsgList;
    std::vector<std::shared_ptr<VLMicOrderInfo>> m_micInfoList;
    std::shared_ptr<VLRtmpRoomInfo> m_rtmpRoomInfo;
    std::string m_respBuffer;
    std::vector<std::string> m_headerPictures;
    bool m_isCollected = false;
    bool m_isMuted = false;
    bool m_destroyed = false;
    bool m_attachedToBus = false;
    std::shared_ptr<platform::LiveStreamPlayer> m_rtmpPlayer;
};
