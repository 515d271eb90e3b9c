/*
 * Builds the sing screen and runs a take from preparation to release. Loading finds the song's
 * files, lays out the controls around the video stage and attaches the observers; appearing starts
 * a take or, when the accompaniment is missing, its download. InitRecord has the factory create
 * the recorder, which the screen holds only weakly, then startRecord connects it to the lyric,
 * pitch and volume views. A video take first runs briefly and is then stopped in a waiting step
 * until the user starts it. A timer reads the recorder for the status line, and closeView undoes
 * the take's setup in one place.
 */
#include "ui/sing/VLSingViewController.h"

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MySongInfo.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Save/VLAudioLength.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIScreen.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/Lyric/VLFullScreenLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/sing/AudioVolumeView.h"
#include "ui/sing/VLFilterView.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

namespace {

constexpr long kSongFolder = 6;
constexpr long kLyricFolderType = 7;
constexpr double kButtonWidth = 66;
constexpr double kButtonHeight = 30;
constexpr double kLightSize = 18;
constexpr double kLyricHeight = 97;
constexpr double kTallAudioLyricHeight = 200;
constexpr double kFilterHeight = 110;
// The three lyric kinds that initLyricView tells apart: the first gets the line view without
// scores, the other two the full screen view with the score labels.
constexpr int kLrcLyric = 0;
constexpr int kLrcxLyric = 1;
constexpr int kKdtxLyric = 2;

std::shared_ptr<UIButton> pillButton(CGRect frame, const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(imageFromCacheWithName("recordButtonbackgroud"), UIControlStateNormal);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    return button;
}

std::shared_ptr<UILabel> whiteLabel(CGRect frame, double fontSize, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(alignment);
    return label;
}

std::string clockText(int ms) {
    return platform::FormatString("%02d:%02d", VLAudioLength::convertDurationToMin(ms),
                                  VLAudioLength::convertDurationToSec(ms));
}

// The cast gives null when the registered play centre does not offer this interface, so callers
// test the result.
std::shared_ptr<INowPlayingSongViewController> playCenter() {
    return std::dynamic_pointer_cast<INowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
}

} // namespace

std::shared_ptr<VLSingViewController>
VLSingViewController::initWithSongInfo(std::shared_ptr<MySongInfo> song) {
    return std::make_shared<VLSingViewController>(std::move(song));
}

std::shared_ptr<VLSingViewController> VLSingViewController::initWithSongInfo(std::shared_ptr<MySongInfo> song,
                                                                             int64_t bid) {
    return std::make_shared<VLSingViewController>(std::move(song), bid);
}

void VLSingViewController::installInNeighbours() {
    // Registering a maker lets other screens open this one through VLNeighbours without knowing
    // its class.
    VLNeighbours::shared().setSingViewControllerMaker(
        [](std::shared_ptr<MySongInfo> song, int64_t bid) { return initWithSongInfo(std::move(song), bid); });
}

// Nothing is attached here: the observers need shared ownership of the screen, which does not
// exist until construction has finished, so viewDidLoad does that work.
VLSingViewController::VLSingViewController(std::shared_ptr<MySongInfo> song, int64_t bid)
    : m_songInfo(std::move(song)), m_bid(bid),
      m_songDownLoadManager(DownloadRequestManager::defaultManager()) {}

VLSingViewController::~VLSingViewController() {
    // A repeating timer runs on until it is invalidated, whether or not the screen is still there.
    if (m_updateTimer)
        m_updateTimer->invalidate();
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                 this);
    // The download and take-end blocks hold a plain pointer to the screen, so they have to go
    // before it does.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Counterpart of the true set in viewDidLoad; left out, the play centre would still count as
    // recording after the screen is gone.
    if (auto center = playCenter())
        center->setIsRecording(false);
}

std::shared_ptr<VLSingViewController> VLSingViewController::self() {
    // weak_from_this and shared_from_this speak of the base UIResponder, so the cast is needed to
    // get at this class, here and in the blocks.
    return std::dynamic_pointer_cast<VLSingViewController>(shared_from_this());
}

