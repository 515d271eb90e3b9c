#pragma once

#include <cstdint>

// The root of the recorders and players. Screens poll the two readings on
// their timers.
class CMediaInterface {
public:
    virtual ~CMediaInterface() = default;
    // The current position in milliseconds.
    virtual uint32_t GetCurrentTime() = 0;
    // The microphone level 0 to 100 for recorders; players give 0.
    virtual uint32_t GetSingVolume() = 0;
};
