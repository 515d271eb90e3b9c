/*
 * Receives finished recordings and stores them as works, a database row and a folder for each. A
 * client with pictures sends the pack as step 1, gets an identifier back and sends the media as
 * step 2 with it; a client without pictures sends step 2 alone. Step 2 writes the media file,
 * enters the work in the community's tables and records what it plays. The complete column tells
 * the two states apart, and the lookups for other routes return only works where it is 1.
 */
#include "devservice/server/WorkUploadRoute.h"

#include "base/Tools/ZipArchive.h"
#include "devservice/server/DevService.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/TaskRoutes.h"
#include "platform/media/AVURLAsset.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace devservice {

namespace {

// The row with id 70000 sets where numbering starts: SQLite gives a new row the largest id plus
// one, so the first uploaded work in a fresh database is 70001. The match title is stored
// percent-encoded and goes out in the answer just so.
const char* const kWorkUploadSchema = R"(
CREATE TABLE IF NOT EXISTS works (wid INTEGER PRIMARY KEY, uid TEXT NOT NULL, rid TEXT, title TEXT, artist TEXT,
                                  intro TEXT, score TEXT, bid TEXT, media_type TEXT, complete INTEGER NOT NULL);
INSERT OR IGNORE INTO works (wid, uid, complete) VALUES (70000, '0', 1);
CREATE TABLE IF NOT EXISTS upload_matches (bid TEXT PRIMARY KEY, title TEXT NOT NULL);
INSERT OR IGNORE INTO upload_matches (bid, title) VALUES
  ('7', 'match=%E5%86%AC%E5%AD%A3%E6%AD%8C%E8%B5%9B');
)";

RouteStore workUploadStore(DevService& service) {
    return RouteStore(service.state(), kWorkUploadSchema);
}

void reply(httplib::Response& response, const std::string& line) {
    response.set_content(line, "text/plain; charset=utf-8");
}

std::string workUploadParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// If the file cannot be opened the stream is already in its failed state, the write does nothing,
// and the result is false. An existing file is replaced.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Unpacks the pack into the folder; only flat ".jpg" entries are taken.
bool keepPictures(const std::string& zipBytes, const std::string& folder) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::string zipPath = folder + "/upload.zip";
    std::vector<std::string> extracted;
    // The extractor reads from a path, so the pack is first written into the folder itself.
    bool unpacked = writeFile(zipPath, zipBytes) && ZipArchive::extract(zipPath, folder, &extracted, true);
    // Removed whether or not unpacking worked, so that the pack does not stay among the pictures.
    std::filesystem::remove(zipPath, failed);
    if (!unpacked || extracted.empty())
        return false;
    for (const auto& path : extracted) {
        std::filesystem::path relative = std::filesystem::relative(path, folder, failed);
        // One entry in a subfolder or with another extension refuses the whole pack. The
        // comparison minds case, so ".JPG" is refused too.
        if (relative.has_parent_path() || relative.extension() != ".jpg")
            return false;
    }
    return true;
}

// Stores the request's fields as a new row and returns its id. With complete at 0 the work waits
// for step 2; with 1 it is finished at once.
std::string newWork(DevService& service, const httplib::Request& request, int complete) {
    auto works = workUploadStore(service);
    works.execute("INSERT INTO works (uid, rid, title, artist, intro, score, bid, media_type, complete) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {workUploadParam(request, "userid"), workUploadParam(request, "rid"),
                   workUploadParam(request, "title"), workUploadParam(request, "artist"),
                   workUploadParam(request, "intro"), workUploadParam(request, "score"),
                   workUploadParam(request, "bid"), workUploadParam(request, "mediaType"),
                   std::to_string(complete)});
    return works.scalar("SELECT MAX(wid) FROM works");
}