int64_t VLSingViewController::rid() const {
    // 0 stands for free singing and for a missing record alike. A nonzero result therefore proves
    // that m_songInfo is set, and several methods dereference it on that test alone.
    return m_songInfo ? m_songInfo->rid : 0;
}

bool VLSingViewController::isTallPhone() {
    const auto& profile = UIScreen::mainScreen().profile();
    const CGSize size = profile.bounds;
    // The longer side is compared, so the answer does not depend on how the device is held: 320 by
    // 568 counts as tall, 320 by 480 does not.
    return profile.idiom == platform::DeviceIdiom::Phone && std::max(size.width, size.height) >= 568;
}

double VLSingViewController::stageTop() {
    return isTallPhone() ? 64 : 0;
}

double VLSingViewController::controlsShift() {
    return isTallPhone() ? 20 : 0;
}

void VLSingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    fetchImageBackgroundView();
    addBackBottomBtn();
    hideNavigationBar();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The record and its paths have to be settled before initViews, where the track button's title
    // depends on whether the original is on disk.
    findSongPath();
    if (auto center = playCenter()) {
        // Playback stops before the take, so that the player's music does not run alongside the
        // recording.
        center->pausePlay();
        center->setIsRecording(true);
    }
    initViews();
    if (auto* navigation = navigationController())
        if (auto swipe = navigation->interactivePopGestureRecognizer())
            swipe->setEnabled(false);
    // The task object is shared between takes, so the echo, volumes and offset of an earlier one
    // are set back to their starting values.
    CRecordTask& task = CRecordTask::GetInstance();
    task.SetEchoType(0);
    task.SetAccompanyVolume(0.5f);
    task.SetSingVolume(0.5f);
    task.SetVoiceOffset(0);
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                 std::static_pointer_cast<IAudioStateObserverTarget>(self()));
    observeDownloads();
    observeTakeEnd();
}

void VLSingViewController::fetchImageBackgroundView() {
    m_backgroundImageView = std::make_shared<VLWebImageView>(view()->bounds());
    m_backgroundImageView->setPlaceholder(imageFromCacheWithName("s_clearSingBackground"));
    m_backgroundImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_backgroundImageView->layer()->setBorderWidth(0);
    view()->addSubview(m_backgroundImageView);
    // Free singing has no artist, so it keeps the placeholder without the dark tint and sends no
    // request.
    if (rid() <= 0)
        return;
    auto tint = std::make_shared<UIView>(view()->bounds());
    tint->setBackgroundColor(UIColor::colorWithRed(17 / 255.0, 14 / 255.0, 14 / 255.0, 102 / 255.0));
    view()->addSubview(tint);

    const std::string key = platform::FormatString(kArtistImageKeyFormat, rid());
    // A picture stored by showArtistPicture on an earlier visit saves both the address lookup and
    // the download.
    if (auto stored = platform::WebImageCache::sharedImageCache().imageFromDiskCache(key)) {
        m_backgroundImageView->setImage(stored);
        return;
    }
    const std::string url = VLUrlUtilFactory::defaultOtherUrlUtil().buildArtistInfoURLString(
        m_songInfo->artist.value_or(""), rid());
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPManager::defaultManager().GetRequest(
        url,
        [weakSelf](const std::string& reply) {
            // The list holds one address a line; the first is the picture.
            const size_t end = reply.find("\r\n");
            auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
            // A reply without a line break, or with an empty first line, is ignored and the
            // placeholder stays. For "a\r\nb" the break is found at 1 and the address is "a".
            if (screen && end != std::string::npos && end > 0)
                screen->showArtistPicture(reply.substr(0, end));
        },
        [](const NSErrorPtr&) {});
}

