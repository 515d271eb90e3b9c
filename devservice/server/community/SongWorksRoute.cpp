#include "devservice/server/community/SongWorksRoute.h"

#include "devservice/server/SongCatalog.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"

#include <cstdlib>
#include <string>

namespace devservice {

namespace {

using Store = CommunityStore;

constexpr int kUnknownSong = 1003;
constexpr int kTopWorks = 10;

enum SongWorkColumn { kWorkId, kSinger, kSingerName, kSingerPicture, kSingerLevel, kFamilyBadge, kPlays };

// The works of the song bound to ?1 that are still up, with their song taken from what they play.
const char* const kSongWorks = "FROM community_works w JOIN work_media m ON m.wid = w.id "
                               "JOIN profiles p ON p.uid = w.uid WHERE w.deleted = 0 AND m.rid = ?1 ";

std::string topWorksSql() {
    return "SELECT w.id, w.uid, p.nickname, p.headpic, " + Store::hotLevelSql("w.uid") +
           ", COALESCE((SELECT f.badge FROM family_members fm JOIN families f ON f.fid = fm.fid "
           "WHERE fm.uid = w.uid AND f.state = 'active'), ''), "
           "(SELECT COUNT(*) FROM plays y WHERE y.wid = w.id) AS playCount " +
           kSongWorks + "ORDER BY playCount DESC, w.id LIMIT " + std::to_string(kTopWorks);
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

void topWorks(const DevService& service, Store& store, const httplib::Request& request,
              httplib::Response& response) {
    const SongCatalog::Song* song = SongCatalog::song(std::atoll(Store::param(request, "rid").c_str()));
    if (!song)
        return Store::reply(response, {{"status", kUnknownSong}});
    const std::string rid = std::to_string(song->rid);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : store.query(topWorksSql(), {rid}))
        list.push_back(workEntry(service, row));
    Store::reply(response,
                 {{"status", 0},
                  {"sum", store.count(std::string("SELECT COUNT(DISTINCT w.uid) ") + kSongWorks, {rid})},
                  {"list", std::move(list)}});
}

} // namespace

void SongWorksRoute::install(DevService& service) {
    Store::apiRoute(service, "/TopWork",
                    [&service](Store& store, const httplib::Request& request, httplib::Response& response) {
                        topWorks(service, store, request, response);
                    });
}

} // namespace devservice
