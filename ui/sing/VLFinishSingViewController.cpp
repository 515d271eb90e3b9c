/*
 * Builds and runs the screen that follows a take: it replays the recording, shows the score and
 * the share of singers it beats, and lets the user change echo, volume and alignment while
 * listening. viewDidLoad lays out the views, and viewDidAppear attaches the screen to the message
 * manager before it starts playback. The player belongs to the media factory and is held here
 * through a weak pointer, so each use locks it first. Player messages drive the play button and
 * disc, while a repeating timer drives the slider. CRecordTask keeps the echo and volume settings
 * that every newly created player receives.
 */
#include "ui/sing/VLFinishSingViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/ConfigDBManager.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/MySongInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/music/VLHTTPMusicModel.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Save/VLAudioLength.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Controls/TbqScrollNumView.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/sing/AudioVolumeView.h"
#include "ui/sing/VLTurningAideView.h"

namespace {

constexpr long kLyricFolder = 7;
// Compared with the result of CLyricInfo::GetLyricType in initLyricView. These two types get the
// line view, and any other value falls through to MelnoLyricView.
constexpr int kLyricTypeLrc = 0;
constexpr int kLyricTypeLrcx = 1;
// These must match what the player's GetStatus returns. playButtonClick treats every status other
// than paused and stopped as something to pause.
constexpr int kPlaying = 1;
constexpr int kPaused = 2;
constexpr int kStopped = 3;
constexpr double kEchoButtonWidth = 55;
constexpr double kEchoButtonHeight = 80;

// Takes milliseconds. The %02d fields set a minimum width, so single digits gain a leading zero
// and a minute count of 100 or more still prints in full.
std::string clock(int ms) {
    return platform::FormatString("%02d:%02d", VLAudioLength::convertDurationToMin(ms),
                                  VLAudioLength::convertDurationToSec(ms));
}

// The echo type of an echo button's tag: the first four are the engine's
// presets, anything else is no echo.
int echoTypeForTag(long tag) {
    // The third button has tag kFirstEchoTag + 2, so index 2 gives echo type 3. The fifth has
    // index 4 and gives 0. selectEchoButton does the reverse mapping, so the two must change
    // together.
    const long index = tag - VLFinishSingViewController::kFirstEchoTag;
    return index >= 0 && index < 4 ? static_cast<int>(index + 1) : 0;
}

// Centres its text by default; a caller that wants another alignment, such as the total time
// label, sets it afterwards.
std::shared_ptr<UILabel> whiteLabel(CGRect frame, double fontSize) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

} // namespace

// Fills in the two values the constructor does not take. The screen has to be created through
// make_shared because self() and weak_from_this() depend on shared ownership.
std::shared_ptr<VLFinishSingViewController>
VLFinishSingViewController::initWithSongInfo(std::shared_ptr<MySongInfo> song, bool isVideo, float duration,
                                             int64_t bid, float totalDuration) {
    auto screen = std::make_shared<VLFinishSingViewController>(std::move(song), isVideo, duration);
    screen->m_pRecoSongInfo->bid = bid;
    screen->m_totalDuration = totalDuration;
    return screen;
}

VLFinishSingViewController::VLFinishSingViewController(std::shared_ptr<MySongInfo> song, bool isVideo,
                                                       float duration)
    : m_songInfo(std::move(song)), m_isVideo(isVideo), m_duration(duration) {
    // Reads the member rather than the parameter, since song has already been moved from by the
    // time the body runs.
    m_pRecoSongInfo = MyOpusInfo::initWithMySonginfo(m_songInfo);
    const double now = NSDate::date().timeIntervalSince1970();
    // The take's id is its creation time in seconds, printed with six decimals, so the id and
    // recordDate come from the same clock reading.
    m_pRecoSongInfo->recodeID = platform::FormatString("%f", now);
    m_pRecoSongInfo->recordDate = now;
    m_pRecoSongInfo->uiDuration = m_duration;
}

// Undoes what the screen registered with shared objects that outlive it. The detach calls repeat
// those of viewWillDisappear, which covers a screen destroyed without that call, and they pass the
// raw pointer because shared_from_this cannot be used during destruction.
VLFinishSingViewController::~VLFinishSingViewController() {
    if (m_updateTimer)
        m_updateTimer->invalidate();
    auto& messages = CMessageManager::GetInstance();
    messages.DetachMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(), this);
    messages.DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), this);
    // The observer block added in viewDidLoad captures a raw this, so it must be gone before the
    // object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Puts back the shared task's scaling mode, which viewDidLoad set to 2.
    CRecordTask::GetInstance().SetVideoScalingMode(0);
}