void VLSingViewController::showArtistPicture(const std::string& url) {
    const std::string key = platform::FormatString(kArtistImageKeyFormat, rid());
    m_backgroundImageView->sd_setImageWithURL(
        url, imageFromCacheWithName("s_clearSingBackground"), 0, nullptr,
        [key](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error, platform::WebImageCacheType,
              const std::string&) {
            if (image && !error)
                platform::WebImageCache::sharedImageCache().storeImage(image, "", key, false, true);
        });
}

// The order matters twice. The stage comes first because the positions of later controls are
// derived from its frame, and views added later lie above earlier ones, which is why the spark
// layer is added last.
void VLSingViewController::initViews() {
    const CGSize screen = screenSize();
    const double t = controlsShift();
    view()->setBackgroundColor(UIColor::colorWithRed(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    // The stage is a square as wide as the screen. At 320 by 568 it spans y 64 to 384.
    m_videoView =
        std::make_shared<platform::VideoPreviewView>(CGRectMake(0, stageTop(), screen.width, screen.width));
    m_videoView->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(m_videoView);
    // Called before the other controls are placed, so that a stage raised by a tall status bar is
    // the one they are measured from.
    changeStatusBarFrame();

    initTopControls(t);
    if (rid() != 0)
        initScoreLabels(t);
    else
        initFreeSingViews();

    m_turnButton = UIButton::buttonWithType(UIButtonType::Custom);
    // The button keeps to the right edge, 228 above the stage's lower edge: with a stage ending at
    // 384 on a 320 wide screen it starts at x 259, y 156.
    m_turnButton->setFrame(CGRectMake(screen.width - 61, CGRectGetMaxY(m_videoView->frame()) - 228, 61, 28));
    m_turnButton->setImage(imageFromCacheWithName("s_turn_button"), UIControlStateNormal);
    view()->addSubview(m_turnButton);

    initBottomControls();

    m_filterView = std::make_shared<VLFilterView>(
        CGRectMake(0, CGRectGetMaxY(m_videoView->frame()) + 10, screen.width, kFilterHeight));
    m_filterView->setHidden(true);
    m_filterView->setFilterDelegate(std::static_pointer_cast<VLFilterViewDelegate>(self()));
    view()->addSubview(m_filterView);

    checkRecordPermission();
    m_emitterLayer = std::make_shared<VLEmitterLayer>();
    view()->layer()->addSublayer(m_emitterLayer);
}

void VLSingViewController::initTopControls(double t) {
    const CGSize screen = screenSize();
    m_titleLabel =
        whiteLabel(CGRectMake(0, isTallPhone() ? 30 : 20, screen.width, 30), 17, NSTextAlignment::Center);
    m_titleLabel->setShadowColor(VLColorConfig::colorWithFont());
    const std::string name = m_songInfo ? m_songInfo->name.value_or("") : "";
    m_titleLabel->setText(name.empty() ? kFreeSingTitle : name);
    view()->addSubview(m_titleLabel);

    // The lamp, its bright copy and the time label share one centre line, t + 62, with the two
    // buttons: the lamp from t + 53 + 9, the buttons from t + 47 + 15. updateProgress fades the
    // bright copy in and out over the dim one.
    const CGRect light = CGRectMake(screen.width / 2 - 75, t + 53, kLightSize, kLightSize);
    m_recordIcon = std::make_shared<UIImageView>(light);
    m_recordIcon->setImage(imageFromCacheWithName("tipRecording"));
    view()->addSubview(m_recordIcon);
    m_recordIconLight = std::make_shared<UIImageView>(light);
    m_recordIconLight->setImage(imageFromCacheWithName("tipRecordingLight"));
    m_recordIconLight->setAlpha(0.1);
    view()->addSubview(m_recordIconLight);

    m_aobutton = pillButton(CGRectMake(10, t + 47, kButtonWidth, kButtonHeight), "原唱");
    m_aobutton->setHidden(true);
    m_aobutton->addTarget(
        this, [this](UIControl& sender, UIEvent*) { SongBtnClick(static_cast<UIButton*>(&sender)); },
        UIControlEventTouchUpInside);
    view()->addSubview(m_aobutton);
    if (rid() != 0) {
        m_aobutton->setHidden(false);
        // A song begins with its accompaniment, so the button's first title, 原唱, offers the other
        // track. If the original is not on disk the title invites its download instead.
        CRecordTask::GetInstance().m_accompanySelected = true;
        if (!VLFileManager::fileIsExit(m_songInfo->orSongPath.value_or(""))) {
            m_aobutton->setTitle("下载原唱", UIControlStateNormal);
            // The bar copies the button's frame, so it can be built only after the button exists.
            initOriginalProgressView();
        }
    }

    m_videoButton = pillButton(CGRectMake(screen.width - 76, t + 47, kButtonWidth, kButtonHeight),
                               m_isVideo ? "普通模式" : "MV模式");
    m_videoButton->addTarget(
        this, [this](UIControl&, UIEvent*) { videoButtonClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_videoButton);

    // The label starts 30 right of the track button, at 10 + 66 + 30 = 106, which on a 320 wide
    // screen is just past the lamp ending at 103.
    const double x = CGRectGetMaxX(m_aobutton->frame()) + 30;
    m_recordTimeLabel = whiteLabel(CGRectMake(x, t + 47 + kButtonHeight / 2 - 20, screen.width - 200, 40), 12,
                                   NSTextAlignment::Center);
    view()->addSubview(m_recordTimeLabel);
    // Scheduled at load already: it shows nothing until a recorder exists.
    scheduleProgressTimer();
}

void VLSingViewController::initOriginalProgressView() {
    m_progressView = std::make_shared<StripedProgressBar>(m_aobutton->frame());
    // It starts hidden; SongBtnClick and the download handlers swap it with the button beneath.
    m_progressView->setHidden(true);
    m_progressView->layer()->setCornerRadius(3);
    m_progressView->setClipsToBounds(true);
    m_progressView->setCaption("原唱");
    m_progressView->captionLabel()->setTextColor(UIColor::whiteColor());
    m_progressView->setTrackColor(
        UIColor::colorWithPatternImage(imageFromCacheWithName("singProgressBackground")));
    m_progressView->setFillColor(UIColor::colorWithRed(160 / 255.0, 159 / 255.0, 160 / 255.0, 127 / 255.0));
    m_progressView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { progressViewClick(); }));
    view()->addSubview(m_progressView);
}

void VLSingViewController::initScoreLabels(double t) {
    const CGSize screen = screenSize();
    // These labels exist for songs only, so other methods test them for null. initLyricView later
    // hides them again for lyrics that carry no scoring view.
    m_totalPointLabel = whiteLabel(CGRectMake(0, t + 80, screen.width, 40), 23, NSTextAlignment::Center);
    m_totalPointLabel->setText("0分");
    view()->addSubview(m_totalPointLabel);
    m_onePointLabel =
        whiteLabel(CGRectMake(0, CGRectGetMaxY(m_videoView->frame()) - 20, screen.width - 10, 20), 15,
                   NSTextAlignment::Right);
    m_onePointLabel->setText("单句得分:0分");
    view()->addSubview(m_onePointLabel);
    m_singHelpView = std::make_shared<UIImageView>(
        CGRectMake((screen.width - 165) / 2, CGRectGetMaxY(m_totalPointLabel->frame()), 165, 61));
    view()->addSubview(m_singHelpView);
}

void VLSingViewController::initFreeSingViews() {
    const CGSize screen = screenSize();
    // Free singing starts without a picture, so the disc takes the stage's place until the user
    // switches to video.
    m_videoView->setHidden(true);
    m_compactDiscView = std::make_shared<VLCompactDiscView>(
        CGRectMake((screen.width - 171) / 2, 100, 171, screen.height - 148), 0);
    view()->addSubview(m_compactDiscView);
    const double stageBottom = CGRectGetMaxY(m_videoView->frame());
    m_audioVolumeView =
        std::make_shared<AudioVolumeView>(CGRectMake(0, stageBottom + 10, m_videoView->frame().size.width,
                                                     screen.height - kBottomBarHeight - stageBottom - 10));
    view()->addSubview(m_audioVolumeView);
    // The volume view was added after the bottom bar, so the bar is brought back to the front to
    // keep its buttons within reach.
    if (bottomBarView())
        view()->bringSubviewToFront(bottomBarView().get());
}

void VLSingViewController::initBottomControls() {
    const CGSize screen = screenSize();
    auto bar = bottomBarView();
    // The controls live in the base screen's bar; viewDidLoad calls addBackBottomBtn before
    // initViews so that it can be there by now.
    if (!bar)
        return;
    m_finishButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_finishButton->setFrame(CGRectMake(screen.width / 2 - 50, 0, 100, kBottomBarHeight));
    m_finishButton->setTitle("完成录制", UIControlStateNormal);
    m_finishButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_finishButton->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_finishButton->addTarget(
        this, [this](UIControl&, UIEvent*) { finishRecordClick(); }, UIControlEventTouchUpInside);
    bar->addSubview(m_finishButton);

    // A song gets a small icon opening the more sheet; free singing, which has nothing to report,
    // gets a wider button that asks about singing again directly. The choice is captured once, for
    // the life of the button.
    const bool song = rid() != 0;
    const CGSize size = song ? CGSizeMake(30, 30) : CGSizeMake(kButtonWidth, kButtonHeight);
    m_rightBarButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_rightBarButton->setFrame(CGRectMake(screen.width - 15 - size.width,
                                          (kBottomBarHeight - size.height) / 2, size.width, size.height));
    if (song) {
        m_rightBarButton->setImage(imageFromCacheWithName("moreSingButton"), UIControlStateNormal);
    } else {
        m_rightBarButton->setTitle("重录", UIControlStateNormal);
        m_rightBarButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_rightBarButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        m_rightBarButton->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    }
    m_rightBarButton->layer()->setCornerRadius(15);
    m_rightBarButton->layer()->setBorderWidth(1);
    m_rightBarButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_rightBarButton->setClipsToBounds(true);
    m_rightBarButton->addTarget(
        this,
        [this, song](UIControl&, UIEvent*) {
            if (song)
                moreButtonClick();
            else
                resingButtonClick();
        },
        UIControlEventTouchUpInside);
    bar->addSubview(m_rightBarButton);
}

void VLSingViewController::checkRecordPermission() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The answer comes on the session's thread; the screen changes on the main one.
    platform::AudioSession::sharedInstance().requestRecordPermission([weakSelf](bool granted) {
        if (granted)
            return;
        DispatchQueue::main()->async([weakSelf] {
            if (!weakSelf.lock())
                return;
            // The screen is useless without a microphone, so it closes as soon as the tip is
            // answered. The weak reference is tested again there, as the user may have left first.
            VLAlertView::shareAlertView().showTipAlert(kMicrophoneRefused, [weakSelf](long) {
                VLUmengManager::recordMusicWithValue(2);
                if (auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock()))
                    screen->dismissViewController();
            });
        });
    });
}

