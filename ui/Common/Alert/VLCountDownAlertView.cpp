#include "ui/Common/Alert/VLCountDownAlertView.h"

#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSTimer.h"

namespace {

constexpr double kTickSeconds = 1;

// One block answers for every count-down: each show replaces it, so two
// count-downs on screen both answer through the later one.
VLCountDownAlertView::FinishedBlock& finishedSlot() {
    static VLCountDownAlertView::FinishedBlock block;
    return block;
}

void callFinished(long index) {
    // A copy: the block may show the next count-down and replace the slot.
    auto block = finishedSlot();
    if (block)
        block(index);
}

} // namespace

void VLCountDownAlertView::showWithTimeInterval(long seconds, const std::string& message,
                                                FinishedBlock finishedBlock) {
    m_timeInterval = static_cast<double>(seconds);
    m_message = message;
    stopTimer();
    std::weak_ptr<VLCountDownAlertView> weak = shared_from_this();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kTickSeconds, true, [weak](NSTimer&) {
        if (auto self = weak.lock())
            self->updateSeconds();
    });
    m_alertView = std::make_shared<UIAlertView>("", messageWithSeconds(), weak_from_this(), "放弃",
                                                std::vector<std::string>{"去演唱"});
    m_keepAlive = shared_from_this();
    m_alertView->show();
    finishedSlot() = std::move(finishedBlock);
}

// The caller's format reads only the one number it is given, whatever it holds.
std::string VLCountDownAlertView::messageWithSeconds() const {
    return platform::FormatString(m_message, static_cast<long>(m_timeInterval));
}

void VLCountDownAlertView::updateSeconds() {
    auto keep = shared_from_this();
    m_timeInterval -= 1;
    if (m_timeInterval > 0) {
        if (m_alertView)
            m_alertView->setMessage(messageWithSeconds());
        return;
    }
    // Closed as if "放弃" were tapped, but without the tap's answer: the
    // answer 0 comes once, below.
    if (m_alertView)
        m_alertView->dismissWithClickedButtonIndex(0, true);
    stopTimer();
    callFinished(0);
}

void VLCountDownAlertView::clickedButtonAtIndex(UIAlertView&, long buttonIndex) {
    auto keep = shared_from_this();
    stopTimer();
    callFinished(buttonIndex);
}

void VLCountDownAlertView::didDismissWithButtonIndex(UIAlertView&, long) {
    // Whatever closed the alert, the count is over.
    stopTimer();
    m_keepAlive.reset();
}

void VLCountDownAlertView::stopTimer() {
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}
