/*
 * Answers a request for one song's top works. topWorks looks the song up in the catalogue, and
 * songWorksSql builds one FROM and WHERE fragment that decides which works belong to it. That
 * fragment feeds both the list query and the singer count, so the two agree on what counts.
 * workEntry then shapes each row.
 */
#include "devservice/server/community/SongWorksRoute.h"

#include "devservice/server/SongCatalog.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/WorkUploadRoute.h"
#include "devservice/server/community/CommunityStore.h"

#include <cstdlib>
#include <string>

namespace devservice {

namespace {

using Store = CommunityStore;

// Sent as the status inside an ordinary reply when the catalogue has no such song.
constexpr int kUnknownSong = 1003;
constexpr int kTopWorks = 10;

// Follows the column order of the select in topWorksSql; change the two together.
enum SongWorkColumn { kWorkId, kSinger, kSingerName, kSingerPicture, kSingerLevel, kFamilyBadge, kPlays };

// The works of the song that are still up: the seeded ones by what they play, the uploaded
// ones by the song they were sung to (their ids are the upload table's numbers).
std::string songWorksSql(DevService& service, const SongCatalog::Song& song) {
    // Builds the list for IN, for example "12, 15". Passing each id through a number keeps other
    // text out of the statement.
    std::string uploads;
    for (const auto& wid : WorkUploadRoute::worksOfSong(service, song.rid))
        uploads += (uploads.empty() ? "" : ", ") + std::to_string(std::atoll(wid.c_str()));
    // Works without a media row have a null m.rid and can match only by id. With no uploads the
    // list is empty, which SQLite accepts as matching nothing. The closing space lets ORDER BY be
    // appended.
    return "FROM community_works w LEFT JOIN work_media m ON m.wid = w.id JOIN profiles p ON p.uid = w.uid "
           "WHERE w.deleted = 0 AND (m.rid = " +
           std::to_string(song.rid) + " OR w.id IN (" + uploads + ")) ";
}

// A singer outside an active family gets an empty badge instead of null. Works with equal plays
// are ordered by id, so the cut at the limit is repeatable.
std::string topWorksSql(const std::string& songWorks) {
    return "SELECT w.id, w.uid, p.nickname, " + Store::userPictureSql("w.uid") + ", " +
           Store::hotLevelSql("w.uid") +
           ", COALESCE((SELECT f.badge FROM family_members fm JOIN families f ON f.fid = fm.fid "
           "WHERE fm.uid = w.uid AND f.state = 'active'), ''), "
           "(SELECT COUNT(*) FROM plays y WHERE y.wid = w.id) AS playCount " +
           songWorks + "ORDER BY playCount DESC, w.id LIMIT " + std::to_string(kTopWorks);
}

// The reader decodes the texts, so names, badges and picture addresses travel escaped.
nlohmann::json workEntry(const DevService& service, const Store::Row& row) {
    return {{"wid", std::stoll(row[kWorkId])},
            {"uid", std::stoll(row[kSinger])},
            {"pic", WireSigning::escapeAll(Store::pictureAddress(service, row[kSingerPicture]))},
            {"name", WireSigning::escapeAll(row[kSingerName])},
            {"badge", WireSigning::escapeAll(row[kFamilyBadge])},
            {"level", std::stoll(row[kSingerLevel])},
            {"num", std::stoll(row[kPlays])}};
}

void topWorks(DevService& service, Store& store, const httplib::Request& request,
              httplib::Response& response) {
    const SongCatalog::Song* song = SongCatalog::song(std::atoll(Store::param(request, "rid").c_str()));
    if (!song)
        return Store::reply(response, {{"status", kUnknownSong}});
    const std::string songWorks = songWorksSql(service, *song);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : store.query(topWorksSql(songWorks)))
        list.push_back(workEntry(service, row));
    // sum counts different singers over all the song's works, not just the listed ones: one person
    // with three works adds 1.
    Store::reply(response, {{"status", 0},
                            {"sum", store.count("SELECT COUNT(DISTINCT w.uid) " + songWorks)},
                            {"list", std::move(list)}});
}

} // namespace

// service is captured by reference, so it has to live as long as the route.
void SongWorksRoute::install(DevService& service) {
    Store::apiRoute(service, "/TopWork",
                    [&service](Store& store, const httplib::Request& request, httplib::Response& response) {
                        topWorks(service, store, request, response);
                    });
}

} // namespace devservice