void VLSingViewController::findSongPath() {
    if (rid() == 0)
        return;
    // The stored record takes precedence over the one passed in, which may come from a list and
    // lack the local paths. If none is stored, the passed record stays and only its paths are
    // repaired.
    if (auto stored = MySongManager::defaultManager()->getMySongInfoWithRid(rid()))
        m_songInfo = stored;
    MySongManager::fixPathBugs(m_songInfo);
}

void VLSingViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    auto recorder = m_mediaRecord.lock();
    // The screen also appears again after something shown over it has closed. A recorder that has
    // moved past preparing is then left alone; restarting would throw away the running take.
    if (!recorder || recorder->GetStatus() == kStatusPreparing) {
        // A song with its accompaniment on disk starts directly. Otherwise a nonzero id goes to
        // the download, which calls InitRecord when it succeeds, and free singing starts with no
        // file at all.
        if (m_songInfo && VLFileManager::fileIsExit(m_songInfo->acSongPath.value_or("")))
            InitRecord();
        else if (rid() != 0)
            DownloadSong();
        else
            InitRecord();
    }
    // The answers to the leave and sing-again questions are obeyed only while this is set.
    m_isActivity = true;
}

void VLSingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    m_isActivity = false;
}

// Sets up a take from the start, for the first one as well as after closeView. Order counts: the
// old recorder is released before the new one is created, the song paths are set before the start,
// and the lyric views exist before startRecord connects them.
void VLSingViewController::InitRecord() {
    if (m_totalPointLabel)
        m_totalPointLabel->setText("0分");
    if (m_onePointLabel)
        m_onePointLabel->setText("单句得分0分");
    const int64_t freeMebibytes = m_songDownLoadManager->freeDiskSpaceInBytes();
    // Video and audio have separate limits for free space. The check comes before the factory is
    // touched, so a refusal creates no recorder.
    if (m_isVideo ? freeMebibytes < kVideoLeastFreeMebibytes : freeMebibytes < kAudioLeastFreeMebibytes) {
        VLAlertView::shareAlertView().showTipAlert(m_isVideo ? kNoSpaceForVideo : kNoSpaceForSong);
        return;
    }
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    factory.ReleaseRecord();
    m_mediaRecord = factory.CreateRecord(m_isVideo);
    CRecordTask& task = CRecordTask::GetInstance();
    if (rid() == 0) {
        task.Init(nullptr);
        startRecord();
    } else {
        task.SetSongPaths(m_songInfo->acSongPath.value_or(""), m_songInfo->orSongPath.value_or(""));
        initLyricView();
        startRecord();
    }
    task.m_video = m_isVideo;
    if (!m_isVideo)
        return;
    // The strip's remembered selection is one higher than the filter's index, so a remembered 1
    // applies filter 0. A new recorder has to be told the choice again.
    didSelectModelButtonIndex(m_filterView->oldSelect() - 1);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The video take has been started above and runs for a moment before waitRecord stops it;
    // finishRecordClick later starts it for real.
    DispatchQueue::main()->after(kWaitSeconds, [weakSelf] {
        if (auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock()))
            screen->waitRecord();
    });
}

