// The play centre's lyric (path, download, view and its moves), the progress
// bar with its one-second refresh and its seek, the duration label, the
// lock-screen information and the remote commands.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/VLAppDelegate.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/alert/VLAlertView.h"
#include "base/model/MySongInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/SongInfo.h"
#include "http/music/VLHTTPLyricModel.h"
#include "media/Core/Save/VLAudioLength.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/songs/MySongManager.h"

namespace {

constexpr long kLyricFolder = 7;
// The one error code for which downloadLyric shows the error's own domain text; every other
// failure shows kLyricFailed.
constexpr int64_t kUnparsableLyricCode = 111;
constexpr const char* kLyricFailed = "歌词下载失败，请稍后再试";
constexpr double kBarHeight = 10;
// initProgressBar compares the finished bar's height with this value and, on a match, moves the
// bar up by kTallBarLift.
constexpr double kTallBarHeight = 34;
constexpr double kTallBarLift = 14;
constexpr double kPopupWidth = 38;
constexpr double kPopupHeight = 13;
constexpr double kLyricMoveSeconds = 0.5;

// Takes milliseconds, as the player reports them. Each half is padded to at least two digits, so 2
// minutes and 5 seconds read "02:05", and a minute count above 99 simply makes the text longer.
std::string minutesAndSeconds(int ms) {
    return platform::FormatString("%02d:%02d", VLAudioLength::convertDurationToMin(ms),
                                  VLAudioLength::convertDurationToSec(ms));
}

} // namespace

// The name depends on rid alone: 123 gives "ac_123.lrc" in the lyric folder. Works with the same
// rid therefore share one file, and downloadLyric can find a lyric fetched earlier.
std::string NowPlayingSongViewController::GetLyricPath(int64_t rid) {
    return VLFileManager::getPathWithType(kLyricFolder) + platform::FormatString("/ac_%ld.lrc", rid);
}

// Makes sure the lyric file is at path, then calls lyricSettled with the caller's generation,
// whether the file was there already, arrived or failed to arrive. The generation is only carried
// through here, not checked. m_opusInfo must be set when the file has yet to be fetched, since the
// request is built from it.
void NowPlayingSongViewController::downloadLyric(const std::string& path, uint64_t generation) {
    if (VLFileManager::fileIsExit(path)) {
        // With the file on disk lyricSettled runs before this method returns, so the caller must
        // have its own state ready before the call.
        lyricSettled(generation);
        return;
    }
    m_isLoadingOpusInfo = true;
    SongInfo song;
    song.rid = m_opusInfo->rid;
    song.name = m_opusInfo->title;
    song.artist = m_opusInfo->artist;
    // The request may outlive the screen, so both callbacks hold it weakly and do nothing once it
    // is gone.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto self = [weakSelf] {
        return std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
    };
    VLHTTPLyricModel::defaultModel().fetchLyricWithSongInfo(
        song, true, false, path, {},
        [self, generation](const std::string&) {
            auto screen = self();
            if (!screen)
                return;
            screen->m_isLoadingOpusInfo = false;
            VLLOG("歌词已经成功下载！");
            screen->lyricSettled(generation);
        },
        [self, generation](const NSErrorPtr& error) {
            auto screen = self();
            if (!screen)
                return;
            // A failure clears the loading flag and settles the lyric just as success does;
            // otherwise the flag would stay set and this generation would never be settled.
            screen->m_isLoadingOpusInfo = false;
            screen->lyricSettled(generation);
            if (error && error->code == kUnparsableLyricCode && error->domain)
                VLAlertView::showErrorHUD(*error->domain);
            else
                VLAlertView::showErrorHUD(kLyricFailed);
        });
}

