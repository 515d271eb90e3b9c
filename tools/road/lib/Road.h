#pragma once

#include "RoadDriver.h"

#include <string>

// A road the app can be walked along: its driver holds the steps, and poll
// advances it from the main loop. lyrano-road picks one by name from
// RoadCatalog.
class Road {
public:
    virtual ~Road() = default;

    virtual RoadDriver& driver() = 0;
    // Advances the road as far as the screen allows; a road may do what every
    // step needs first (a first-use guide tapped away) before the driver's poll.
    virtual void poll() { driver().poll(); }
    // Goes on from the step after a restart of the program (RoadRestart),
    // with what the road noted for itself before it.
    virtual void resume(size_t step, const std::string& memo) {
        (void)memo;
        driver().startAt(step);
    }
};