std::string VLSingViewController::GetLyricPath(int64_t songRid) const {
    // The file is named by the song id, so song 12 is looked for as ac_12.lrc in the lyric folder.
    return VLFileManager::getPathWithType(kLyricFolderType) + platform::FormatString("/ac_%ld.lrc", songRid);
}

void VLSingViewController::initLyricView() {
    if (rid() == 0)
        return;
    // closeView drops the lyric object, so a fresh one is made for a new take; if one is still
    // there it is told the song's format before loading, as the constructor would be.
    if (!m_pLyricInfo)
        m_pLyricInfo = std::make_shared<CLyricInfo>(m_songInfo->isPCLyric);
    else
        m_pLyricInfo->SetRawKdtx(m_songInfo->isPCLyric);
    m_pLyricInfo->LoadFromFile(GetLyricPath(rid()));
    const int type = m_pLyricInfo->GetLyricType();
    const bool fullScreen = type == kLrcxLyric || type == kKdtxLyric;
    for (const auto& label : {m_totalPointLabel, m_onePointLabel})
        if (label)
            label->setHidden(!fullScreen);
    // The kind of view is decided once per take, and an unknown kind gets none. That is why the
    // methods below test m_lyricView for null.
    if (!m_lyricView) {
        if (type == kLrcLyric) {
            m_lyricView = std::make_shared<VLLineLyricView>();
        } else if (fullScreen) {
            m_lyricView = std::make_shared<VLFullScreenLyricView>();
            m_lyricView->setBackgroundColor(UIColor::clearColor());
        }
    }
    if (m_lyricView) {
        placeLyricView();
        m_lyricView->SetLyricInfo(m_pLyricInfo);
        // The lyrics go beneath the turn button so that they do not cover it, however late they
        // are rebuilt.
        view()->insertSubviewBelow(m_lyricView, m_turnButton.get());
    }
    if (!m_freqView) {
        const CGSize screen = screenSize();
        const double stageBottom = CGRectGetMaxY(m_videoView->frame());
        // The score band fills the space between the stage and the bottom bar.
        // didVernierChangedInLine relies on it ending at the bar's top edge.
        m_freqView = std::make_shared<VLFrequencyDrawView>(CGRectMake(
            0, stageBottom, m_videoView->frame().size.width, screen.height - kBottomBarHeight - stageBottom));
        m_freqView->setDelegate(std::static_pointer_cast<VLFrequencyDrawViewDelegate>(self()));
        view()->insertSubviewBelow(m_freqView, m_videoView.get());
    }
    m_freqView->setLyric(m_pLyricInfo, true);
}

