#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLSingViewController.h"
#include "base/Tools/Variant/CLock.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/Common/Lyric/VLFrequencyDrawViewDelegate.h"
#include "ui/sing/VLFilterViewDelegate.h"
#include "ui/sing/VLTurningAideViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AudioVolumeView;
class CLyricInfo;
class CMediaRecord;
class DownloadRequestManager;
class MySongInfo;
class NSTimer;
class StripedProgressBar;
class UIButton;
class UIImageView;
class UILabel;
class VLCompactDiscView;
class VLEmitterLayer;
class VLFilterView;
class VLFinishSingViewController;
class VLFrequencyDrawView;
class VLLyricView;
class VLTurningAideView;
class VLWebImageView;
struct NSNotification;

namespace platform {
class VideoPreviewView;
}

// The screen on which the user sings a song over its accompaniment, or
// freely without one: the artist's picture behind, the lyric, the pitch band
// with the sentence scores, the progress line and the controls. It makes the
// recorder through the media factory when it comes on display, downloading
// the accompaniment first when it is not on disk, and fetches the original
// vocal on demand while recording. closeView ends everything it started and
// is safe to call again. Main thread.
class VLSingViewController : public BaseViewController,
                             public IVLSingViewController,
                             public IAudioStateObserverTarget,
                             public VLTurningAideViewDelegate,
                             public VLFilterViewDelegate,
                             public VLFrequencyDrawViewDelegate,
                             public UIActionSheetDelegate {
public:
    static constexpr const char* kFreeSingTitle = "清唱";
    static constexpr const char* kArtistImageKeyFormat = "ArtistImage_%ld";
    static constexpr int64_t kVideoLeastFreeMebibytes = 50;
    static constexpr int64_t kAudioLeastFreeMebibytes = 20;
    static constexpr const char* kNoSpaceForVideo = "您的手机空间不足，无法录制视频";
    static constexpr const char* kNoSpaceForSong = "您的手机空间不足，无法录制歌曲";
    static constexpr const char* kMicrophoneRefused =
        "您关闭了澜韵使用麦克风的权限，请到[系统设置]->[隐私]->[麦克风]中打开权限";
    static constexpr const char* kSongGone = "该歌曲已不存在，无法下载录制";
    static constexpr const char* kOriginalFailed = "原唱下载失败,请检查网络";
    static constexpr double kProgressSeconds = 1.0;
    // The recorder's states as its GetStatus() reports them.
    static constexpr int kStatusPreparing = 0;
    static constexpr int kStatusRecording = 1;
    static constexpr int kStatusPaused = 2;
    static constexpr int kStatusStopped = 3;
    static constexpr int kStatusFailed = 5;
    static constexpr double kWaitSeconds = 1.0;
    static constexpr double kLeaveAfterFailureSeconds = 0.3;
    static constexpr const char* kSwitchModeQuestion = "切换录制模式，是否放弃当前已经录制的内容";
    static constexpr const char* kCameraRefused = "没有权限访问摄像头，请到系统设置-隐私中设置";
    static constexpr const char* kResingQuestion = "是否放弃本次录制，重新录制？";
    static constexpr const char* kLeaveQuestion = "是否放弃录制？";
    static constexpr const char* kReported = "举报成功, 我们会尽快处理！";
    static constexpr long kMoreSheetTag = 1000;
    static constexpr long kReportSheetTag = 2000;

    // song: the song to sing, or null for free singing.
    static std::shared_ptr<VLSingViewController> initWithSongInfo(std::shared_ptr<MySongInfo> song);
    // The same for a match's song list: the match id goes on to the finish screen.
    static std::shared_ptr<VLSingViewController> initWithSongInfo(std::shared_ptr<MySongInfo> song,
                                                                  int64_t bid);
    // Makes the sing screen the one the other screens open through the neighbours.
    static void installInNeighbours();

    explicit VLSingViewController(std::shared_ptr<MySongInfo> song, int64_t bid = 0);
    ~VLSingViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Ends the take, its timers and views; harmless when called again.
    void closeView() override;
    void dismissViewController();
    void changeStatusBarFrame() override;
    // The bottom bar's back button: leaves once the user confirms.
    void backBtnItemClick() override;

    void checkRecordPermission();
    void findSongPath();
    void InitRecord();
    void initLyricView();
    void startRecord();
    void waitRecord();
    void updateProgress();
    std::string GetLyricPath(int64_t rid) const;

    // Downloads (the accompaniment before singing, the original vocal while singing).
    void DownloadSong();
    void InitProgressView();
    void cancelBtnClick();
    void SongBtnClick(UIButton* sender);
    void progressViewClick();
    void setDownloadProgress(float progress);
    void didGetDownLoadProgress(const NSNotification& notification);
    void didGetDownLoadSuccess(const NSNotification& notification);
    void didGetDownLoadFailed(const NSNotification& notification);
    void downloadOriginalProgress(const NSNotification& notification);
    void downloadSuccess(const NSNotification& notification);
    void downloadFailed(const NSNotification& notification);

    // The take's end: the recorder's messages, a phone call, going to the
    // background and the finish button each hand the take to the finish screen.
    void IAudioStateObserver_RecordStatusStop() override;
    void IAudioStateObserver_RecordStatusErr() override;
    void IAudioStateObserver_RecordStatusFinish() override;
    void appCallInNotification();
    void appEnterBackgroundNotification();
    void finishRecordClick();
    // duration: the position reached, in ms; sendLog: counts the finish in the analytics.
    void finishRecodeWithAnimated(bool animated, float duration, bool sendLog);
    // True while the flip to a finish screen runs.
    static bool isFinishTransitionRunning();

    // The audio/video switch, the more and report sheets and re-singing.
    void videoButtonClick();
    void moreButtonClick();
    void resingButtonClick();
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    // VLTurningAideViewDelegate: the values go to the running recorder.
    void setEchoType(int echoType) override;
    void setAccompanyVolume(double volume) override;
    void setSingVolume(double volume) override;

    // VLFilterViewDelegate: the camera filter 0 to 4 goes to the recorder.
    void didSelectModelButtonIndex(int index) override;
    // VLFrequencyDrawViewDelegate: the scores of the take's sentences.
    void didVernierChangedInLine(bool inLine, double top) override;
    void didUpdatePoint(int32_t point) override;

    const std::shared_ptr<MySongInfo>& songInfo() const { return m_songInfo; }
    void setSongInfo(std::shared_ptr<MySongInfo> song) { m_songInfo = std::move(song); }
    int64_t bid() const { return m_bid; }
    bool isVideo() const { return m_isVideo; }
    // A camera take in place of a sound-only one; chosen before the take starts.
    void setIsVideo(bool video) { m_isVideo = video; }
    bool isActivityControll() const { return m_isActivity; }

    // The screen's parts, for the engine's callbacks and for tests.
    std::shared_ptr<CMediaRecord> mediaRecord() const { return m_mediaRecord.lock(); }
    const std::shared_ptr<CLyricInfo>& lyricInfo() const { return m_pLyricInfo; }
    const std::shared_ptr<VLLyricView>& lyricView() const { return m_lyricView; }
    const std::shared_ptr<VLFrequencyDrawView>& freqView() const { return m_freqView; }
    const std::shared_ptr<platform::VideoPreviewView>& videoView() const { return m_videoView; }
    const std::shared_ptr<VLWebImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const std::shared_ptr<VLCompactDiscView>& compactDiscView() const { return m_compactDiscView; }
    const std::shared_ptr<AudioVolumeView>& audioVolumeView() const { return m_audioVolumeView; }
    const std::shared_ptr<VLFilterView>& filterView() const { return m_filterView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& recordTimeLabel() const { return m_recordTimeLabel; }
    const std::shared_ptr<UIImageView>& recordIconLight() const { return m_recordIconLight; }
    const std::shared_ptr<UIButton>& finishButton() const { return m_finishButton; }
    const std::shared_ptr<UIButton>& aobutton() const { return m_aobutton; }
    const std::shared_ptr<UIButton>& videoButton() const { return m_videoButton; }
    const std::shared_ptr<UIButton>& turnButton() const { return m_turnButton; }
    const std::shared_ptr<UIButton>& rightBarButton() const { return m_rightBarButton; }
    const std::shared_ptr<StripedProgressBar>& progressView() const { return m_progressView; }
    const std::shared_ptr<UILabel>& totalPointLabel() const { return m_totalPointLabel; }
    const std::shared_ptr<UILabel>& onePointLabel() const { return m_onePointLabel; }
    const std::shared_ptr<UIView>& popView() const { return m_popView; }
    const std::shared_ptr<UILabel>& progressLabel() const { return m_progressLabel; }
    const std::shared_ptr<StripedProgressBar>& songProgressView() const { return m_songProgressView; }
    const std::shared_ptr<UIButton>& popCloseButton() const { return m_popCloseButton; }
    bool hasProgressTimer() const { return m_updateTimer != nullptr; }
    const std::shared_ptr<UIImageView>& singHelpView() const { return m_singHelpView; }
    const std::shared_ptr<VLEmitterLayer>& emitterLayer() const { return m_emitterLayer; }
    const std::shared_ptr<VLFinishSingViewController>& finishViewController() const {
        return m_finishViewController;
    }

private:
    // The layout's two offsets: the stage's top and the controls' shift.
    static double stageTop();
    static double controlsShift();
    static bool isTallPhone();
    int64_t rid() const;
    std::shared_ptr<VLSingViewController> self();

    void fetchImageBackgroundView();
    void showArtistPicture(const std::string& url);
    void initViews();
    void initTopControls(double t);
    void initScoreLabels(double t);
    void initFreeSingViews();
    void initBottomControls();
    void initOriginalProgressView();
    void placeLyricView();
    void observeDownloads();
    void observeTakeEnd();
    bool isAboutMySong(const NSNotification& notification) const;
    void scheduleProgressTimer();
    void stopProgressTimer();
    void askToGiveUpOriginal();
    void leaveAfterFailure();
    void releaseRecorder();
    void finishTake(bool animated, float duration, bool sendLog);
    void switchMode();
    void showReportSheet();
    void report(long row);
    void openFeedback();

    std::shared_ptr<MySongInfo> m_songInfo;
    int64_t m_bid = 0;
    bool m_isVideo = false;
    bool m_isActivity = false;
    std::weak_ptr<CMediaRecord> m_mediaRecord;
    std::shared_ptr<CLyricInfo> m_pLyricInfo;
    std::shared_ptr<VLLyricView> m_lyricView;
    std::shared_ptr<VLFrequencyDrawView> m_freqView;
    std::shared_ptr<platform::VideoPreviewView> m_videoView;
    std::shared_ptr<VLWebImageView> m_backgroundImageView;
    std::shared_ptr<VLCompactDiscView> m_compactDiscView;
    std::shared_ptr<AudioVolumeView> m_audioVolumeView;
    std::shared_ptr<VLFilterView> m_filterView;
    std::shared_ptr<VLTurningAideView> m_turnView;
    std::shared_ptr<VLEmitterLayer> m_emitterLayer;
    std::shared_ptr<NSTimer> m_updateTimer;
    int64_t m_mediaDuration = 0;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_recordTimeLabel;
    std::shared_ptr<UIImageView> m_recordIcon;
    std::shared_ptr<UIImageView> m_recordIconLight;
    std::shared_ptr<UIButton> m_finishButton;
    std::shared_ptr<UIButton> m_aobutton;
    std::shared_ptr<UIButton> m_videoButton;
    std::shared_ptr<UIButton> m_turnButton;
    std::shared_ptr<UIButton> m_rightBarButton;
    std::shared_ptr<StripedProgressBar> m_progressView;
    std::shared_ptr<UILabel> m_totalPointLabel;
    std::shared_ptr<UILabel> m_onePointLabel;
    std::shared_ptr<UIImageView> m_singHelpView;
    std::shared_ptr<UIView> m_popView;
    std::shared_ptr<UILabel> m_progressLabel;
    std::shared_ptr<StripedProgressBar> m_songProgressView;
    std::shared_ptr<UIButton> m_popCloseButton;
    std::shared_ptr<DownloadRequestManager> m_songDownLoadManager;
    std::shared_ptr<VLFinishSingViewController> m_finishViewController;
    // Held for the whole of a finish; a finish may start another on this thread.
    ZvTools::CLock m_finishLock{true};
};
