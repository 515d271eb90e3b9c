#pragma once

#include "platform/ui/UIAlertView.h"

#include <functional>
#include <memory>
#include <string>

class NSTimer;

// A system alert whose message counts seconds down once a second and which
// closes itself at zero ("去演唱" before then answers 1, "放弃" 0, running
// out 0). The caller need not keep it: it holds itself from the show until
// its alert is closed.
class VLCountDownAlertView : public UIAlertViewDelegate,
                             public std::enable_shared_from_this<VLCountDownAlertView> {
public:
    using FinishedBlock = std::function<void(long index)>;

    // message is a format with one integer placeholder for the seconds left.
    void showWithTimeInterval(long seconds, const std::string& message, FinishedBlock finishedBlock);

    void clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;
    void didDismissWithButtonIndex(UIAlertView& alertView, long buttonIndex) override;

    double timeInterval() const { return m_timeInterval; }
    const std::string& message() const { return m_message; }
    const std::shared_ptr<UIAlertView>& alertView() const { return m_alertView; }
    const std::shared_ptr<NSTimer>& timer() const { return m_timer; }

private:
    void updateSeconds();
    void stopTimer();
    std::string messageWithSeconds() const;

    double m_timeInterval = 0;
    std::string m_message;
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<UIAlertView> m_alertView;
    std::shared_ptr<VLCountDownAlertView> m_keepAlive;
};