void VLSingViewController::placeLyricView() {
    if (!m_lyricView)
        return;
    const CGRect stage = m_videoView->frame();
    // With a stage from 64 to 384, video lyrics are 97 high and start at 384 - 20 - 97 = 267,
    // leaving the face clear. Audio lyrics on a tall phone are 200 high and then moved so that
    // their centre is at 64 + 320 * 2 / 3, about 277.
    const double height = !m_isVideo && isTallPhone() ? kTallAudioLyricHeight : kLyricHeight;
    m_lyricView->setFrame(CGRectMake(0, CGRectGetMaxY(stage) - 20 - height, stage.size.width, height));
    if (!m_isVideo)
        m_lyricView->setCenter(
            CGPointMake(m_lyricView->center().x, stage.origin.y + stage.size.height * 2 / 3));
}

void VLSingViewController::startRecord() {
    auto recorder = m_mediaRecord.lock();
    // A refused start leaves the views unconnected and not refreshing. It is used both for a new
    // take and for leaving the video wait, so connecting the same recorder again has to be
    // allowed.
    if (!recorder || !recorder->Start(false, m_videoView))
        return;
    if (m_lyricView) {
        m_lyricView->SetMedia(recorder);
        m_lyricView->StartRefresh();
    }
    if (m_freqView) {
        m_freqView->setMediaInterface(recorder);
        m_freqView->start();
    }
    if (m_audioVolumeView) {
        // closeView hides this view instead of dropping it, as it is built only once at load.
        m_audioVolumeView->setHidden(false);
        m_audioVolumeView->setMediaInterface(recorder);
        m_audioVolumeView->start();
    }
    scheduleProgressTimer();
}