// Gives a typed shared pointer for registering the screen as a delegate or message target. It
// throws std::bad_weak_ptr if no shared_ptr owns the object, so it cannot be called from the
// constructor or destructor.
std::shared_ptr<VLFinishSingViewController> VLFinishSingViewController::self() {
    return std::dynamic_pointer_cast<VLFinishSingViewController>(shared_from_this());
}

// Returns 0 when there is no song, so callers can build cache keys and requests without a null
// check.
int64_t VLFinishSingViewController::rid() const {
    return m_songInfo ? m_songInfo->rid : 0;
}

// Gives the height left free above the square picture area. A 320 by 568 phone gets 64, a 320 by
// 480 phone gets 0, and any device that is not a phone gets 0. Taking the longer side makes the
// answer the same in both orientations.
double VLFinishSingViewController::topInset() {
    const auto& profile = UIScreen::mainScreen().profile();
    const CGSize size = profile.bounds;
    if (profile.idiom != platform::DeviceIdiom::Phone)
        return 0;
    return std::max(size.width, size.height) >= 568 ? 64 : 0;
}

void VLFinishSingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initBackground();
    addBackBottomBtn();
    hideNavigationBar();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    initViews();
    NSNotificationCenter::defaultCenter().addObserver(
        this, "vlNotificationCallStatusChanged", [this](const NSNotification&) { appCallInNotification(); });
    CRecordTask::GetInstance().SetVideoScalingMode(2);
}

void VLFinishSingViewController::initBackground() {
    auto background = std::make_shared<VLWebImageView>(view()->bounds());
    background->setImage(imageFromCacheWithName("s_clearSingBackground"));
    background->setContentMode(UIViewContentMode::ScaleAspectFill);
    background->layer()->setBorderWidth(0);
    view()->addSubview(background);
    // A free take keeps the plain background; the tint and the artist picture are for song takes.
    if (!isSongTake())
        return;
    auto tint = std::make_shared<UIView>(view()->bounds());
    tint->setBackgroundColor(UIColor::colorWithRed(17 / 255.0, 14 / 255.0, 14 / 255.0, 102 / 255.0));
    view()->addSubview(tint);
    const std::string key = platform::FormatString(kArtistImageKeyFormat, rid());
    // Looks on disk only, without starting a download. When nothing is stored under this song's
    // key, the default image set above stays.
    if (auto stored = platform::WebImageCache::sharedImageCache().imageFromDiskCache(key))
        background->setImage(stored);
}

