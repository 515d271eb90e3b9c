/*
 * Ends a take and hands it to the finish screen, and shows the scores and passes on the sound
 * settings while it runs. The recorder's finish callback, an incoming call, leaving the app and
 * the finish button all lead to finishRecodeWithAnimated, which runs finishTake under a lock. That
 * builds the finish screen from the recorder and the score view, and after this closes the sing
 * views and pushes the new screen, either at once or when a flip has ended. A flag shared by the
 * sing screens bars a second finish screen during the flip.
 */
#include "ui/sing/VLSingViewController.h"

#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MySongInfo.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/sing/VLFilterView.h"
#include "ui/sing/VLFinishSingViewController.h"
#include "ui/sing/VLTurningAideView.h"

#include <atomic>

namespace {

constexpr int kStatusWaiting = 3;
constexpr int64_t kFinishAction = 1011;
constexpr double kFlipSeconds = 1.0;
constexpr const char* kCallStatusChanged = "vlNotificationCallStatusChanged";

// Set while the flip to a finish screen runs, whichever sing screen started
// it: no second finish screen is made meanwhile.
std::atomic<bool> s_finishTransition{false};

// Picks the badge for one line's score by the first threshold it reaches, so the tests must run
// from high to low: 80 misses 85 and gets the image for 75. Below 60 there is no badge and the
// result is null.
const char* badgeImageName(int32_t point) {
    if (point >= 85)
        return "s_sing_perfect";
    if (point >= 75)
        return "s_sing_great";
    if (point >= 60)
        return "s_sing_cool";
    return nullptr;
}

} // namespace

void VLSingViewController::observeTakeEnd() {
    auto& center = NSNotificationCenter::defaultCenter();
    // The screen removes itself in its destructor, so the blocks may hold it plainly.
    center.addObserver(this, kCallStatusChanged, [this](const NSNotification&) { appCallInNotification(); });
    // Leaving the app can raise both events in turn. The first one to finish the take pushes the
    // finish screen, and finishTake then refuses the second because this screen is no longer on
    // top.
    for (const char* name :
         {UIApplicationDidEnterBackgroundNotification, UIApplicationWillResignActiveNotification})
        center.addObserver(this, name, [this](const NSNotification&) { appEnterBackgroundNotification(); });
}

bool VLSingViewController::isFinishTransitionRunning() {
    return s_finishTransition.load();
}

void VLSingViewController::IAudioStateObserver_RecordStatusStop() {
    VLLOG("IAudioStateObserver_RecordStatusStop");
}

void VLSingViewController::IAudioStateObserver_RecordStatusErr() {
    // One last reading shows and counts the failure before the timer goes.
    updateProgress();
    stopProgressTimer();
}

void VLSingViewController::IAudioStateObserver_RecordStatusFinish() {
    // The take ran to its end, so its length is the full duration. It comes from m_mediaDuration,
    // which updateProgress last stored, and not from the recorder.
    finishRecodeWithAnimated(true, static_cast<float>(m_mediaDuration), true);
}

void VLSingViewController::appCallInNotification() {
    // A call ends the take at the position reached. It is not animated, so the recorder is
    // released and the finish screen pushed before this returns.
    if (auto recorder = m_mediaRecord.lock())
        finishRecodeWithAnimated(false, static_cast<float>(recorder->GetCurrentTime()), true);
}

void VLSingViewController::appEnterBackgroundNotification() {
    auto recorder = m_mediaRecord.lock();
    // Only a video take that has moved past 0 ends on leaving the app; an audio take goes on, and
    // a video take without recorded time is left as it is.
    if (!m_isVideo || !recorder || recorder->GetCurrentTime() <= 0)
        return;
    finishRecodeWithAnimated(false, static_cast<float>(recorder->GetCurrentTime()), true);
}

void VLSingViewController::finishRecordClick() {
    auto recorder = m_mediaRecord.lock();
    if (!recorder)
        return;
    // Outside the waiting step the button ends the take at the current position.
    if (recorder->GetStatus() != kStatusWaiting) {
        finishRecodeWithAnimated(true, static_cast<float>(recorder->GetCurrentTime()), true);
        return;
    }
    // A video take's waiting step: the button starts the take for real.
    m_finishButton->setTitle("完成录制", UIControlStateNormal);
    m_aobutton->setTitle(CRecordTask::GetInstance().m_accompanySelected ? "原唱" : "伴唱",
                         UIControlStateNormal);
    // Free singing has no second track to switch to, so the button that turned the camera during
    // the wait disappears once the take starts.
    m_aobutton->setHidden(rid() == 0);
    m_filterView->setHidden(true);
    // waitRecord hid the score view and showed the filters; this undoes both before startRecord
    // attaches the recorder to the views again.
    if (m_freqView)
        m_freqView->setHidden(false);
    startRecord();
}

void VLSingViewController::finishRecodeWithAnimated(bool animated, float duration, bool sendLog) {
    // The lock covers the checks and the building of the finish screen. An animated finish returns
    // while the flip still runs, and from there on s_finishTransition keeps further calls out.
    m_finishLock.Lock();
    finishTake(animated, duration, sendLog);
    m_finishLock.Unlock();
}

