#include "devservice/server/community/WorkMedia.h"

#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/DevService.h"
#include "devservice/server/community/CommunityStore.h"

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace devservice {

namespace {

// Each audio work sings its own pitch, so that what plays tells which work it is.
double tuneFrequency(int64_t wid) {
    return 330.0 + static_cast<double>(wid % 10) * 110.0;
}

std::string fileName(const WorkMedia::Entry& entry) {
    return std::to_string(entry.wid) + (entry.video ? ".mp4" : ".m4a");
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
    static std::mutex writing;
    const std::string folder = service.stateDirectory() + "/content/works";
    const std::string path = folder + "/" + fileName(entry);
    std::lock_guard lock(writing);
    std::error_code failed;
    if (std::filesystem::exists(path, failed))
        return path;
    std::filesystem::create_directories(folder, failed);
    const std::string partial = path + ".part";
    std::string error;
    bool written = entry.video ? content::WorkMediaWriter::writeMovie(partial, entry.seconds, error)
                               : content::WorkMediaWriter::writeTune(partial, entry.seconds,
                                                                     tuneFrequency(entry.wid), error);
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
            std::string path = found && fileName(*found) == request.path.substr(7) ? filePath(service, *found)
                                                                                   : std::string();
            std::ifstream file(path, std::ios::binary);
            if (path.empty() || !file) {
                response.status = 404;
                response.set_content("no such work file", "text/plain");
                return;
            }
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            response.set_content(bytes, found->video ? "video/mp4" : "audio/mp4");
        });
}

} // namespace devservice
