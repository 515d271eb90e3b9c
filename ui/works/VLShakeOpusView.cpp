/*
 * Fills the shake card and runs its excerpt. updateOpusInfo sets the texts and calls startExcerpt,
 * which has creatPlayer make a player and a repeating timer, then plays. Each tick runs
 * updateTimer, which makes the one jump into the song, counts down and ends with stopPlay and a
 * call to the delegate. The card holds the player weakly, so each use locks it first and null
 * means there is nothing to control. A shared_ptr must own the card before it plays, because the
 * timer finds it through weak_from_this.
 */
#include "ui/works/VLShakeOpusView.h"

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/works/VLShakeOpusViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace {

// Margin round the picture and beside the button, and also the space between the texts and the
// button.
constexpr double kShakeInset = 8;
constexpr double kTextGap = 10;
constexpr double kLineHeight = 20;

std::shared_ptr<UILabel> cardLabel(double size) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(UIColor::whiteColor());
    return label;
}

} // namespace

VLShakeOpusView::VLShakeOpusView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0.08, 0.85));
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(UIColor::whiteColor());
    layer()->setCornerRadius(5);
    setClipsToBounds(true);

    m_avatarImageView = std::make_shared<VLWebImageView>();
    m_avatarImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    addSubview(m_avatarImageView);
    m_userNameLabel = cardLabel(15);
    addSubview(m_userNameLabel);
    m_workNameLabel = cardLabel(13);
    addSubview(m_workNameLabel);
    m_missTimeLabel = cardLabel(13);
    addSubview(m_missTimeLabel);

    m_playButton = std::make_shared<UIButton>();
    setButtonImage(false);
    m_playButton->addTarget(
        this, [this](UIControl&, UIEvent*) { playButtonClick(); }, UIControlEventTouchUpInside);
    addSubview(m_playButton);
}

VLShakeOpusView::~VLShakeOpusView() {
    // The timer knows the card only weakly and would run on until its next tick, so it is ended
    // here.
    if (m_timer)
        m_timer->invalidate();
    releasePlayer();
}

void VLShakeOpusView::pausePlayCentre() {
    if (auto center = std::dynamic_pointer_cast<INowPlayingSongViewController>(
            VLNeighbours::shared().defaultPlayCenterViewCtrl()))
        center->pausePlay();
}

void VLShakeOpusView::updateOpusInfo(const nlohmann::json& opus) {
    m_opusDict = opus;
    // Cleared before the new player starts, or updateTimer would skip the jump and play the work
    // from its beginning.
    m_isFinishSeek = false;
    pausePlayCentre();
    m_avatarImageView->sd_setImageWithURL(ModelReader::text(opus, "wi").value_or(""),
                                          imageFromCacheWithName("defaultImage"), platform::WebImageOptions{},
                                          nullptr, nullptr);
    // The upper line shows "wn", the work's name, and the line below shows "un", the singer. A
    // missing field leaves its line empty.
    m_userNameLabel->setText(ModelReader::text(opus, "wn").value_or(""));
    m_workNameLabel->setText(ModelReader::text(opus, "un").value_or(""));
    m_missTimeLabel->setText(platform::FormatString("%ld\"", kExcerptSeconds));
    startExcerpt();
}

void VLShakeOpusView::startExcerpt() {
    creatPlayer();
    if (auto player = mediaPlayer()) {
        player->Init(ModelReader::text(m_opusDict, "wpalyurl").value_or(""), nullptr);
        player->Play();
    }
    setButtonImage(true);
    m_isPlaying = true;
}

void VLShakeOpusView::creatPlayer() {
    if (auto old = mediaPlayer()) {
        // The old player goes before the factory is asked for a new one, while m_mediaPlayer still
        // names it for releasePlayer.
        old->Stop();
        releasePlayer();
    }
    // The movie-based player of the video kind; with no view it only sounds.
    m_mediaPlayer = CMediaModelFactory::GetInstance().CreateOnlinePlayer(true);
    auto& session = platform::AudioSession::sharedInstance();
    session.setCategory(platform::AudioSession::Category::Playback);
    session.setActive(true);
    // A timer still running from the previous work serves the new player too, as updateTimer looks
    // the player up at each tick.
    if (m_timer)
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kTickSeconds, true, [weakSelf](NSTimer& timer) {
        if (auto self = std::static_pointer_cast<VLShakeOpusView>(weakSelf.lock()))
            self->updateTimer();
        else
            timer.invalidate();
    });
}