// Creates the views in back-to-front order, since each addSubview puts its view above the earlier
// ones. The order also carries dependencies: the score view needs the share button's frame, and
// the echo and play controls are placed from the same square.
void VLFinishSingViewController::initViews() {
    const CGSize screen = screenSize();
    const CGRect square = CGRectMake(0, topInset(), screen.width, screen.width);
    auto dim = std::make_shared<UIView>(square);
    dim->setBackgroundColor(UIColor::colorWithWhite(0, 0.3));
    view()->addSubview(dim);
    m_videoView = std::make_shared<UIImageView>(square);
    m_videoView->setHidden(true);
    view()->addSubview(m_videoView);
    if (isSongTake()) {
        initScoreBlock();
    } else {
        initFreeSingViews(square);
        const std::string stored = ConfigDBManager::sharedManager()->simpleSongName();
        // atoi yields 0 for text that does not start with a number. An empty setting is skipped,
        // so m_nSimpleName then keeps its earlier value.
        if (!stored.empty())
            m_nSimpleName = std::atoi(stored.c_str());
    }
    initTitleAndShareButton();
    if (isSongTake())
        initLyricView(square);
    initPlayControls(square);
    initSingModelViews(square);
    m_turnButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_turnButton->setFrame(CGRectMake(screen.width - 61, CGRectGetMaxY(square) - 28 - 200, 61, 28));
    m_turnButton->setImage(imageFromCacheWithName("s_turn_button"), UIControlStateNormal);
    m_turnButton->addTarget(
        this, [this](UIControl&, UIEvent*) { showTurnView(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_turnButton);
    initBottomButtons();
    // Starts from the share button's frame, so initTitleAndShareButton has to run first. Being
    // added last, it lies above everything built before it.
    m_showScoreView = std::make_shared<VLShowScoreView>(m_shareButton->frame());
    m_showScoreView->setDelegate(std::static_pointer_cast<VLShowScoreViewDelegate>(self()));
    view()->addSubview(m_showScoreView);
}

void VLFinishSingViewController::initFreeSingViews(CGRect square) {
    const CGSize screen = screenSize();
    m_compactDiscView =
        std::make_shared<VLCompactDiscView>(CGRectMake((screen.width - 233) / 2, 83, 233, 233), 1);
    view()->addSubview(m_compactDiscView);
    // On a short screen the square leaves little room: the meter keeps at least a sliver.
    const double top = CGRectGetMaxY(square) + 10;
    // The clamp stops the height from going negative when the square's lower edge plus 10 falls
    // below the top of the bottom bar; the height is then 0.
    const double height = std::max(0.0, screen.height - kBottomBarHeight - top);
    m_audioVolumeView = std::make_shared<AudioVolumeView>(CGRectMake(0, top, screen.width, height));
    view()->addSubview(m_audioVolumeView);
    // Paired with the stop() in closeView, which also removes the meter from the screen.
    m_audioVolumeView->start();
}

void VLFinishSingViewController::initTitleAndShareButton() {
    const CGSize screen = screenSize();
    m_titleLabel = whiteLabel(CGRectMake(80, 32, screen.width - 160, 30), 17);
    m_titleLabel->setShadowColor(VLColorConfig::colorWithFont());
    m_titleLabel->setShadowOffset(CGSizeMake(1, 1));
    // A missing song, a missing name and an empty name all end up as the free-singing title.
    const std::string name = m_songInfo ? m_songInfo->name.value_or("") : "";
    m_titleLabel->setText(name.empty() ? kFreeSingTitle : name);
    view()->addSubview(m_titleLabel);

    m_shareButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_shareButton->setFrame(CGRectMake(screen.width - 76, 32, 66, 30));
    m_shareButton->setTitle("晒成绩", UIControlStateNormal);
    m_shareButton->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    m_shareButton->setTitleColor(VLColorConfig::colorWithTableViewBackground(), UIControlStateNormal);
    m_shareButton->titleLabel()->setShadowColor(
        UIColor::colorWithRed(0x48 / 255.0, 0x48 / 255.0, 0x48 / 255.0, 1));
    m_shareButton->titleLabel()->setShadowOffset(CGSizeMake(1, 1));
    m_shareButton->setBackgroundImage(imageFromCacheWithName("recordButtonbackgroud"), UIControlStateNormal);
    m_shareButton->addTarget(
        this, [this](UIControl&, UIEvent*) { shareButtonClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_shareButton);
}

void VLFinishSingViewController::initScoreBlock() {
    const CGSize screen = screenSize();
    // Half the inset moves the score block down on tall phones: an inset of 64 gives 32, which
    // puts the background at y 120 and the digits at y 132. Without an inset they sit at 88 and
    // 100.
    const double top = topInset() / 2;
    m_totalPointBackground =
        std::make_shared<UIImageView>(CGRectMake((screen.width - 226) / 2, top + 88, 226, 85));
    m_totalPointBackground->setImage(imageFromCacheWithName("s_point_background"));
    view()->addSubview(m_totalPointBackground);

    m_totalPointLabel =
        std::make_shared<TbqScrollNumView>(CGRectMake((screen.width - 130) / 2, top + 100, 130, 40));
    m_totalPointLabel->setNumberSize(4);
    m_totalPointLabel->setDigitFont(UIFont::systemFontOfSize(40));
    m_totalPointLabel->setDigitColor(UIColor::whiteColor());
    m_totalPointLabel->didConfigFinish();
    view()->addSubview(m_totalPointLabel);

    m_defeatLabel = std::make_shared<RichTextLabel>(
        CGRectMake(0, CGRectGetMaxY(m_totalPointBackground->frame()) + 5, screen.width, 30));
    m_defeatLabel->setFont(UIFont::systemFontOfSize(17));
    m_defeatLabel->setTextColor(UIColor::whiteColor());
    m_defeatLabel->layer()->setShadowColor(VLColorConfig::colorWithFont());
    m_defeatLabel->layer()->setShadowOffset(CGSizeMake(1, 1));
    view()->addSubview(m_defeatLabel);
    // With a score below 1 there is nothing to ask the server, so the share already stored in the
    // take is shown. The score is read while the view loads, so changing it later does not send a
    // request from here.
    if (m_totalPoint < 1) {
        showDefeat(m_pRecoSongInfo->uiDefeat);
        return;
    }
    showDefeatMarkup(kDefeatWaiting);
    // Clears the stored share so that an old figure is not handed to the score view while the
    // request is running or after it has failed.
    m_pRecoSongInfo->uiDefeat = 0;
    fetchDefeatPoint();
}

// Asks the server how many takes there are and how many scored lower, then updates the take, the
// label and the score view together. The reply may come after the screen has closed, so the
// handler holds a weak pointer and gives up if it cannot lock it. A failed request leaves the
// waiting text in place.
void VLFinishSingViewController::fetchDefeatPoint() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultMusicModel().fetchDefeatPoint(
        rid(), m_totalPoint,
        [weakSelf](const std::optional<nlohmann::json>& reply) {
            auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock());
            if (!screen || !reply || !reply->is_object())
                return;
            // A reply without both numbers keeps the waiting text rather than
            // claiming a share it did not give.
            const auto* total = platform::Json::find(*reply, "total");
            const auto* lower = platform::Json::find(*reply, "lower");
            if (!total || !lower)
                return;
            const auto totalValue = platform::Json::int64Value(*total);
            const auto lowerValue = platform::Json::int64Value(*lower);
            if (!totalValue.has_value() || !lowerValue.has_value())
                return;
            const int64_t totalCount = totalValue.value(), lowerCount = lowerValue.value();
            // Integer division drops the fraction: 2 lower out of 3 gives 200 / 3 = 66. With no
            // other takes counted, the share is 100, which also avoids dividing by zero.
            const int64_t percent = totalCount < 1 ? 100 : lowerCount * 100 / totalCount;
            screen->m_pRecoSongInfo->uiDefeat = percent;
            screen->showDefeat(percent);
            screen->m_showScoreView->updateDefeatPercent(percent);
        },
        [](const NSErrorPtr&) {});
}

void VLFinishSingViewController::showDefeat(int64_t percent) {
    showDefeatMarkup(platform::FormatString(kDefeatFormat, static_cast<long>(percent)));
}

// Sets the text and then shrinks the frame to fit it. With a screen 320 wide and text measuring
// 199.4, used becomes 200 and x becomes 60. The measured width is rounded up so the text is not
// cut by a fraction of a point, and it is capped at the screen width.
void VLFinishSingViewController::showDefeatMarkup(const std::string& markup) {
    m_defeatLabel->setText(markup);
    // The label draws from its left edge: centring is done by its width.
    const double width = screenSize().width;
    const double used =
        std::min(width, std::ceil(RichTextLabel::sizeForText(markup, width, m_defeatLabel->font()).width));
    CGRect frame = m_defeatLabel->frame();
    frame.origin.x = (width - used) / 2;
    frame.size.width = used;
    m_defeatLabel->setFrame(frame);
}

// Loads the song's lyric file by its id and picks the view that suits the lyric's type. It reads
// m_songInfo directly, so it must be called only when there is a song, which is why initViews
// guards it.
void VLFinishSingViewController::initLyricView(CGRect square) {
    const std::string path =
        VLFileManager::getPathWithType(kLyricFolder) + platform::FormatString("/ac_%ld.lrc", rid());
    m_pLyricInfo = std::make_shared<CLyricInfo>(m_songInfo->isPCLyric);
    m_pLyricInfo->LoadFromFile(path);
    const int type = m_pLyricInfo->GetLyricType();
    // The 80-point strip ends 30 points above the lower edge of the square, clear of the play
    // controls that straddle that edge.
    const CGRect frame = CGRectMake(0, CGRectGetMaxY(square) - 80 - 30, square.size.width, 80);
    if (type == kLyricTypeLrc || type == kLyricTypeLrcx)
        m_lyricView = std::make_shared<VLLineLyricView>(frame);
    else
        m_lyricView = std::make_shared<MelnoLyricView>(frame);
    m_lyricView->SetLyricInfo(m_pLyricInfo);
    view()->addSubview(m_lyricView);
}

void VLFinishSingViewController::initPlayControls(CGRect square) {
    const CGSize screen = screenSize();
    const double bottom = CGRectGetMaxY(square);
    m_playButton = UIButton::buttonWithType(UIButtonType::Custom);
    // Subtracting half the height centres the button on the square's lower edge.
    m_playButton->setFrame(CGRectMake(10, bottom - 35.0 / 2, 35, 35));
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_playMedia"), UIControlStateNormal);
    m_playButton->addTarget(
        this, [this](UIControl&, UIEvent*) { playButtonClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_playButton);

    m_slider = std::make_shared<StreamingProgressBar>(CGRectMake(
        CGRectGetMaxX(m_playButton->frame()) + 10, m_playButton->frame().origin.y, screen.width - 50, 35));
    m_slider->layer()->setCornerRadius(4);
    m_slider->setClipsToBounds(true);
    m_slider->setMaximumTrackImage(
        imageFromCacheWithName("s_playSliderMax")->stretchableImageWithLeftCapWidth(5, 2),
        UIControlStateNormal);
    m_slider->setMinimumTrackImage(
        imageFromCacheWithName("s_playSliderMin")->stretchableImageWithLeftCapWidth(5, 2),
        UIControlStateNormal);
    m_slider->setThumbImage(imageFromCacheWithName("s_playslidertumb_new"), UIControlStateNormal);
    m_slider->showValueLabel();
    m_slider->valueLabel()->setTextColor(UIColor::blackColor());
    m_slider->setValueLabelText("00:00");
    // The three slider events form one drag: touch down freezes the thumb against the timer, value
    // changes update the time text alone, and lifting the finger performs the actual seek.
    m_slider->addTarget(
        this, [this](UIControl&, UIEvent*) { seekMedia(); }, UIControlEventValueChanged);
    m_slider->addTarget(
        this, [this](UIControl&, UIEvent*) { startSeekMedia(); }, UIControlEventTouchDown);
    m_slider->addTarget(
        this, [this](UIControl&, UIEvent*) { endSeekMedia(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_slider);

    m_totalTimeLabel = whiteLabel(CGRectMake(screen.width - 40, m_slider->frame().origin.y, 40, 10), 10);
    m_totalTimeLabel->setTextAlignment(NSTextAlignment::Left);
    // Shows the recorded length in milliseconds until updateProgress replaces it with the player's
    // own duration.
    m_totalTimeLabel->setText(clock(static_cast<int>(m_duration)));
    view()->addSubview(m_totalTimeLabel);
}

void VLFinishSingViewController::initSingModelViews(CGRect square) {
    const CGSize screen = screenSize();
    // Dividing by 6 suits five buttons with a gap between them and at both ends. On a 320-point
    // screen, (320 - 275) / 6 = 7.5 is floored to 7, so the buttons start at 7, 69, 131, 193 and
    // 255.
    const double gap = std::floor((screen.width - kEchoButtonWidth * kEchoButtonCount) / 6);
    const double y = CGRectGetMaxY(square) + (screen.height - CGRectGetMaxY(square) - kBottomBarHeight) / 5;
    for (int i = 0; i < kEchoButtonCount; ++i) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(
            CGRectMake(gap + i * (kEchoButtonWidth + gap), y, kEchoButtonWidth, kEchoButtonHeight));
        // The tag is how a button is found again and how its echo type is derived, so tags must
        // stay consecutive from kFirstEchoTag.
        button->setTag(kFirstEchoTag + i);
        const std::string name = platform::FormatString("s_singModel%d", i + 1);
        button->setImage(imageFromCacheWithName(name), UIControlStateNormal);
        button->setImage(imageFromCacheWithName(name + "selected"), UIControlStateSelected);
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { modelButtonClick(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
        view()->addSubview(button);
    }
    // Has to follow the loop, because the buttons are looked up by tag among the views already
    // added.
    selectEchoButton(CRecordTask::GetInstance().GetEchoType());
}

void VLFinishSingViewController::selectEchoButton(int echoType) {
    // Type 3 selects kFirstEchoTag + 2. Type 0, or any value outside 1 to 4, selects the fifth
    // button, which stands for no echo.
    const long selected = echoType >= 1 && echoType <= 4 ? kFirstEchoTag + echoType - 1 : kFirstEchoTag + 4;
    for (long tag = kFirstEchoTag; tag < kFirstEchoTag + kEchoButtonCount; ++tag)
        if (auto button = std::dynamic_pointer_cast<UIButton>(view()->viewWithTag(tag)))
            button->setSelected(tag == selected);
}

void VLFinishSingViewController::initBottomButtons() {
    const CGSize screen = screenSize();
    // Without a bottom bar neither button is created, so code that uses them must allow for that.
    auto bar = bottomBarView();
    if (!bar)
        return;
    m_saveButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_saveButton->setFrame(CGRectMake(screen.width / 2 - 50, 0, 100, kBottomBarHeight));
    m_saveButton->setTitle(kSaveTitle, UIControlStateNormal);
    m_saveButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_saveButton->addTarget(
        this, [this](UIControl&, UIEvent*) { saveRecord(); }, UIControlEventTouchUpInside);
    bar->addSubview(m_saveButton);

    m_resingButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_resingButton->setFrame(CGRectMake(screen.width - 48 - 33, (kBottomBarHeight - 30) / 2, 66, 30));
    m_resingButton->setTitle("重录", UIControlStateNormal);
    m_resingButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_resingButton->layer()->setCornerRadius(15);
    m_resingButton->layer()->setBorderWidth(1);
    m_resingButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_resingButton->setClipsToBounds(true);
    m_resingButton->addTarget(
        this, [this](UIControl&, UIEvent*) { reSongButtonClick(); }, UIControlEventTouchUpInside);
    bar->addSubview(m_resingButton);
}

// Runs on every appearance, not just the first. Messages are attached again each time because
// viewWillDisappear detaches them, whereas automatic playback happens once.
void VLFinishSingViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    auto& messages = CMessageManager::GetInstance();
    messages.AttachMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(),
                           std::static_pointer_cast<IMediaSaveProcessObserverTarget>(self()));
    messages.AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                           std::static_pointer_cast<IAudioStateObserverTarget>(self()));
    // Playback starts after the attach calls so that the player's first status message reaches
    // this screen and switches the button to pause.
    if (m_isFristLoad) {
        playButtonClick();
        m_isFristLoad = false;
    }
    if (isSongTake())
        m_totalPointLabel->setNumber(static_cast<uint64_t>(std::max<int64_t>(m_totalPoint, 0)), 1, 0.5);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The block holds a weak pointer, so a screen closed during the delay is not kept alive or
    // touched.
    DispatchQueue::main()->after(kScoreViewDelay, [weakSelf] {
        auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock());
        // A save in progress keeps the screen where it is: leaving for the
        // login screen would detach it from the save's messages.
        if (screen && !screen->isSaving())
            screen->shareButtonClick();
    });
}

// While the screen is covered or gone it gets no save or playback messages. The player itself is
// not stopped here; closeView does that.
void VLFinishSingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    auto& messages = CMessageManager::GetInstance();
    messages.DetachMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(), this);
    messages.DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), this);
}

