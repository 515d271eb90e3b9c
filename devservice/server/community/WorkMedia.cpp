/*
 * Finds, makes and serves the media file of a work. A request path is parsed to a work id, entry
 * reads the work_media row, and filePath yields a file on disk, writing a generated one if none is
 * there yet. The bytes then go out whole or, when the service's media stall names a stopping point
 * for that path, through serveUntil. url and the route build the name with the same fileName, so
 * an address handed out is one the route accepts.
 */
#include "devservice/server/community/WorkMedia.h"

#include "devservice/content/MadeMedia.h"
#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/DevService.h"
#include "devservice/server/WorkUploadRoute.h"
#include "devservice/server/community/CommunityStore.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace devservice {

namespace {

// Each audio work sings its own pitch, so that what plays tells which work it is.
double tuneFrequency(int64_t wid) {
    // Work 23 gives 330 + 3 * 110 = 660 Hz; ids that share a last digit share a pitch, and the
    // range is 330 to 1320.
    return 330.0 + static_cast<double>(wid % 10) * 110.0;
}

std::string fileName(const WorkMedia::Entry& entry) {
    return std::to_string(entry.wid) + (entry.video ? ".mp4" : ".m4a");
}

// A transfer that stops at `stop`: what lies before it, then nothing until
// the stall ends; the listener applies the request's range to the offsets.
void serveUntil(DevService& service, const std::string& path, size_t stop, std::string bytes,
                const char* type, httplib::Response& response) {
    // The provider runs after this function has returned, so it shares ownership of the bytes;
    // service is held by reference and must outlive the transfer.
    auto body = std::make_shared<const std::string>(std::move(bytes));
    response.set_content_provider(
        body->size(), type,
        [&service, path, stop, body](size_t offset, size_t length, httplib::DataSink& sink) {
            // Returning false ends the transfer short of the announced length.
            if (offset >= stop) {
                service.mediaStall().hold(path);
                return false;
            }
            // With stop 1000, an offset of 800 and a length of 500, only the 200 bytes up to 1000
            // are sent; the next call starts at stop and holds.
            const size_t end = std::min({stop, offset + length, body->size()});
            return sink.write(body->data() + offset, end - offset);
        });
}

} // namespace

std::optional<WorkMedia::Entry> WorkMedia::entry(CommunityStore& store, const std::string& wid) {
    auto rows = store.query("SELECT wid, rid, video, seconds FROM work_media WHERE wid = ?", {wid});
    if (rows.empty())
        return std::nullopt;
    return Entry{std::stoll(rows[0][0]), std::stoll(rows[0][1]), rows[0][2] == "1", std::stoi(rows[0][3])};
}

std::string WorkMedia::url(const DevService& service, const Entry& entry) {
    return service.baseUrl("media") + "/works/" + fileName(entry);
}

std::string WorkMedia::filePath(DevService& service, const Entry& entry) {
    // An uploaded file wins over a generated one, and is returned without taking the lock.
    if (std::string uploaded = WorkUploadRoute::mediaFile(service, std::to_string(entry.wid));
        !uploaded.empty())
        return uploaded;
    // One lock covers the check and the writing for every work, so a second request for the same
    // file waits and then finds it finished.
    static std::mutex writing;
    const std::string folder = service.stateDirectory() + "/content/works";
    const std::string path = folder + "/" + fileName(entry);
    std::lock_guard lock(writing);
    std::error_code failed;
    if (std::filesystem::exists(path, failed))
        return path;
    std::filesystem::create_directories(folder, failed);
    // The file is written under another name and renamed at the end, so a file found at path is a
    // complete one.
    const std::string partial = path + ".part";
    std::string error;
    const double frequency = tuneFrequency(entry.wid);
    // The key names what shapes the content: the length, and for a tune its pitch as well.
    const std::string key = entry.video
                                ? "movie " + std::to_string(entry.seconds)
                                : "tune " + std::to_string(entry.seconds) + " " + std::to_string(frequency);
    bool written = content::MadeMedia::write(
        partial, key,
        [&](const std::string& to, std::string& failure) {
            return entry.video ? content::WorkMediaWriter::writeMovie(to, entry.seconds, failure)
                               : content::WorkMediaWriter::writeTune(to, entry.seconds, frequency, failure);
        },
        error);
    if (!written)
        return {};
    std::filesystem::rename(partial, path, failed);
    return failed ? std::string() : path;
}

void WorkMedia::install(DevService& service) {
    CommunityStore::route(
        service, "media", "/works/",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            long wid = 0;
            char ext[8] = {};
            auto found = std::sscanf(request.path.c_str(), "/works/%ld.%3s", &wid, ext) == 2
                             ? entry(store, std::to_string(wid))
                             : std::nullopt;
            // substr(7) drops "/works/". Comparing the rest with the exact name refuses what
            // sscanf lets through, such as "012.mp4" or the wrong extension for the work.
            std::string path = found && fileName(*found) == request.path.substr(7) ? filePath(service, *found)
                                                                                   : std::string();
            std::ifstream file(path, std::ios::binary);
            if (path.empty() || !file) {
                response.status = 404;
                response.set_content("no such work file", "text/plain");
                return;
            }
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const char* type = found->video ? "video/mp4" : "audio/mp4";
            // Only the first range counts here; a suffix range such as "bytes=-500" has a first of
            // -1 and is taken as 0.
            const size_t from = request.ranges.empty()
                                    ? 0
                                    : static_cast<size_t>(std::max<ssize_t>(0, request.ranges[0].first));
            if (auto stop = service.mediaStall().stopFor(request.path, from))
                return serveUntil(service, request.path, *stop, std::move(bytes), type, response);
            response.set_content(bytes, type);
        });
}

} // namespace devservice
