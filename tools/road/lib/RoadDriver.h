#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;

// Walks a road of steps through the app as a person would. Each step has an
// action, tried until it finds what it needs on the screen (a tap on a
// control, typing), and a sign that the step is done; it must be done within
// its deadline on the main loop's clock, virtual or real, and a step that
// waits on network or engine work also within a wall-clock guard. The
// driver is polled from the main loop; it never blocks it. Each step prints
// a line; a missed deadline ends the road naming the step. With a folder,
// every finished or missed step leaves a PNG of the screen there.
class RoadDriver {
public:
    struct Step {
        std::string name;
        // Returns true once the step's action happened (it may wait for its control).
        std::function<bool()> act;
        // True once the step is done; checked after the action.
        std::function<bool()> done;
        // Seconds of the main loop's clock, and of the wall clock (outside work only).
        double deadline = 30;
        double wallGuard = 120;
        // The step waits on work outside the app's timers (the network, the
        // engine's threads): a virtual clock should then keep pace with the
        // wall clock rather than race ahead.
        bool outsideWork = false;
    };

    enum class State { Running, Passed, Failed };

    explicit RoadDriver(std::vector<Step> steps, FILE* out = stdout);

    // Where the PNG of each step goes ("NN-name.png"); none by default.
    void setShotFolder(std::string folder) { m_shotFolder = std::move(folder); }
    // Starts the road at that step (numbered from 0), the ones before it
    // walked by an earlier start of the program.
    void startAt(size_t index) {
        m_index = index;
        m_started = false;
    }
    // Advances the road as far as the screen allows right now.
    void poll();
    State state() const { return m_state; }
    bool finished() const { return m_state != State::Running; }
    // The step that missed its deadline.
    const std::string& failedStep() const { return m_failedStep; }
    size_t currentStep() const { return m_index; }
    bool waitsOnOutsideWork() const { return m_index < m_steps.size() && m_steps[m_index].outsideWork; }
    const std::vector<std::string>& shots() const { return m_shots; }

    // A tap on a control through the host's input path; false without one.
    static bool tap(const std::shared_ptr<UIView>& control);
    // Typing into a field: a tap on it, then the text through the host.
    static bool typeInto(const std::shared_ptr<UIView>& field, const std::string& text);

private:
    void start();
    void finish(State state);
    void shoot(const std::string& name);
    double clockNow() const;

    std::vector<Step> m_steps;
    FILE* m_out;
    size_t m_index = 0;
    bool m_started = false;
    bool m_acted = false;
    double m_stepClock = 0;
    std::chrono::steady_clock::time_point m_stepWall;
    State m_state = State::Running;
    std::string m_failedStep;
    std::string m_shotFolder;
    std::vector<std::string> m_shots;
};