void VLFinishSingViewController::shareButtonClick() {
    // Copied just before use so that the score view gets the current score along with the take's
    // other details.
    m_pRecoSongInfo->uiPoints = m_totalPoint;
    if (LoginManager::defaultManager().isLogin())
        m_showScoreView->showWithSongInfo(m_pRecoSongInfo);
    else
        askToLogIn();
}

void VLFinishSingViewController::askToLogIn() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Index 1 is the answer that opens the login screen; any other choice does nothing. The
    // navigation controller is checked when the answer arrives, since the screen may have left the
    // stack by then.
    VLAlertView::shareAlertView().showChoiceAlert(kLoginQuestion, [weakSelf](long index) {
        auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock());
        if (index != 1 || !screen || !screen->navigationController())
            return;
        screen->navigationController()->pushViewController(VLNeighbours::shared().makeLoginViewController(),
                                                           true);
    });
}

// One button covers three cases: a paused player resumes, a stopped or absent one is replaced by a
// new player from the start, and one in any other state is paused. The button image is not changed
// here but by the player's status messages.
void VLFinishSingViewController::playButtonClick() {
    if (m_isVideo) {
        m_videoView->setHidden(false);
        // The disc exists for free takes only, hence the null check.
        if (m_compactDiscView)
            m_compactDiscView->setHidden(true);
    }
    auto& factory = CMediaModelFactory::GetInstance();
    if (auto player = m_mediaReplay.lock()) {
        const int status = player->GetStatus();
        if (status == kPaused) {
            player->Resume();
            return;
        }
        if (status != kStopped) {
            player->Pause();
            return;
        }
        // Drops the local strong reference first, so that it does not keep the old player alive
        // past the factory's release and into the creation of the next one.
        player.reset();
        factory.ReleaseReplay();
    }
    m_mediaReplay = factory.CreateReplay(m_isVideo);
    // Needed for each new player because the stop message ends the timer. If a timer is still
    // running, the call changes nothing.
    scheduleProgressTimer();
    auto player = m_mediaReplay.lock();
    if (!player || !player->Init(m_videoView))
        return;
    const CRecordTask& task = CRecordTask::GetInstance();
    // A new player knows nothing of earlier choices, so echo and both volumes are taken from the
    // shared task before playback begins.
    player->SetEchoEffect(task.GetEchoType());
    player->SetAccompanyVolume(task.GetAccompanyVolume());
    player->SetSingVolume(task.GetSingVolume());
    player->Play();
    if (m_lyricView) {
        // The lyric view needs its time source before it starts refreshing, so SetMedia comes
        // first.
        m_lyricView->SetMedia(player);
        m_lyricView->StartRefresh();
    }
}