// The second half of a video start: the recorder stops and its views pause, while the buttons
// change their meaning. The finish button now starts the take, and the track button turns the
// camera through SongBtnClick.
void VLSingViewController::waitRecord() {
    auto recorder = m_mediaRecord.lock();
    if (recorder)
        recorder->Stop();
    if (m_lyricView)
        m_lyricView->StopRefresh();
    if (m_freqView) {
        m_freqView->stop();
        m_freqView->setHidden(true);
    }
    stopProgressTimer();
    m_finishButton->setTitle("开始录制", UIControlStateNormal);
    m_aobutton->setTitle("摄像头", UIControlStateNormal);
    // Free singing normally hides this button for want of a second track, but the camera needs it
    // during the wait.
    if (rid() == 0)
        m_aobutton->setHidden(false);
    m_recordTimeLabel->setText("等待录制");
    view()->bringSubviewToFront(m_filterView.get());
    m_filterView->setHidden(false);
}

void VLSingViewController::scheduleProgressTimer() {
    // The timer is scheduled at load and again by startRecord; a second one would flip the lamp
    // twice as often and could no longer be stopped.
    if (m_updateTimer)
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // A strong hold by the repeating timer would keep the screen alive, and the destructor that
    // invalidates the timer would not run.
    m_updateTimer = NSTimer::scheduledTimerWithTimeInterval(kProgressSeconds, true, [weakSelf](NSTimer&) {
        if (auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock()))
            screen->updateProgress();
    });
}

void VLSingViewController::stopProgressTimer() {
    if (!m_updateTimer)
        return;
    m_updateTimer->invalidate();
    m_updateTimer.reset();
}

