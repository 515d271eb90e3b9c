#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devservice {

class DevService;

// The two steps of a work upload on the main API: the picture pack (a zip of
// flat ".jpg" entries) under a new work id, then the media file and the work
// row. Replies are "code|message|value" lines; a match names itself in two
// more fields. A finished work is also one of the community's works, and the
// media host plays the file that was uploaded for it.
class WorkUploadRoute {
public:
    static constexpr int kWorksPerUser = 50;
    static constexpr int kSeededMatch = 7;
    // The square's category that lists uploaded works.
    static constexpr int kCommunityType = 5;

    static void install(DevService& service);

    // Where a work's pictures and media are kept.
    static std::string workFolder(DevService& service, const std::string& workId);
    // The media file uploaded for the work; "" when none was.
    static std::string mediaFile(DevService& service, const std::string& workId);
    // The ids of the user's works, oldest first.
    static std::vector<std::string> worksOf(DevService& service, const std::string& uid);
    // The ids of the finished works sung to the song rid, oldest first.
    static std::vector<std::string> worksOfSong(DevService& service, int64_t rid);
    // Gives the user this many works without media, for the limit.
    static void addEmptyWorks(DevService& service, const std::string& uid, int count);
};

} // namespace devservice