void VLFinishSingViewController::scheduleProgressTimer() {
    if (m_updateTimer)
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The repeating timer holds only a weak pointer; a strong one would keep the screen alive for
    // as long as the timer runs.
    m_updateTimer = NSTimer::scheduledTimerWithTimeInterval(kProgressSeconds, true, [weakSelf](NSTimer&) {
        if (auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock()))
            screen->updateProgress();
    });
}

void VLFinishSingViewController::stopProgressTimer() {
    if (!m_updateTimer)
        return;
    m_updateTimer->invalidate();
    // Clearing the pointer as well as invalidating the timer is what lets scheduleProgressTimer
    // create a new one.
    m_updateTimer.reset();
}

// Called on each timer tick. The slider works in fractions of the whole: 30000 ms of 120000 ms
// gives 0.25.
void VLFinishSingViewController::updateProgress() {
    auto player = m_mediaReplay.lock();
    if (!player)
        return;
    const int position = static_cast<int>(player->GetCurrentTime());
    const int length = player->GetDuration();
    // A length of 0 would mean dividing by zero, and moving the thumb during a drag would pull it
    // away from the finger.
    if (length != 0 && !m_isSeek)
        m_slider->setValue(static_cast<double>(position) / length);
    m_slider->setValueLabelText(clock(position));
    m_totalTimeLabel->setText(clock(length));
}

