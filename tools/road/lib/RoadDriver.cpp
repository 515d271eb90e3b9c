/*
 * Moves through the list of steps each time poll() is called, holding its place between calls in
 * the step index and two flags, started and acted. A step is announced and its two timers set, its
 * action is retried until it succeeds, and then its done test is asked until it holds or time runs
 * out. The first start folder and step index have to be set before polling begins, since poll()
 * acts on them at once.
 */
#include "RoadDriver.h"

#include "platform/foundation/FormatString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIView.h"

#include <fstream>

RoadDriver::RoadDriver(std::vector<Step> steps, FILE* out) : m_steps(std::move(steps)), m_out(out) {}

double RoadDriver::clockNow() const {
    return platform::RunLoop::main().clock().now();
}

void RoadDriver::poll() {
    // Finished steps are followed by the next one within the same call, so one poll may pass
    // several steps; it returns at the first that must wait. Once the road has passed or failed,
    // further polls do nothing, and an empty list passes at once.
    while (m_state == State::Running) {
        if (m_index >= m_steps.size()) {
            finish(State::Passed);
            return;
        }
        if (!m_started)
            start();
        Step& step = m_steps[m_index];
        // Once the action has returned true it is not run again for this step. Until then done()
        // is not asked, so a sign already on the screen cannot skip the action.
        if (!m_acted)
            m_acted = step.act();
        // Asked before the deadline is looked at, so a step found done on a late poll still
        // passes.
        if (m_acted && step.done()) {
            // The shot comes before the index moves on because its file name is numbered from the
            // index.
            shoot(step.name);
            ++m_index;
            m_started = false;
            continue;
        }
        // With a deadline of 30 and a guard of 120, a step at 12 s on the clock and 200 s wall
        // goes on waiting, but fails if it is marked as outside work.
        const double waited = clockNow() - m_stepClock;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_stepWall).count();
        // A step of the app's own timers is judged on the clock alone: on a
        // virtual clock a busy machine only makes its ticks take longer.
        if (waited > step.deadline || (step.outsideWork && wall > step.wallGuard)) {
            m_failedStep = step.name;
            std::fprintf(m_out,
                         "road: missed the deadline of step %zu \"%s\" (%.1f s on the clock, %.1f s wall)\n",
                         m_index + 1, step.name.c_str(), waited, wall);
            shoot(step.name + "-missed");
            finish(State::Failed);
        }
        return;
    }
}

void RoadDriver::start() {
    m_started = true;
    m_acted = false;
    m_stepClock = clockNow();
    m_stepWall = std::chrono::steady_clock::now();
    std::fprintf(m_out, "road: step %zu: %s\n", m_index + 1, m_steps[m_index].name.c_str());
    std::fflush(m_out);
}

void RoadDriver::finish(State state) {
    m_state = state;
    std::fprintf(m_out, state == State::Passed ? "road: done, every step passed\n" : "road: stopped\n");
    std::fflush(m_out);
}

// The screen as the compositor makes it, drawn once more into an offscreen
// host so a shot never disturbs the window's own frames.
void RoadDriver::shoot(const std::string& name) {
    if (m_shotFolder.empty())
        return;
    auto& compositor = platform::Compositor::shared();
    // The window's host is put back right after the one frame, before the slower encoding and
    // writing.
    auto host = compositor.host();
    auto capture = std::make_shared<platform::OffscreenWindowHost>();
    compositor.setHost(capture);
    compositor.renderFrameNow();
    compositor.setHost(host);
    auto png = UIImagePNGRepresentation(capture->frame());
    // A slash in a step's name would otherwise be taken as a folder. The step at index 2 named
    // "open the side menu" becomes 03-open-the-side-menu.png.
    std::string safe = name;
    for (char& c : safe)
        if (c == ' ' || c == '/' || c == '"')
            c = '-';
    const std::string path =
        platform::FormatString("%@/%02d-%@.png", m_shotFolder, static_cast<int>(m_index + 1), safe);
    std::ofstream file(path, std::ios::binary);
    // A shot that fails is only reported; it does not change the road's state.
    if (png &&
        file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size())))
        m_shots.push_back(path);
    else
        std::fprintf(m_out, "road: cannot write %s\n", path.c_str());
}

bool RoadDriver::tap(const std::shared_ptr<UIView>& control) {
    if (!control)
        return false;
    platform::TouchDriver().tap(*control);
    return true;
}

// The typed text names no field, so the tap has to come first to choose where it goes.
bool RoadDriver::typeInto(const std::shared_ptr<UIView>& field, const std::string& text) {
    if (!tap(field))
        return false;
    platform::TouchDriver().type(text);
    return true;
}