void VLShakeOpusView::updateTimer() {
    auto player = mediaPlayer();
    // A work shorter than the excerpt has ended: its count stays at what was left.
    if (!player || player->GetPlayStatus() == kStatusStopped)
        return;
    // Until media has arrived the player plays from the start; then it jumps once.
    if (!m_isFinishSeek && player->GetBufferProgress() > 0) {
        // Set along with the jump, so later ticks do not seek again and hold the song at its 20th
        // second.
        m_isFinishSeek = true;
        player->Seek(static_cast<float>(kExcerptStartMs));
        player->Resume();
    }
    // At 35400 ms this is 15.4, so 15 seconds are played and 15 are shown. Before the jump, 1200
    // ms gives -18.8, which counts as 0 and keeps 30 on the label.
    const double sinceStart = player->GetCurrentTime() / 1000.0 - kExcerptStartMs / 1000.0;
    const long played = sinceStart > 0 ? static_cast<long>(std::floor(sinceStart)) : 0;
    m_missTimeLabel->setText(platform::FormatString("%ld\"", std::max(kExcerptSeconds - played, 0L)));
    // Strictly greater: at 50 s played is 30 and the label shows 0, and the stop comes at 51 s,
    // when played is 31.
    if (played > kExcerptSeconds) {
        stopPlay();
        if (auto delegate = m_delegate.lock())
            delegate->finishPlayShakeOpus();
    }
}

void VLShakeOpusView::stopPlay() {
    setButtonImage(false);
    if (auto player = mediaPlayer()) {
        player->Stop();
        releasePlayer();
    }
    // Forgotten even when releasePlayer left the factory's player alone, so that the next button
    // click starts a new excerpt. Calling stopPlay again is harmless: it finds no player and no
    // timer.
    m_mediaPlayer.reset();
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void VLShakeOpusView::playButtonClick() {
    pausePlayCentre();
    auto player = mediaPlayer();
    // The player is tested as well as the flag, because stopPlay leaves m_isPlaying as it was.
    if (player && m_isPlaying) {
        player->Pause();
        m_isPlaying = false;
        setButtonImage(false);
    } else if (player) {
        player->Resume();
        m_isPlaying = true;
        setButtonImage(true);
    } else {
        // The new player begins at the start of the work, so it needs its own jump.
        m_isFinishSeek = false;
        startExcerpt();
    }
}

// Without the comparison, a card left with an old player would release one the factory has since
// made for someone else.
void VLShakeOpusView::releasePlayer() {
    auto& factory = CMediaModelFactory::GetInstance();
    // The factory's online player is this card's only while it is the one the card made.
    if (auto mine = m_mediaPlayer.lock(); mine && mine == factory.GetOnlinePlayer().lock())
        factory.ReleaseOnlinePlayer();
}

void VLShakeOpusView::setButtonImage(bool playing) {
    m_playButton->setImage(imageFromCacheWithName(playing ? "shake_stop" : "shake_play"),
                           UIControlStateNormal);
}

// For a card of 254 by 80 the picture side is 64, the texts start at 82, the button at 223, and
// the texts are 133 wide. On a very narrow card the text width stops at 0.
void VLShakeOpusView::layoutSubviews() {
    const double width = bounds().size.width, height = bounds().size.height;
    const double side = height - 2 * kShakeInset;
    m_avatarImageView->setFrame(CGRectMake(kShakeInset, kShakeInset, side, side));
    const double textLeft = kShakeInset + side + kTextGap;
    const double buttonLeft = width - kShakeInset - kButtonSide;
    const double textWidth = std::max(0.0, buttonLeft - textLeft - kShakeInset);
    m_userNameLabel->setFrame(CGRectMake(textLeft, kShakeInset - 2, textWidth, kLineHeight + 2));
    m_workNameLabel->setFrame(CGRectMake(textLeft, kShakeInset + kLineHeight, textWidth, kLineHeight));
    m_missTimeLabel->setFrame(CGRectMake(textLeft, kShakeInset + 2 * kLineHeight, textWidth, kLineHeight));
    m_playButton->setFrame(CGRectMake(buttonLeft, (height - kButtonSide) / 2, kButtonSide, kButtonSide));
}