void VLSingViewController::updateProgress() {
    auto recorder = m_mediaRecord.lock();
    if (!recorder)
        return;
    const int position = static_cast<int>(recorder->GetCurrentTime());
    const int duration = recorder->GetDuration();
    // Kept for IAudioStateObserver_RecordStatusFinish, which uses it as the length of a completed
    // take.
    m_mediaDuration = duration;
    switch (recorder->GetStatus()) {
    case kStatusRecording:
        m_recordTimeLabel->setText("正在录制 " + clockText(position) + "/" + clockText(duration));
        break;
    case kStatusPaused:
        m_recordTimeLabel->setText("暂停录制 " + clockText(position) + "/" + clockText(duration));
        break;
    case kStatusStopped:
        m_recordTimeLabel->setText("停止录制");
        break;
    case kStatusPreparing:
        m_recordTimeLabel->setText("正在准备...");
        break;
    case kStatusFailed:
        m_recordTimeLabel->setText("录制失败");
        VLUmengManager::recordMusicWithValue(2);
        break;
    default:
        break;
    }
    // The lamp blinks by turning round on each reading: from 0.1 it goes to 1, and from 1 back to
    // 0.1. Testing against 0.5 avoids comparing fractions exactly.
    const double target = m_recordIconLight->alpha() > 0.5 ? 0.1 : 1.0;
    auto light = m_recordIconLight;
    UIView::animateWithDuration(1.0, [light, target] { light->setAlpha(target); });
}

void VLSingViewController::didSelectModelButtonIndex(int index) {
    if (auto recorder = m_mediaRecord.lock())
        recorder->SetFilterModel(index);
}

// Ends the take but not the screen; InitRecord can follow. The timer and the views let go of the
// recorder before it is released, and the lyric and score views are dropped because the next take
// may need other kinds or sizes.
void VLSingViewController::closeView() {
    stopProgressTimer();
    if (m_lyricView) {
        m_lyricView->SetMedia({});
        m_lyricView->StopRefresh();
        m_lyricView->removeFromSuperview();
        m_lyricView.reset();
    }
    if (m_freqView) {
        m_freqView->setMediaInterface({});
        m_freqView->stop();
        m_freqView->removeFromSuperview();
        m_freqView.reset();
    }
    if (m_audioVolumeView) {
        m_audioVolumeView->stop();
        m_audioVolumeView->setMediaInterface({});
        m_audioVolumeView->setHidden(true);
    }
    m_pLyricInfo.reset();
    m_turnView.reset();
    releaseRecorder();
}

void VLSingViewController::releaseRecorder() {
    auto recorder = m_mediaRecord.lock();
    if (!recorder)
        return;
    recorder->Stop();
    // The local strong reference goes before the factory's release, or the recorder would outlive
    // that call. After this m_mediaRecord locks to null, and timers and buttons find no take.
    recorder.reset();
    CMediaModelFactory::GetInstance().ReleaseRecord();
    m_mediaRecord.reset();
}

void VLSingViewController::dismissViewController() {
    closeView();
    auto* navigation = navigationController();
    // A pop gives nothing when the screen is the stack's only one or there is no stack; it was
    // then presented, and is dismissed as such.
    if (navigation && navigation->popViewControllerAnimated(true))
        return;
    dismissViewControllerAnimated(true);
}

void VLSingViewController::changeStatusBarFrame() {
    BaseViewController::changeStatusBarFrame();
    if (!m_videoView)
        return;
    CGRect stage = m_videoView->frame();
    // The status bar is normally 20 high and grows during a call. The stage then moves up by 20,
    // from 64 to 44 on a tall phone, and the lyrics are placed again since their frame follows the
    // stage.
    const bool inCall = UIApplication::sharedApplication().statusBarFrame().size.height > 20;
    stage.origin.y = inCall ? stageTop() - 20 : stageTop();
    m_videoView->setFrame(stage);
    placeLyricView();
}
