#pragma once

#include "base/Core/LyricParser/EFileSaveStatus.h"

// The save messages (type 7) of the savers and their building blocks. Both
// are sent with SendMessage: from a background queue the save waits until the
// screens have handled each one.
class SaveProgress {
public:
    // progress 0 to 1.
    static void SendProgress(double progress);
    // The result and the save's elapsed time in milliseconds.
    static void SendFinish(EFileSaveStatus status, long elapsedMs);
};
