#pragma once

#include "platform/audio/AudioTestSupport.h"

#include <cstdint>

// Frame i holds i mod 30,000 on one channel and silence on the other, so that
// the output of a review tells which frame of which recording is playing: the
// voice on the left, the accompaniment on the right.
inline audio_test::Frames positionSignal(int64_t count, int channel) {
    audio_test::Frames frames(static_cast<size_t>(count * 2), 0);
    for (int64_t i = 0; i < count; ++i)
        frames[2 * i + channel] = static_cast<int16_t>(i % 30000);
    return frames;
}

inline int16_t positionValue(int64_t frame) {
    return static_cast<int16_t>(frame % 30000);
}
