#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLFinishSingViewController.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "ui/sing/VLShowScoreView.h"
#include "ui/sing/VLTurningAideViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class AudioVolumeView;
class CLyricInfo;
class CMediaReplay;
class CMediaSaveInterface;
class MyOpusInfo;
class MySongInfo;
class NSTimer;
class RichTextLabel;
class StreamingProgressBar;
class StripedProgressBar;
class TbqScrollNumView;
class UIButton;
class UIImageView;
class UILabel;
class VLCompactDiscView;
class VLLyricView;
class VLTurningAideView;

// The screen after a take: it plays the take back with its lyric (or a
// spinning disc for free singing), lets the user change the echo, the
// volumes and the voice offset while listening, shows the total score with
// the share of singers it beats, and saves the take as a work of the user
// through the media engine's saver behind a progress overlay. A saved take
// goes on to the upload screen, or, when short, back to the works list.
// Main thread.
class VLFinishSingViewController : public BaseViewController,
                                   public IVLFinishSingViewController,
                                   public IAudioStateObserverTarget,
                                   public IMediaSaveProcessObserverTarget,
                                   public VLTurningAideViewDelegate,
                                   public VLShowScoreViewDelegate {
public:
    static constexpr const char* kFreeSingTitle = "清唱";
    static constexpr const char* kArtistImageKeyFormat = "ArtistImage_%ld";
    static constexpr const char* kDefeatFormat = "恭喜你击败了全国<font color='#07d37f'>%ld%%</font>的K友";
    static constexpr const char* kDefeatWaiting = "你的演唱击败了全国<font color='#07d37f'>0%</font>的用户";
    static constexpr const char* kLoginQuestion = "您还没有登录，现在去登录?";
    static constexpr const char* kSaveTitle = "保存作品";
    static constexpr const char* kNamePrompt = "为你的作品起个名字吧";
    static constexpr const char* kSimpleNameFormat = "清唱%d";
    static constexpr const char* kNameEmpty = "名字不能为空";
    static constexpr const char* kNameTooLong = "名字不能超过9个字";
    static constexpr const char* kSaving = "正在合成录音...";
    static constexpr const char* kSaved = "保存成功";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kLeaveQuestion = "是否放弃此次录制？";
    static constexpr const char* kResingQuestion = "是否放弃本次录制，重新录制？";
    static constexpr long kFirstEchoTag = 342;
    static constexpr int kEchoButtonCount = 5;
    static constexpr double kProgressSeconds = 1.0;
    static constexpr double kScoreViewDelay = 1.0;
    static constexpr double kSavedLabelDelay = 0.7;
    static constexpr double kLeaveAfterSaveDelay = 1.3;
    // Takes shorter than these go back to the works list instead of the upload screen.
    static constexpr double kSongUploadLeastSeconds = 50;
    static constexpr double kFreeSingUploadLeastSeconds = 10;
    static constexpr long kMusicTab = 2;
    static constexpr long kOpusSegment = 2;

    // song: the song sung, or null for free singing; duration: the take's
    // length in ms as the sing screen measured it; bid: the match id or 0;
    // totalDuration: the recorder's own length in ms.
    static std::shared_ptr<VLFinishSingViewController> initWithSongInfo(std::shared_ptr<MySongInfo> song,
                                                                        bool isVideo, float duration,
                                                                        int64_t bid, float totalDuration);
    VLFinishSingViewController(std::shared_ptr<MySongInfo> song, bool isVideo, float duration);
    ~VLFinishSingViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Ends the review: player, timer, level meter and lyric. Safe to repeat.
    void closeView() override;
    void backBtnItemClick() override;

    // Set by the sing screen before the screen is pushed, for a song only.
    void setTotalPoint(int64_t points) { m_totalPoint = points; }
    int64_t totalPoint() const { return m_totalPoint; }
    void setTotalNum(int64_t count) { m_totalNum = count; }
    int64_t totalNum() const { return m_totalNum; }
    const std::shared_ptr<MySongInfo>& songInfo() const { return m_songInfo; }

    // Review.
    void playButtonClick();
    void seekMedia();
    void startSeekMedia();
    void endSeekMedia();
    void updateProgress();
    void modelButtonClick(UIButton& sender);
    void showTurnView();
    void shareButtonClick();
    void appCallInNotification();

    // Saving and the ways off the screen.
    void saveRecord();
    void reSongButtonClick();
    void ShowSimpleSongNameView();
    bool SimpleNameClick(const std::string& name);
    void StartSave();
    void InitProgressView();
    void SaveRecord();
    void filledProgressView();
    void hidePopView();
    void turnToViewController();

    // VLTurningAideViewDelegate: the panel's values go to the review player.
    void didViewRemoved() override;
    void setEchoType(int echoType) override;
    void setAccompanyVolume(double volume) override;
    void setSingVolume(double volume) override;
    void setMoveSing(double seconds) override;

    // VLShowScoreViewDelegate: the card's tuning button works as the screen's own.
    void toningBtnClick(VLShowScoreView& card) override;

    // The engine's messages.
    void IAudioStateObserver_PlayStatusPlaying() override;
    void IAudioStateObserver_PlayStatusPaused() override;
    void IAudioStateObserver_PlayStatusStop() override;
    void IAudioStateObserver_PlayStatusErr() override;
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override;
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int elapsed) override;

    // The screen's parts, for tests.
    const std::shared_ptr<MyOpusInfo>& recordInfo() const { return m_pRecoSongInfo; }
    float duration() const { return m_duration; }
    float totalDuration() const { return m_totalDuration; }
    bool isVideo() const { return m_isVideo; }
    std::shared_ptr<CMediaReplay> mediaReplay() const { return m_mediaReplay.lock(); }
    bool hasProgressTimer() const { return m_updateTimer != nullptr; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<RichTextLabel>& defeatLabel() const { return m_defeatLabel; }
    const std::shared_ptr<TbqScrollNumView>& totalPointLabel() const { return m_totalPointLabel; }
    const std::shared_ptr<VLLyricView>& lyricView() const { return m_lyricView; }
    const std::shared_ptr<VLCompactDiscView>& compactDiscView() const { return m_compactDiscView; }
    const std::shared_ptr<AudioVolumeView>& audioVolumeView() const { return m_audioVolumeView; }
    const std::shared_ptr<UIView>& videoView() const { return m_videoView; }
    const std::shared_ptr<UIButton>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<UIButton>& playButton() const { return m_playButton; }
    const std::shared_ptr<UIButton>& turnButton() const { return m_turnButton; }
    const std::shared_ptr<UIButton>& saveButton() const { return m_saveButton; }
    const std::shared_ptr<UIButton>& resingButton() const { return m_resingButton; }
    const std::shared_ptr<StreamingProgressBar>& slider() const { return m_slider; }
    const std::shared_ptr<UILabel>& totalTimeLabel() const { return m_totalTimeLabel; }
    const std::shared_ptr<VLTurningAideView>& turnView() const { return m_turnView; }
    const std::shared_ptr<VLShowScoreView>& showScoreView() const { return m_showScoreView; }
    const std::shared_ptr<UIView>& popView() const { return m_popView; }
    const std::shared_ptr<UILabel>& progressLabel() const { return m_progressLabel; }
    const std::shared_ptr<StripedProgressBar>& progressView() const { return m_progressView; }
    int simpleName() const { return m_nSimpleName; }

private:
    std::shared_ptr<VLFinishSingViewController> self();
    int64_t rid() const;
    bool isSongTake() const { return rid() != 0; }
    static double topInset();

    void initBackground();
    void initViews();
    void initFreeSingViews(CGRect square);
    void initTitleAndShareButton();
    void initScoreBlock();
    void fetchDefeatPoint();
    void showDefeat(int64_t percent);
    void showDefeatMarkup(const std::string& markup);
    void initLyricView(CGRect square);
    void initPlayControls(CGRect square);
    void initSingModelViews(CGRect square);
    void selectEchoButton(int echoType);
    void initBottomButtons();
    void scheduleProgressTimer();
    void stopProgressTimer();
    void askToLogIn();
    bool isSaving() const;
    void showSaveFailure();

    std::shared_ptr<MySongInfo> m_songInfo;
    bool m_isVideo = false;
    float m_duration = 0;
    float m_totalDuration = 0;
    int64_t m_totalPoint = 0;
    int64_t m_totalNum = 0;
    std::shared_ptr<MyOpusInfo> m_pRecoSongInfo;
    std::weak_ptr<CMediaReplay> m_mediaReplay;
    std::weak_ptr<CMediaSaveInterface> m_mediaSave;
    std::shared_ptr<NSTimer> m_updateTimer;
    bool m_isSeek = false;
    bool m_isFristLoad = true;
    int m_nSimpleName = 1;
    std::shared_ptr<CLyricInfo> m_pLyricInfo;
    std::shared_ptr<VLLyricView> m_lyricView;
    std::shared_ptr<UIView> m_videoView;
    std::shared_ptr<VLCompactDiscView> m_compactDiscView;
    std::shared_ptr<AudioVolumeView> m_audioVolumeView;
    std::shared_ptr<UIImageView> m_totalPointBackground;
    std::shared_ptr<TbqScrollNumView> m_totalPointLabel;
    std::shared_ptr<RichTextLabel> m_defeatLabel;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIButton> m_shareButton;
    std::shared_ptr<UIButton> m_playButton;
    std::shared_ptr<UIButton> m_turnButton;
    std::shared_ptr<UIButton> m_saveButton;
    std::shared_ptr<UIButton> m_resingButton;
    std::shared_ptr<StreamingProgressBar> m_slider;
    std::shared_ptr<UILabel> m_totalTimeLabel;
    std::shared_ptr<VLTurningAideView> m_turnView;
    std::shared_ptr<VLShowScoreView> m_showScoreView;
    std::shared_ptr<UIView> m_popView;
    std::shared_ptr<UILabel> m_progressLabel;
    std::shared_ptr<StripedProgressBar> m_progressView;
};
