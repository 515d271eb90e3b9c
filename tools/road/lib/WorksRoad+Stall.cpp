// The works road's stall: the work's media stops coming a tenth of the way
// in while it plays; play waits where the sound ran out and goes on from
// there once the player has asked the media host for the rest.
#include "WorksRoad.h"

#include "StandInControls.h"

#include "base/model/OpusInfo.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <chrono>
#include <cmath>

namespace {

// Play that stands this long on the wall clock has run out of sound.
constexpr double kWaitingSeconds = 1;
// Less than this is standing: a stepped sound device lets one period through.
constexpr double kMovedMilliseconds = 200;
// Where in the work's bytes its media stops coming: early enough that the
// sound runs out well before the player gives up waiting and asks again,
// also where the clock runs slower than the wall (a headless road).
constexpr int kStallPercent = 10;

// Where the play centre's work stands, in milliseconds; -1 when another work or none plays.
double position(int64_t wid) {
    auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    if (!centre || !centre->player() || !centre->opusInfo() || centre->opusInfo()->kid != wid)
        return -1;
    return centre->player()->GetCurrentTime();
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double duration(int64_t wid) {
    auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    return position(wid) < 0 ? 0 : centre->player()->GetDuration();
}

} // namespace

RoadDriver::Step WorksRoad::stallTheMedia() {
    return {"the work's media will stop coming a tenth of the way in",
            [this] {
                m_controlAnswer = std::make_shared<nlohmann::json>();
                StandInControls::ask("/stall-media?wid=" + std::to_string(kWork) +
                                         "&at=" + std::to_string(kStallPercent),
                                     m_controlAnswer);
                return true;
            },
            [this] {
                return m_controlAnswer && m_controlAnswer->is_object() &&
                       m_controlAnswer->value("status", 0) == 200;
            },
            10,
            30,
            true};
}

void WorksRoad::addStallSteps(std::vector<RoadDriver::Step>& road) {
    // Play stands while the wall clock runs: the player has no sound left (a
    // stepped sound device waits with it, so its clock stands too).
    road.push_back({"play waits where the media stopped coming", [] { return true; },
                    [this] {
                        const double now = position(kWork);
                        const double whole = duration(kWork);
                        if (std::abs(now - m_stallPosition) >= kMovedMilliseconds) {
                            m_stallPosition = now;
                            m_stallSince = wallSeconds();
                            return false;
                        }
                        return whole > 0 && now > whole * 0.05 && now < whole * 0.2 &&
                               wallSeconds() - m_stallSince >= kWaitingSeconds;
                    },
                    30, 60, true});
    road.push_back({"play goes on from there", [] { return true; },
                    // Further on in the same work: not started again from the beginning.
                    [this] { return position(kWork) > m_stallPosition + 2000; }, 60, 60, true});
}