// A finished work joins the community's works at once, as the service's
// own: its page, its share check and its owner's lists find it. Its first
// picture, when the pack had one, is its cover.
void publish(DevService& service, const httplib::Request& request, const std::string& wid) {
    CommunityStore community(service.state());
    const std::string uid = workUploadParam(request, "userid");
    // Step 1 is what creates the pictures folder, so a work sent in step 2 alone has none and gets
    // an empty cover.
    const bool hasPicture = std::filesystem::exists(WorkUploadRoute::workFolder(service, wid) + "/pictures");
    // Title and intro are taken from the request that brought the media, not from the row that
    // step 1 stored. A user without a profile gets region 0.
    community.execute("INSERT OR REPLACE INTO community_works (id, uid, title, intro, url, pic, created, "
                      "deleted, region, type, "
                      "family) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)",
                      {wid, uid, workUploadParam(request, "title"), workUploadParam(request, "intro"),
                       "http://upload.lyrano.test/works/" + wid + "." + workUploadParam(request, "mediaType"),
                       hasPicture ? "/pic/w" + wid + ".jpg" : "", std::to_string(CommunityStore::now()),
                       community.scalar("SELECT COALESCE(region, 0) FROM profiles WHERE uid = ?", {uid}, "0"),
                       std::to_string(WorkUploadRoute::kCommunityType)});
    TaskRoutes::published(community, uid);
}

int picturesIn(const std::string& folder) {
    std::error_code failed;
    int count = 0;
    // A missing folder sets the error code instead of throwing, and the count stays 0. That is the
    // normal case for a work without a pack.
    for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed))
        count += entry->path().extension() == ".jpg";
    return count;
}

// What the work plays, as the play centre and the lists read it for every
// work: its song (0 for free singing), video or audio, the length of the
// file that came and how many pictures its pack held.
void describeMedia(DevService& service, const httplib::Request& request, const std::string& wid,
                   const std::string& mediaPath) {
    // The length is read from the stored file, so the media must be on disk before this is called.
    const auto asset = platform::AVURLAsset::URLAssetWithPath(mediaPath);
    CommunityStore(service.state())
        .execute("INSERT OR REPLACE INTO work_media (wid, rid, video, seconds, pics) VALUES (?, ?, ?, ?, ?)",
                 {wid, std::to_string(std::atoll(workUploadParam(request, "rid").c_str())),
                  workUploadParam(request, "mediaType") == "mp4" ? "1" : "0",
                  std::to_string(std::lround(asset->duration())),
                  std::to_string(picturesIn(WorkUploadRoute::workFolder(service, wid) + "/pictures"))});
}

// Handles both steps. Every answer is a line of fields parted by "|" that starts with a status
// number, and the checks of session, size and number of works come before anything is stored.
void upload(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string uid = workUploadParam(request, "userid"), step = workUploadParam(request, "step");
    if (!service.state().hasLiveSession(uid, workUploadParam(request, "sid")))
        return reply(response, "1002|login expired");
    // The announced size is compared as text with the length of the body, so a body that was cut
    // short is refused here.
    if (workUploadParam(request, "size") != std::to_string(request.body.size()))
        return reply(response, "400|size does not match the body");
    auto works = workUploadStore(service);
    // Only finished works count towards the limit, not those still waiting for step 2. The check
    // runs in both steps, because the number can change between them.
    if (std::stoi(works.scalar("SELECT COUNT(*) FROM works WHERE uid = ? AND complete = 1", {uid}, "0")) >=
        WorkUploadRoute::kWorksPerUser)
        return reply(response, "500|%E4%BD%9C%E5%93%81%E5%B7%B2%E8%BE%BE%E4%B8%8A%E9%99%90");
    if (step == "1") {
        // The row comes first because its id names the folder for the pictures. When the pack is
        // refused the row is deleted again, so no step 2 can refer to it.
        std::string kid = newWork(service, request, 0);
        if (!keepPictures(request.body, WorkUploadRoute::workFolder(service, kid) + "/pictures")) {
            works.execute("DELETE FROM works WHERE wid = ?", {kid});
            return reply(response, "400|bad picture pack");
        }
        return reply(response, "200|ok|" + kid);
    }
    if (step != "2")
        return reply(response, "400|bad step");
    std::string wid = workUploadParam(request, "kid");
    // The identifier must belong to this user and still be open. A second step 2 with the same one
    // therefore finds nothing and is refused as unknown.
    bool pending =
        !wid.empty() &&
        !works.query("SELECT 1 FROM works WHERE wid = ? AND uid = ? AND complete = 0", {wid, uid}).empty();
    if (!wid.empty() && !pending)
        return reply(response, "400|unknown kid");
    // A waiting work keeps the row from step 1 and takes only its media type from this request;
    // without an identifier a finished row is made in one go.
    if (pending)
        works.execute("UPDATE works SET complete = 1, media_type = ? WHERE wid = ?",
                      {workUploadParam(request, "mediaType"), wid});
    else
        wid = newWork(service, request, 1);
    std::string folder = WorkUploadRoute::workFolder(service, wid);
    std::error_code failed;
    // Without a picture pack the folder does not exist yet; if it does, this changes nothing.
    std::filesystem::create_directories(folder, failed);
    const std::string mediaPath = folder + "/media." + workUploadParam(request, "mediaType");
    if (!writeFile(mediaPath, request.body))
        return reply(response, "503|cannot store the media");
    // The work's page and lists are filled only once the file is stored, since describeMedia()
    // opens it.
    publish(service, request, wid);
    describeMedia(service, request, wid, mediaPath);
    std::string match =
        works.scalar("SELECT title FROM upload_matches WHERE bid = ?", {workUploadParam(request, "bid")});
    // A plain answer is "200|ok|70001". When the request's bid has a row in upload_matches, "|1|"
    // and that row's title follow.
    reply(response, "200|ok|" + wid + (match.empty() ? "" : "|1|" + match));
}

} // namespace

