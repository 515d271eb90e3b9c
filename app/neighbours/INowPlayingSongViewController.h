#pragma once

#include "app/neighbours/IVLCloseView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

// The app-wide work player (the play centre), made once and kept for the
// whole run. It posts "vlNotificationPlayStateChanged" with an NSNumber, YES
// when a work starts playing and NO when it pauses or stops.
class INowPlayingSongViewController : public virtual IVLCloseView {
public:
    // YES while its player exists and plays.
    virtual bool isInPlayingState() = 0;
    // Sets the play list (work-id texts) and starts the work at index; a work
    // already loaded is not restarted.
    virtual void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long curIndex) = 0;
    // Shows the play centre over parent with a rotating transition, then calls completion.
    virtual void rotateAppearInParent(const std::shared_ptr<UIView>& parent, bool animate,
                                      std::function<void()> completion) = 0;
    // The one-time hints of the pop-up player and the barrage.
    virtual void showGuideTip() = 0;
    // Pauses the work playing, for a screen that plays sound of its own;
    // a paused player is left as it is.
    virtual void pausePlay() = 0;
    // Starts or resumes the work held (the floating bar's button).
    virtual void startPlay() {}
    // The sing screen says while it records, so that nothing starts playing over a take.
    virtual void setIsRecording(bool recording) = 0;
    virtual bool isRecording() const { return false; }
    // The work-id text of the current work; "" when the list holds none there.
    virtual std::string getCurrentWid() const { return {}; }
};