void VLFinishSingViewController::startSeekMedia() {
    // Holds updateProgress off the thumb until endSeekMedia clears the flag.
    m_isSeek = true;
}

void VLFinishSingViewController::seekMedia() {
    auto player = m_mediaReplay.lock();
    if (!player)
        return;
    // Previews the target time without moving playback: a value of 0.5 in a 120000 ms take is
    // formatted from 60000 ms.
    m_slider->setValueLabelText(clock(static_cast<int>(player->GetDuration() * m_slider->value())));
}

void VLFinishSingViewController::endSeekMedia() {
    m_isSeek = false;
    // Turns the slider's fraction back into a player time. The flag is cleared even when there is
    // no player, so the thumb follows playback again.
    if (auto player = m_mediaReplay.lock())
        player->Seek(static_cast<float>(m_slider->value() * player->GetDuration()));
}

void VLFinishSingViewController::IAudioStateObserver_PlayStatusPlaying() {
    VLLOG("IAudioStateObserver_PlayStatusPlaying");
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_pauseMedia"), UIControlStateNormal);
    if (m_compactDiscView)
        m_compactDiscView->startAnimating();
}

void VLFinishSingViewController::IAudioStateObserver_PlayStatusPaused() {
    VLLOG("IAudioStateObserver_PlayStatusPaused");
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_playMedia"), UIControlStateNormal);
    if (m_compactDiscView)
        m_compactDiscView->stopAnimating();
}

