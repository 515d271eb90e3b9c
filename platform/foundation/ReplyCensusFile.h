#pragma once

#include "platform/foundation/ReplyCensus.h"

#include <string>
#include <vector>

namespace platform {

// The reply census of a program that runs apart from its test (the app of a
// road, with the stand-in as another program): LYRANO_REPLY_CENSUS names a
// folder, the app takes the census in its own process and writes what it
// counted there as it ends, or before it starts again in its own place, each
// time to a file of its own. The test reads the whole folder back.
class ReplyCensusFile {
public:
    struct Census {
        std::vector<std::string> routes;
        std::vector<ReplyCensus::Entry> entries;
    };

    // The folder the setting names; empty when the census is off.
    static std::string folderFromEnvironment();
    // Switches the census on when the setting names a folder.
    static void startFromEnvironment();
    // Writes what was counted so far to a new file of the folder; nothing when the setting is not there.
    static void save();

    // Every file of the folder together, each route and finding once, sorted.
    static Census read(const std::string& folder);
};

} // namespace platform