// Loads the file into m_pLyricInfo and builds a new view for it. An empty path or a missing file
// takes the present view away, so the lyric of an earlier song does not stay on the picture.
void NowPlayingSongViewController::updateLyricViewWithPath(const std::string& path) {
    if (path.empty() || !VLFileManager::fileIsExit(path)) {
        releaseLyricView();
        return;
    }
    const auto& songs = MySongManager::defaultManager()->songDictionary();
    auto downloaded = songs.find(m_opusInfo ? m_opusInfo->rid : 0);
    // True only when the song is in the local song dictionary with a record marked isPCLyric. A
    // song that is not there, or has a null record, is read with the flag off.
    const bool rawKdtx = downloaded != songs.end() && downloaded->second && downloaded->second->isPCLyric;
    if (downloaded != songs.end())
        VLLOG("哇！这歌词在本地歌曲里下过了哦");
    // One CLyricInfo serves song after song, so the flag is set afresh for each, and before
    // LoadFromFile; otherwise the new file would be loaded under the last song's setting.
    if (!m_pLyricInfo)
        m_pLyricInfo = std::make_shared<CLyricInfo>(rawKdtx);
    else
        m_pLyricInfo->SetRawKdtx(rawKdtx);
    m_pLyricInfo->LoadFromFile(path);
    // The type is asked for after the load, because it decides which class of view is built.
    initLyricViewWithType(m_pLyricInfo->GetLyricType(), m_pictureCell);
}

// Replaces the lyric view rather than reusing it, as the type decides its class: 0 and 1 get the
// line view, any other value, such as 2, gets MelnoLyricView. The new view takes its place from
// m_lyricLifted, so a change of song while the bottom bar shows keeps the lyric raised.
void NowPlayingSongViewController::initLyricViewWithType(int type, const std::shared_ptr<UIView>& parent) {
    // The old view has to go first: the assignment below would drop the pointer to it while it was
    // still in the picture cell.
    releaseLyricView();
    if (type == 0 || type == 1)
        m_lyricView = std::make_shared<VLLineLyricView>(lyricFrame(m_lyricLifted));
    else
        m_lyricView = std::make_shared<MelnoLyricView>(lyricFrame(m_lyricLifted));
    // Touches pass through the strip to the picture beneath it.
    m_lyricView->setUserInteractionEnabled(false);
    m_lyricView->SetLyricInfo(m_pLyricInfo);
    m_lyricView->SetMedia(m_pPlayer);
    m_lyricView->setBackgroundColor(UIColor::clearColor());
    if (parent)
        parent->addSubview(m_lyricView);
    // Refreshing starts last, when the view has its lyric, its player and its place on the screen.
    m_lyricView->StartRefresh();
}

// Does nothing when there is no view, so callers need not check. m_pLyricInfo is kept for the next
// load.
void NowPlayingSongViewController::releaseLyricView() {
    if (!m_lyricView)
        return;
    m_lyricView->StopRefresh();
    m_lyricView->removeFromSuperview();
    m_lyricView.reset();
}

// The strip lies across the picture, its lower edge 40 points above the
// picture's, 50 points higher while the bottom bar shows; the resting place
// is worked out once.
CGRect NowPlayingSongViewController::lyricFrame(bool lifted) {
    // The picture view must exist and have its final size at the first call, since later changes
    // of its bounds are not picked up. With a picture 320 points high the strip's lower edge rests
    // at 280 and rises to 230 when lifted.
    if (!m_lyricRestFrame) {
        const CGRect picture = m_imgPlayerView->bounds();
        m_lyricRestFrame = CGRectMake(0, picture.size.height - kLyricAbovePicture - kLyricHeight,
                                      picture.size.width, kLyricHeight);
    }
    // The lift is applied to a copy. Changing the stored frame would raise the strip by another 50
    // points at each call.
    CGRect frame = *m_lyricRestFrame;
    if (lifted)
        frame.origin.y -= kLyricLift;
    return frame;
}

// A direction of 1 raises the strip and any other value lowers it. The state is recorded even
// without a view, so that initLyricViewWithType puts a later one in the right place.
void NowPlayingSongViewController::moveLyricViewWithDirection(int direction, bool animated) {
    m_lyricLifted = direction == 1;
    const CGRect frame = lyricFrame(m_lyricLifted);
    auto lyric = m_lyricView;
    if (!lyric)
        return;
    if (!animated) {
        lyric->setFrame(frame);
        return;
    }
    // The animation holds its own pointer to the view, so a release of m_lyricView meanwhile does
    // not leave it with a dangling one. Unlike the immediate move, it also brings the view to full
    // opacity.
    UIView::animateWithDuration(kLyricMoveSeconds, [lyric, frame] {
        lyric->setFrame(frame);
        lyric->setAlpha(1);
    });
}

