#pragma once

#include <cstdint>
#include <string>

// Sizes and durations for the finish, upload and player screens.
class VLAudioLength {
public:
    // The file's size in bytes; 0 when it cannot be opened.
    static int64_t getFileLength(const std::string& path);
    // The take's voice recording's duration in whole seconds, as ms; 0 when
    // it has none. The accompaniment path names the take (empty: free singing).
    static float getRecordAudioLength(const std::string& accompanyPath);
    // Whole minutes, and the seconds within the minute, of a duration in ms.
    static int convertDurationToMin(int ms);
    static int convertDurationToSec(int ms);
};
