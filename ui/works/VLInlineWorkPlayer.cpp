/*
 * Drives the engine's work player from a control bar and a picture area that sit inside a list.
 * start() gets the player from the media factory and keeps only a weak pointer, so the methods
 * lock it first and skip their player calls once it is gone. A repeating timer copies the position
 * into the bar; the slider's handlers raise m_isSeek meanwhile, so that the timer does not pull
 * the slider from under the finger. stop(), which the destructor runs too, undoes the player, the
 * timer and the list's scroll lock.
 */
#include "ui/works/VLInlineWorkPlayer.h"

#include "base/Tools/GlobalFunctions.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISlider.h"
#include "ui/works/VLInlinePlayControlView.h"

namespace {

constexpr double kProgressInterval = 1.0;

} // namespace

VLInlineWorkPlayer::VLInlineWorkPlayer(bool withPlayCenterButton) {
    const double width = screenWidth();
    m_playVideoView = std::make_shared<UIView>(CGRectMake(0, 0, width, width));
    m_playVideoView->setBackgroundColor(UIColor::blackColor());
    m_playVideoView->setClipsToBounds(true);
    m_playVideoView->setHidden(true);
    m_playControlView = std::make_shared<VLInlinePlayControlView>(
        CGRectMake(0, 0, width, VLInlinePlayControlView::kHeight), withPlayCenterButton);
    m_playControlView->setHidden(true);
    m_playControlView->playButton()->addTarget(
        this, [this](UIControl&, UIEvent*) { playButtonClick(); }, UIControlEventTouchUpInside);
    const auto& slider = m_playControlView->slider();
    slider->addTarget(
        this, [this](UIControl&, UIEvent*) { sliderTouchDown(); }, UIControlEventTouchDown);
    slider->addTarget(
        this, [this](UIControl&, UIEvent*) { sliderValueChanged(); }, UIControlEventValueChanged);
    // A drag released beside the slider seeks too, so the bar never stays stuck in dragging.
    slider->addTarget(
        this, [this](UIControl&, UIEvent*) { sliderTouchUp(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    // A drag the system takes away (a call, the list) seeks nowhere, but the row plays on.
    slider->addTarget(
        this, [this](UIControl&, UIEvent*) { sliderTouchCancelled(); }, UIControlEventTouchCancel);
}

VLInlineWorkPlayer::~VLInlineWorkPlayer() {
    stop();
}

// On a screen 320 points wide a video row comes to 60 + 320 + 50 = 430, a sound row to 60 + 50 =
// 110.
double VLInlineWorkPlayer::selectedRowHeight(bool isVideo) {
    return kRowHeight + (isVideo ? screenWidth() : 0) + VLInlinePlayControlView::kHeight;
}

void VLInlineWorkPlayer::placeUnderRow(UIView& list, long row, bool isVideo) {
    // Row 2 ends at 2 * 60 + 60 = 180, and there the picture area begins, or the bar when there is
    // no video. The sum holds only while no row above is taller than kRowHeight.
    const double top = static_cast<double>(row) * kRowHeight + kRowHeight;
    const double width = screenWidth();
    if (m_playVideoView->superview().get() != &list)
        list.addSubview(m_playVideoView);
    if (m_playControlView->superview().get() != &list)
        list.addSubview(m_playControlView);
    m_playVideoView->setFrame(CGRectMake(0, top, width, width));
    m_playVideoView->setHidden(!isVideo);
    m_playControlView->setFrame(
        CGRectMake(0, top + (isVideo ? width : 0), width, VLInlinePlayControlView::kHeight));
    m_playControlView->setHidden(false);
}

void VLInlineWorkPlayer::hideViews() {
    m_playVideoView->setHidden(true);
    m_playControlView->setHidden(true);
}

std::shared_ptr<CMediaOnlinePlay> VLInlineWorkPlayer::player() const {
    return m_mediaReplay.lock();
}

void VLInlineWorkPlayer::start(const std::string& path, bool isVideo) {
    // The old player goes first, and this also leaves m_isUserStop raised if there was one; the
    // flag falls only when the new file has opened.
    releasePlayer();
    m_mediaReplay = CMediaModelFactory::GetInstance().CreateWorkPlayer(isVideo);
    auto player = m_mediaReplay.lock();
    if (!player)
        return;
    startTimerIfNeeded();
    if (player->Init(path, isVideo ? m_playVideoView : nullptr)) {
        m_isUserStop = false;
        player->Play();
    }
}

void VLInlineWorkPlayer::stop() {
    releasePlayer();
    // The timer's block captures this object, so it must be invalidated before the object dies.
    if (m_updateTimer) {
        m_updateTimer->invalidate();
        m_updateTimer.reset();
    }
    // A drag may still be under way. The list was locked for it and would stay unscrollable
    // without this.
    if (m_isSeek)
        setListScrolls(true);
    m_isSeek = false;
}

void VLInlineWorkPlayer::pause() {
    m_playControlView->setPlaying(false);
    if (auto held = player())
        held->Pause();
}

void VLInlineWorkPlayer::releasePlayer() {
    // The strong pointer keeps the player alive for Stop() after the member is reset, so
    // hasPlayer() already answers false while it stops.
    auto held = player();
    m_mediaReplay.reset();
    if (!held)
        return;
    // Raised before Stop(), so that a message sent from within that call finds the flag set.
    m_isUserStop = true;
    held->Stop();
    // The engine has one work player; another list may have made it since.
    auto& factory = CMediaModelFactory::GetInstance();
    if (factory.GetWorkPlayer().lock() == held) {
        // Our own reference goes before the factory's release, so that it does not keep the player
        // alive past it.
        held.reset();
        factory.ReleaseWorkPlayer();
    }
}

void VLInlineWorkPlayer::startTimerIfNeeded() {
    // Replacing one work by another keeps the running timer; only stop() ends it.
    if (m_updateTimer)
        return;
    m_updateTimer = NSTimer::scheduledTimerWithTimeInterval(kProgressInterval, true,
                                                            [this](NSTimer&) { updateProgress(); });
}

int VLInlineWorkPlayer::duration() const {
    auto held = player();
    return held ? held->GetDuration() : 0;
}

void VLInlineWorkPlayer::updateProgress() {
    auto held = player();
    if (!held)
        return;
    const int total = held->GetDuration();
    const auto current = static_cast<int>(held->GetCurrentTime());
    // A total of 0 would divide by zero, so the slider then stays put. At 45000 of 180000 it moves
    // to 0.25. During a drag the slider and the current time are left to the finger, while the
    // total is still refreshed.
    if (total != 0 && !m_isSeek)
        m_playControlView->slider()->setValue(static_cast<double>(current) / total);
    if (!m_isSeek)
        m_playControlView->setCurrentTime(current);
    m_playControlView->setTotalTime(total);
}

void VLInlineWorkPlayer::playButtonClick() {
    auto held = player();
    if (!held)
        return;
    switch (held->GetPlayStatus()) {
    case 3:
        // A work started again after a stop must not carry the old flag, or its natural end would
        // pass for our own stop. Resuming from a pause leaves the flag alone.
        m_isUserStop = false;
        held->Play();
        break;
    case 2:
        held->Resume();
        break;
    default:
        held->Pause();
        break;
    }
}

// The list under the bar would take a sideways drag for itself and cancel
// the slider's; it holds still while the slider is held.
void VLInlineWorkPlayer::setListScrolls(bool scrolls) {
    // The list need not be the bar's direct parent, so this climbs to the nearest scroll view. A
    // bar that is in no list changes nothing.
    for (auto view = m_playControlView->superview(); view; view = view->superview())
        if (auto list = std::dynamic_pointer_cast<UIScrollView>(view)) {
            list->setScrollEnabled(scrolls);
            return;
        }
}

void VLInlineWorkPlayer::sliderTouchDown() {
    m_isSeek = true;
    setListScrolls(false);
}

void VLInlineWorkPlayer::sliderTouchCancelled() {
    // The next timer tick brings the slider and the time back to the player's real position.
    m_isSeek = false;
    setListScrolls(true);
}

void VLInlineWorkPlayer::sliderValueChanged() {
    // Only the label follows the drag; the player is not moved until release. At 0.5 of 200000 ms
    // it gets 100000, that is 01:40. Without a player duration() is 0, and so is the time.
    m_playControlView->setCurrentTime(static_cast<int>(m_playControlView->slider()->value() * duration()));
}

void VLInlineWorkPlayer::sliderTouchUp() {
    m_isSeek = false;
    setListScrolls(true);
    if (auto held = player())
        held->Seek(static_cast<float>(m_playControlView->slider()->value() * duration()));
}