// Lays the bar along the picture's lower edge: for a picture ending at 320 it is asked to start at
// 310. The picture view must have its frame by now, because the bar is placed from it once.
void NowPlayingSongViewController::initProgressBar(const std::shared_ptr<UIView>& parent) {
    const CGRect picture = m_imgPlayerView->frame();
    m_progressBar = std::make_shared<StreamingProgressBar>(
        CGRectMake(0, CGRectGetMaxY(picture) - kBarHeight, picture.size.width, kBarHeight));
    // The bar's real height is read back, as it may differ from the 10 points asked for. A bar 34
    // points high moves from 310 up to 296.
    if (m_progressBar->frame().size.height == kTallBarHeight) {
        CGRect frame = m_progressBar->frame();
        frame.origin.y -= kTallBarLift;
        m_progressBar->setFrame(frame);
    }
    m_progressBar->showValueLabel();
    m_progressBar->setThumbImage(UIImage::imageNamed("slider_thumb"), UIControlStateNormal);
    // Makes an image 6 points wide with a left cap of 2, so only a thin column in the middle
    // stretches to the bar's width.
    auto layer = [](const UIColor& colour) {
        return ImageFromColor(colour, CGRectMake(0, 0, 6, kBarHeight))
            ->stretchableImageWithLeftCapWidth(2, 0);
    };
    // Three layers share the bar: the dark ground, the buffered part driven by setProgress, and
    // the played part driven by setValue.
    m_progressBar->setProgressBackgroundImage(layer(UIColor::colorWithWhite(0, 0.35)), 2, 0);
    m_progressBar->setProgressImage(layer(UIColor::colorWithWhite(1, 0.45)), 2, 0);
    m_progressBar->setValueImage(layer(UIColor::colorWithRed(249 / 255.0, 113 / 255.0, 87 / 255.0, 1)), 2, 0);
    // The slider's own tracks are made clear so that they do not cover the layers above.
    auto clearTrack = ImageFromColor(UIColor::clearColor(), CGRectMake(0, 0, 6, kBarHeight));
    m_progressBar->setMinimumTrackImage(clearTrack, UIControlStateNormal);
    m_progressBar->setMaximumTrackImage(clearTrack, UIControlStateNormal);
    m_progressBar->setValueLabelText("00:00");
    m_progressBar->addTarget(
        this, [this](UIControl&, UIEvent*) { onSliderStartSeek(); }, UIControlEventTouchDown);
    m_progressBar->addTarget(
        this, [this](UIControl&, UIEvent*) { onSliderSeek(); }, UIControlEventValueChanged);
    // All three endings of a touch lead to onSliderEndSeek. If one were left out, bSeeking would
    // stay set after it, and onRefreshControl would stop moving the bar and counting seconds.
    m_progressBar->addTarget(
        this, [this](UIControl&, UIEvent*) { onSliderEndSeek(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    parent->addSubview(m_progressBar);

    // The popup starts hidden at the origin; showPopupProgressBarLabel gives it its place during a
    // drag.
    m_progressBarPopupLabel = std::make_shared<UILabel>(CGRectMake(0, 0, kPopupWidth, kPopupHeight));
    m_progressBarPopupLabel->setAlpha(0.5);
    m_progressBarPopupLabel->setTextAlignment(NSTextAlignment::Center);
    m_progressBarPopupLabel->layer()->setCornerRadius(4);
    m_progressBarPopupLabel->setClipsToBounds(true);
    m_progressBarPopupLabel->setFont(UIFont::systemFontOfSize(10));
    m_progressBarPopupLabel->setBackgroundColor(UIColor::whiteColor());
    m_progressBarPopupLabel->setHidden(true);
    parent->addSubview(m_progressBarPopupLabel);
}

// Puts the label 5 points in from the picture's right edge: a picture ending at 320 by 320 gives x
// 285 and y 297. m_pictureCell and m_imgPlayerView must both exist already.
void NowPlayingSongViewController::initMediaDurationLabel() {
    const CGRect picture = m_imgPlayerView->frame();
    m_mediaDurationLabel = std::make_shared<UILabel>(
        CGRectMake(CGRectGetMaxX(picture) - 5 - 30, CGRectGetMaxY(picture) - 23, 30, 10));
    m_mediaDurationLabel->setBackgroundColor(UIColor::clearColor());
    m_mediaDurationLabel->layer()->setCornerRadius(5);
    m_mediaDurationLabel->setTextColor(UIColor::whiteColor());
    m_mediaDurationLabel->setFont(UIFont::systemFontOfSize(11));
    m_mediaDurationLabel->setShadowColor(UIColor::colorWithWhite(0, 0.6));
    m_mediaDurationLabel->setShadowOffset(CGSizeMake(0, 2));
    m_mediaDurationLabel->setText("00:00");
    m_pictureCell->addSubview(m_mediaDurationLabel);
}

void NowPlayingSongViewController::restartAutoRefreshSliderTimer() {
    // A running timer is left alone, so repeated calls cannot stack up timers that would each
    // count the same second.
    if (m_autoRefreshTimer)
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_autoRefreshTimer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weakSelf](NSTimer&) {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
            self->onRefreshControl();
    });
    // Fires at once so that the bar is right immediately and not a second later.
    m_autoRefreshTimer->fire();
}

void NowPlayingSongViewController::stopAutoRefreshSliderTimer() {
    if (m_autoRefreshTimer)
        m_autoRefreshTimer->invalidate();
    // The pointer must be cleared as well, since restartAutoRefreshSliderTimer starts nothing
    // while it is set.
    m_autoRefreshTimer.reset();
}

void NowPlayingSongViewController::onRefreshControl() {
    // Status 1 is the only one in which the bar moves and seconds are counted; in any other the
    // last values stay on show.
    if (!m_pPlayer || m_pPlayer->GetPlayStatus() != 1)
        return;
    const auto current = static_cast<double>(m_pPlayer->GetCurrentTime());
    const auto duration = static_cast<double>(m_pPlayer->GetDuration());
    double share = 0;
    // While the duration is zero the bar is shown at its start and m_playProgress keeps its last
    // value. Otherwise 30000 of 120000 ms gives a share of 0.25.
    if (duration > 0) {
        share = current / duration;
        m_playProgress = share;
    }
    // Seconds spent dragging the slider are not heard and do not count.
    if (!m_progressBar->bSeeking()) {
        m_progressBar->setValue(static_cast<float>(share));
        m_progressBar->setValueLabelText(minutesAndSeconds(static_cast<int>(current)));
        countPlayLogSecond();
    }
    // The buffered part is brought up to date during a drag too, as it does not disturb the thumb.
    m_progressBar->setProgress(m_pPlayer->GetBufferProgress());
}

void NowPlayingSongViewController::onSliderStartSeek() {
    // From here until onSliderEndSeek the refresh leaves the thumb and its label to the finger.
    m_progressBar->setBSeeking(true);
    m_progressBar->setNeedsDisplay();
}

// Only previews the target time; the player moves when the finger lifts. A value of 0.25 in a work
// of 240000 ms shows the time for 60000 ms.
void NowPlayingSongViewController::onSliderSeek() {
    if (!m_pPlayer)
        return;
    const int target = static_cast<int>(m_progressBar->value() * m_pPlayer->GetDuration());
    const std::string text = minutesAndSeconds(target);
    m_progressBar->setValueLabelText(text);
    m_progressBar->setNeedsDisplay();
    showPopupProgressBarLabel(text, static_cast<float>(m_progressBar->value()));
}

void NowPlayingSongViewController::showPopupProgressBarLabel(const std::string& text, float percent) {
    if (m_progressBar->subviews().empty())
        return;
    m_progressBarPopupLabel->setHidden(false);
    // The popup's own width is taken off the travel so that it never passes the bar's end: on a
    // bar 320 wide, 0.5 gives x 141 and 1 gives x 282, whose right edge is 320.
    m_progressBarPopupLabel->setFrame(CGRectMake(percent * (m_progressBar->frame().size.width - kPopupWidth),
                                                 m_imgPlayerView->frame().size.height - 40, kPopupWidth,
                                                 kPopupHeight));
    m_progressBarPopupLabel->setText(text);
}

void NowPlayingSongViewController::onSliderEndSeek() {
    m_progressBar->setBSeeking(false);
    // The slider's share is turned back into milliseconds, and this is the drag's one real seek.
    if (m_pPlayer)
        m_pPlayer->Seek(static_cast<float>(m_progressBar->value() * m_pPlayer->GetDuration()));
    m_progressBarPopupLabel->setHidden(true);
    m_progressBar->setNeedsDisplay();
    // Comes after the seek, so that the lock screen is given the player's time as it stands then.
    updatePlayingInfoCenterProgress();
}

// The owner's picture when the web-image cache holds it already, else the placeholder.
void NowPlayingSongViewController::configNowPlayingInfoCenter() {
    if (!m_pPlayer || !m_opusInfo)
        return;
    // Starts from an empty set and replaces what was there, so the elapsed time is gone until
    // updatePlayingInfoCenterProgress puts it in again.
    platform::NowPlayingInfoCenter::Info info;
    info[platform::NowPlayingInfoCenter::kTitle] = m_opusInfo->title.value_or("");
    // The artist line carries the user who made the work; the song's original artist goes in the
    // album line.
    info[platform::NowPlayingInfoCenter::kArtist] = m_opusInfo->uname.value_or("");
    info[platform::NowPlayingInfoCenter::kAlbumTitle] = m_opusInfo->artist.value_or("");
    // The player counts milliseconds and the lock screen seconds; the fraction is dropped, so
    // 185400 becomes 185.
    info[platform::NowPlayingInfoCenter::kPlaybackDuration] =
        static_cast<int64_t>(m_pPlayer->GetDuration() / 1000);
    auto picture =
        platform::WebImageCache::sharedImageCache().imageFromMemoryCache(m_opusInfo->userpic.value_or(""));
    info[platform::NowPlayingInfoCenter::kArtwork] = picture ? picture : UIImage::imageNamed("defaultImage");
    platform::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

void NowPlayingSongViewController::updatePlayingInfoCenterProgress() {
    if (!m_pPlayer)
        return;
    auto& center = platform::NowPlayingInfoCenter::defaultCenter();
    // Reads the present set and writes it back with one entry changed, which keeps the title,
    // picture and duration from configNowPlayingInfoCenter.
    auto info = center.nowPlayingInfo();
    info[platform::NowPlayingInfoCenter::kElapsedPlaybackTime] =
        static_cast<int64_t>(m_pPlayer->GetCurrentTime() / 1000);
    center.setNowPlayingInfo(std::move(info));
}

void NowPlayingSongViewController::receiveLineControlWithNotification(const NSNotification& notification) {
    auto posted = notification.userInfo.find(VLAppDelegate::kLineControlEventKey);
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // a wrong entry ends in the check below.
    const auto* typed = posted == notification.userInfo.end()
                            ? nullptr
                            : std::any_cast<std::shared_ptr<UIEvent>>(&posted->second);
    auto event = typed ? *typed : nullptr;
    // The event must be present and be the very object the notification was posted with; anything
    // else is logged and dropped.
    if (!event || event.get() != notification.object.get()) {
        VLLOG("错误通知!!!");
        return;
    }
    if (event->type() != UIEventType::RemoteControl)
        return;
    switch (event->subtype()) {
    case UIEventSubtype::RemoteControlPlay:
        startPlay();
        break;
    case UIEventSubtype::RemoteControlPause:
        pausePlay();
        break;
    case UIEventSubtype::RemoteControlTogglePlayPause:
        playOrPauseBtnClick();
        break;
    case UIEventSubtype::RemoteControlNextTrack:
        playNextOpus();
        break;
    case UIEventSubtype::RemoteControlPreviousTrack:
        rewindBtnClick();
        break;
    default:
        break;
    }
}
