#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Joins a take's encoded sound with its camera movie into the saved work: a
// square picture cut from the middle of the movie, H.264 at 30 frames per
// second, the sound copied, MPEG-4 ready for streaming. The export runs on
// its own thread and reports on the bus (type 7): progress 1.0, then
// SaveStatusFinish (0, elapsed ms) when the file is complete, or
// SaveStatusFinish (1, elapsed ms) on any failure, exactly once.
class VLVideoMerge {
public:
    // Called on the export's thread before the finish message; true when the work was saved.
    using Completion = std::function<void(bool saved)>;

    // Sound, camera movie, output, the save's start in whole seconds since the
    // epoch. True when the export has started; false when the files could not
    // be put together (the failure has been reported then).
    static bool mergeAVFile(const std::string& soundPath, const std::string& videoFilePath,
                            const std::string& mergeFilePath, uint64_t beginSaveTime, Completion completion = {});

    // Milliseconds since the start, counted in whole seconds.
    static long elapsedMs(uint64_t beginSaveTime);
};
