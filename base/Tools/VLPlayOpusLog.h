#pragma once

#include <cstdint>

// The play centre's counter that decides when a work being listened to is
// reported as played. The play centre adds one tick per second of playing
// and calls updateWithWid(0) after a report, so a work is reported once.
class VLPlayOpusLog {
public:
    // Starts counting for wid from zero.
    void updateWithWid(int64_t workId) {
        wid = workId;
        playDuration = 0;
    }

    // Whether the work of the given duration (milliseconds) is due: after 30
    // ticks for a work of 30 s or more, after its whole seconds (at least
    // one) for a shorter work. Never without a work or a duration.
    bool shouldSendPlayLogWithDuration(int64_t duration) const;

    int64_t wid = 0;
    int64_t playDuration = 0;
};
