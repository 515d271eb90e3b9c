#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devservice {

class CommunityStore;
class DevService;

// The works' media: what each work is (its song, video or audio, its length)
// is kept in the work_media table. An uploaded work plays the file that was
// uploaded; a seeded work's file is written by the content writers the first
// time it is asked for. The media host serves them under "/works/<id>.m4a"
// or "/works/<id>.mp4", with byte ranges.
class WorkMedia {
public:
    struct Entry {
        int64_t wid = 0;
        int64_t rid = 0;
        bool video = false;
        int seconds = 0;
    };

    static std::optional<Entry> entry(CommunityStore& store, const std::string& wid);
    // The address a player is given for the work: on the media host.
    static std::string url(const DevService& service, const Entry& entry);
    // The file of the work: the uploaded one, or a seeded one made on first
    // use; "" when it cannot be made.
    static std::string filePath(DevService& service, const Entry& entry);

    static void install(DevService& service);
};

} // namespace devservice
