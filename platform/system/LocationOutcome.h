#pragma once

#include "platform/system/CLLocationManager.h"

#include <cstdint>

namespace platform {

// One answer of the device to a manager that is updating: a fix at a
// coordinate, a failure with a code, or an array without locations.
struct LocationOutcome {
    enum class Kind { Fix, Failure, NoLocations };

    static LocationOutcome fix(double latitude, double longitude) {
        return {Kind::Fix, {latitude, longitude}, 0};
    }
    static LocationOutcome failure(int64_t code) { return {Kind::Failure, {}, code}; }
    static LocationOutcome noLocations() { return {Kind::NoLocations, {}, 0}; }

    Kind kind = Kind::Fix;
    CLLocationCoordinate2D coordinate;
    int64_t code = 0;
};

} // namespace platform