// Returns the controls to their starting state. The timer is stopped first so that no later tick
// writes a position over the zeroed slider. The disc is shown again because playButtonClick hides
// it for video. The next press of the play button builds a new player and a new timer.
void VLFinishSingViewController::IAudioStateObserver_PlayStatusStop() {
    VLLOG("IAudioStateObserver_PlayStatusStop");
    stopProgressTimer();
    m_slider->setValue(0);
    m_slider->setValueLabelText("00:00");
    m_videoView->setHidden(true);
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_playMedia"), UIControlStateNormal);
    if (m_compactDiscView) {
        m_compactDiscView->setHidden(false);
        m_compactDiscView->stopAnimating();
    }
}

// Restores the play image only; the timer, the slider and the player are left as they are.
void VLFinishSingViewController::IAudioStateObserver_PlayStatusErr() {
    VLLOG("IAudioStateObserver_PlayStatusErr");
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_playMedia"), UIControlStateNormal);
}

// Pauses on every call status notification without looking at its content, and never resumes, so
// the user has to press play again. The image is set directly, which works even while the screen
// is detached from the audio messages.
void VLFinishSingViewController::appCallInNotification() {
    m_playButton->setBackgroundImage(imageFromCacheWithName("s_playMedia"), UIControlStateNormal);
    if (auto player = m_mediaReplay.lock())
        player->Pause();
}

