#pragma once

#include "program/AppStartFixture.h"

#include "Road.h"

#include <chrono>
#include <functional>

// A road played in process, headless, as lyrano-road plays it: the stand-in
// in process with fresh state, the app started as the program starts it on
// the offscreen host, the virtual clock, and the virtual sound device in
// step mode, clock and device stepped together.
class RoadWalkFixture : public AppStartFixture {
protected:
    static constexpr int kPeriod = 1024;
    static constexpr double kWallLimitSeconds = 900;

    // The clock and the device go on together.
    void advanceTogether(double seconds) {
        clock->advance(seconds);
        m_frames += seconds * 44100;
        while (m_frames >= kPeriod) {
            m_frames -= kPeriod;
            if (device->isRunning())
                device->step(kPeriod);
        }
    }
    // Walks the road to its end; while a step waits on the network or the
    // engine's threads the clock keeps pace with the wall. `afterTick` runs
    // after each tick of the app's own time (a road's wait on its queues).
    bool walk(Road& road, const std::function<void()>& afterTick = {}) {
        const auto began = std::chrono::steady_clock::now();
        while (!road.driver().finished()) {
            if (road.driver().waitsOnOutsideWork()) {
                platform::RunLoop::main().runUntil([] { return false; }, 0.02);
                advanceTogether(0.02);
            } else {
                advanceTogether(double(kPeriod) / 44100);
                platform::RunLoop::main().runPending();
                if (afterTick)
                    afterTick();
            }
            road.poll();
            if (std::chrono::steady_clock::now() - began > std::chrono::duration<double>(kWallLimitSeconds))
                return false;
        }
        return road.driver().state() == RoadDriver::State::Passed;
    }

    double m_frames = 0;
};