void WorkUploadRoute::install(DevService& service) {
    service.addRoute({"api", "/nvl/mobile/UploadWork",
                      [&service](const httplib::Request& request, httplib::Response& response) {
                          upload(service, request, response);
                      }});
}

// Only puts the path together. The folder is created by the upload, and mediaFile() must build its
// path the same way.
std::string WorkUploadRoute::workFolder(DevService& service, const std::string& workId) {
    return service.stateDirectory() + "/works/" + workId;
}

std::string WorkUploadRoute::mediaFile(DevService& service, const std::string& workId) {
    auto works = workUploadStore(service);
    auto rows = works.query("SELECT media_type FROM works WHERE wid = ? AND complete = 1", {workId});
    // An unknown or unfinished work gives no row, and a work from addEmptyWorks() has no media
    // type. In both cases the answer is an empty path.
    if (rows.empty() || rows[0][0].empty())
        return {};
    const std::string path = workFolder(service, workId) + "/media." + rows[0][0];
    std::error_code failed;
    // The file may be gone although the row is there, so a path is returned only for a file that
    // exists.
    return std::filesystem::is_regular_file(path, failed) ? path : std::string();
}

std::vector<std::string> WorkUploadRoute::worksOf(DevService& service, const std::string& uid) {
    std::vector<std::string> ids;
    for (const auto& row : workUploadStore(service).query(
             "SELECT wid FROM works WHERE uid = ? AND complete = 1 ORDER BY wid", {uid}))
        ids.push_back(row[0]);
    return ids;
}

// The song id was stored as the text the client sent, so it is looked up by its plain decimal
// form.
std::vector<std::string> WorkUploadRoute::worksOfSong(DevService& service, int64_t rid) {
    std::vector<std::string> ids;
    for (const auto& row : workUploadStore(service).query(
             "SELECT wid FROM works WHERE rid = ? AND complete = 1 ORDER BY wid", {std::to_string(rid)}))
        ids.push_back(row[0]);
    return ids;
}

// The rows are finished works without media: they appear in worksOf() and count towards the user's
// limit in upload(), but mediaFile() finds nothing for them. A count of zero or less adds none.
void WorkUploadRoute::addEmptyWorks(DevService& service, const std::string& uid, int count) {
    for (int i = 0; i < count; ++i)
        workUploadStore(service).execute("INSERT INTO works (uid, complete) VALUES (?, 1)", {uid});
}

} // namespace devservice