void VLFinishSingViewController::modelButtonClick(UIButton& sender) {
    const int echoType = echoTypeForTag(sender.tag());
    setEchoType(echoType);
    // Stored in the shared task as well as applied to the current player, so the choice survives
    // when playButtonClick creates a new player.
    CRecordTask::GetInstance().SetEchoType(echoType);
    for (long tag = kFirstEchoTag; tag < kFirstEchoTag + kEchoButtonCount; ++tag)
        if (auto button = std::dynamic_pointer_cast<UIButton>(view()->viewWithTag(tag)))
            button->setSelected(false);
    sender.setSelected(true);
}

// Slides the tuning panel up from below the screen while the turn button moves out to the right.
// The panel is created on first use and kept, so later calls show the same one again.
void VLFinishSingViewController::showTurnView() {
    const CGSize screen = screenSize();
    if (m_turnView) {
        m_turnView->setHidden(false);
        // Views added or raised since the last showing could otherwise cover the reused panel.
        view()->bringSubviewToFront(m_turnView.get());
    } else {
        m_turnView = VLTurningAideView::initWithNeedHeadSet(false);
        m_turnView->setDelegate(std::static_pointer_cast<VLTurningAideViewDelegate>(self()));
        view()->addSubview(m_turnView);
    }
    CGRect panel = m_turnView->frame();
    panel.origin.y = screen.height;
    m_turnView->setFrame(panel);
    // The backdrop stays invisible during the slide and fades in from the completion block, so it
    // does not travel up with the panel.
    m_turnView->background()->setAlpha(0);
    auto turnView = m_turnView;
    auto button = m_turnButton;
    // The blocks hold the panel and the button through shared pointers instead of capturing this,
    // so the animation does not depend on the screen still existing.
    UIView::animateWithDuration(
        VLTurningAideView::kSlideSeconds,
        [turnView, button, screen] {
            CGRect frame = turnView->frame();
            frame.origin.y = 0;
            turnView->setFrame(frame);
            CGRect buttonFrame = button->frame();
            buttonFrame.origin.x = screen.width;
            button->setFrame(buttonFrame);
        },
        [turnView](bool) {
            UIView::animateWithDuration(0.2, [turnView] { turnView->background()->setAlpha(1); });
        });
}

void VLFinishSingViewController::toningBtnClick(VLShowScoreView&) {
    // Sends the turn button's own event, so both ways in run the same showTurnView.
    m_turnButton->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

void VLFinishSingViewController::didViewRemoved() {
    auto button = m_turnButton;
    const double width = screenSize().width;
    UIView::animateWithDuration(VLTurningAideView::kSlideSeconds, [button, width] {
        CGRect frame = button->frame();
        // Brings the button back to where initViews put it: on a 320-point screen, 320 - 61 = 259.
        frame.origin.x = width - frame.size.width;
        button->setFrame(frame);
    });
}

// Changes the current player and nothing else. A player created later reads its echo from
// CRecordTask, so a lasting choice must be stored there too, as modelButtonClick does.
void VLFinishSingViewController::setEchoType(int echoType) {
    if (auto player = m_mediaReplay.lock())
        player->SetEchoEffect(echoType);
}

// Without a player this does nothing, and like setEchoType it does not write to CRecordTask.
void VLFinishSingViewController::setAccompanyVolume(double volume) {
    if (auto player = m_mediaReplay.lock())
        player->SetAccompanyVolume(static_cast<float>(volume));
}

void VLFinishSingViewController::setSingVolume(double volume) {
    if (auto player = m_mediaReplay.lock())
        player->SetSingVolume(static_cast<float>(volume));
}

void VLFinishSingViewController::setMoveSing(double) {
    // The player reads the new offset from the take; only a running review re-aligns.
    auto player = m_mediaReplay.lock();
    if (player && player->GetStatus() == kPlaying)
        player->Resync();
}

// Ends playback and lets go of everything tied to it. A second call is harmless to the player and
// meter steps, as both pointers are empty by then.
void VLFinishSingViewController::closeView() {
    if (m_mediaReplay.lock()) {
        // The strong reference ends with this inner if, so this function no longer holds the
        // player when the factory releases it. Stop has to come before that release.
        if (auto player = m_mediaReplay.lock())
            player->Stop();
        CMediaModelFactory::GetInstance().ReleaseReplay();
        m_mediaReplay.reset();
    }
    stopProgressTimer();
    if (m_audioVolumeView) {
        m_audioVolumeView->stop();
        m_audioVolumeView->removeFromSuperview();
        m_audioVolumeView.reset();
    }
    if (m_lyricView) {
        // Takes the player away from the lyric view, which would otherwise still be set to the
        // released one.
        m_lyricView->SetMedia({});
        m_lyricView->StopRefresh();
    }
    m_pLyricInfo.reset();
}