void VLSingViewController::finishTake(bool animated, float duration, bool sendLog) {
    if (sendLog)
        VLUmengManager::recordMusicWithValue(1);
    BeltoLog::sendCNTLog(kFinishAction, 1);
    if (m_turnView && !m_turnView->isHidden())
        m_turnView->didViewSelected();
    auto* navigation = navigationController();
    auto recorder = m_mediaRecord.lock();
    // Calls after the first stop here: during a flip because of the flag, afterwards because the
    // finish screen is on top. Without a navigation controller or a recorder there is nothing to
    // push or to measure.
    if (!navigation || navigation->topViewController().get() != this || !recorder || s_finishTransition)
        return;
    m_finishViewController.reset();
    auto finish = VLFinishSingViewController::initWithSongInfo(m_songInfo, m_isVideo, duration, m_bid,
                                                               static_cast<float>(recorder->GetDuration()));
    // The duration has been read, so this strong reference is dropped. Held on, it would keep the
    // recorder alive past the release in closeView.
    recorder.reset();
    if (m_songInfo) {
        // The points have to be copied now, since closeView discards the score view. Without that
        // view both values are 0.
        finish->setTotalPoint(m_freqView ? m_freqView->getTotalPoint() : 0);
        finish->setTotalNum(m_freqView ? m_freqView->getTotalNum() : 0);
    }
    m_finishViewController = finish;
    if (!animated) {
        closeView();
        navigation->pushViewController(finish, false);
        return;
    }
    // Set before the flip begins and cleared in its completion, even if the sing screen has gone
    // by then; otherwise no later take could finish.
    s_finishTransition = true;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The flip shows the finish view first, and the push without animation then makes it the top
    // screen. The block holds the finish screen strongly so that it lasts through the flip, but
    // the sing screen weakly.
    UIView::transitionFromView(view(), finish->view(), kFlipSeconds,
                               UIViewAnimationOptionTransitionFlipFromLeft, [weakSelf, finish](bool) {
                                   auto screen =
                                       std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
                                   if (screen) {
                                       screen->closeView();
                                       if (auto* stack = screen->navigationController())
                                           stack->pushViewController(finish, false);
                                   }
                                   s_finishTransition = false;
                               });
}

void VLSingViewController::didUpdatePoint(int32_t point) {
    if (m_totalPointLabel && m_freqView)
        m_totalPointLabel->setText(
            platform::FormatString("%ld分", static_cast<long>(m_freqView->getTotalPoint())));
    if (m_onePointLabel)
        m_onePointLabel->setText(platform::FormatString("单句得分:%d分", point));
    if (!m_singHelpView)
        return;
    view()->bringSubviewToFront(m_singHelpView.get());
    const char* name = badgeImageName(point);
    // A score below 60 clears the image, which also removes a badge still showing from the line
    // before.
    m_singHelpView->setImage(name ? imageFromCacheWithName(name) : nullptr);
    // The badge lands by shrinking from three times its size to its own in 0.2 seconds. It then
    // stays until the fade, which starts after 3 seconds and takes 0.3.
    auto burst = CABasicAnimation::animationWithKeyPath("transform.scale");
    burst->setFromValue(3.0);
    burst->setToValue(1.0);
    burst->setDuration(0.2);
    burst->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear));
    m_singHelpView->layer()->addAnimation(burst, "burst");
    // The fade is kept by the badge's own layer: it holds the badge weakly.
    std::weak_ptr<UIImageView> weakBadge = m_singHelpView;
    UIView::animateWithDuration(
        0.3, 3.0, 0,
        [weakBadge] {
            if (auto badge = weakBadge.lock())
                badge->setAlpha(0);
        },
        [weakBadge](bool) {
            if (auto badge = weakBadge.lock()) {
                // The image is removed before the alpha goes back to 1, so the faded badge does
                // not reappear and the next one starts fully visible.
                badge->setImage(nullptr);
                badge->setAlpha(1);
            }
        });
}

void VLSingViewController::didVernierChangedInLine(bool inLine, double top) {
    if (!m_emitterLayer)
        return;
    const double bandHeight = m_freqView ? m_freqView->frame().size.height : 0;
    const double height = UIScreen::mainScreen().bounds().size.height;
    // Turns a height inside the score band into one on the screen. The band ends at the top of the
    // bottom bar, so with a band 100 high and a top of 30 the sparks sit 70 above the bar. Without
    // a band the bar's top edge is the base.
    m_emitterLayer->showEmitterCells(inLine, height - kBottomBarHeight - bandHeight + top);
}

void VLSingViewController::setEchoType(int echoType) {
    // This and the two volume setters below reach only the recorder of the current take; without
    // one the change is dropped.
    if (auto recorder = m_mediaRecord.lock())
        recorder->SetEchoType(echoType);
}

void VLSingViewController::setAccompanyVolume(double volume) {
    if (auto recorder = m_mediaRecord.lock())
        recorder->SetAccompanyVolume(static_cast<float>(volume));
}

void VLSingViewController::setSingVolume(double volume) {
    if (auto recorder = m_mediaRecord.lock())
        recorder->SetSingVolume(static_cast<float>(volume));
}
