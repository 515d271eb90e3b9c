/*
 * Builds the SQL for a list of works and turns its rows into JSON. select and entry are two halves
 * of one contract: select fixes the column order, and entry reads the row back by the positions of
 * WorkListColumn. heatSince supplies the heat expression that a caller may pass into select.
 */
#include "devservice/server/community/WorkListEntry.h"

#include "devservice/server/community/CommunityStore.h"

namespace devservice {

namespace {

// The columns of select, in order.
enum WorkListColumn {
    // The values are positions in the row, so a column added to or moved in select must move here
    // too.
    kEntryId,
    kEntryUid,
    kEntryTitle,
    kEntryPicture,
    kEntryAuthor,
    kEntryAuthorPicture,
    kEntryPlays,
    kEntryGifts,
    kEntryComments,
    kEntryShares,
    kEntryCreated,
    kEntryLat,
    kEntryLon,
    kEntryVideo,
    kEntryBadge,
    kEntryHeat
};

} // namespace

// heat is pasted in as SQL text. The trailing space after the WHERE clause lets a caller append
// further conditions, an order or a limit.
std::string WorkListEntry::select(const std::string& heat) {
    return "SELECT w.id, w.uid, w.title, w.pic, p.nickname, " + CommunityStore::userPictureSql("w.uid") +
           ", (SELECT COUNT(*) FROM plays WHERE wid = w.id) AS playCount, "
           "(SELECT COUNT(*) FROM gifts WHERE wid = w.id), (SELECT COUNT(*) FROM comments WHERE wid = w.id), "
           "(SELECT COUNT(*) FROM shares WHERE wid = w.id), w.created, w.lat, w.lon, COALESCE(m.video, 0), "
           "COALESCE(b.badge, ''), " +
           heat +
           " AS heat FROM community_works w JOIN profiles p ON p.uid = w.uid "
           "LEFT JOIN work_media m ON m.wid = w.id LEFT JOIN work_badges b ON b.wid = w.id WHERE w.deleted = "
           "0 ";
}

// since appears twice in the expression, so a plain "?" would need its value bound twice, while
// "?1" needs it once.
std::string WorkListEntry::heatSince(const std::string& since) {
    return "((SELECT COUNT(*) FROM plays y WHERE y.wid = w.id AND y.created >= " + since +
           ") + (SELECT COALESCE(SUM(cost), 0) FROM gifts g WHERE g.wid = w.id AND g.created >= " + since +
           "))";
}

// The list readers keep the texts as they come and load the pictures by
// them, so the addresses go out whole and unescaped.
nlohmann::json WorkListEntry::entry(const DevService& service, const std::vector<std::string>& row) {
    // std::stoll throws on empty text; the COALESCE in select gives a work without a media row
    // video 0 instead.
    return {{"wid", std::stoll(row[kEntryId])},
            {"uid", std::stoll(row[kEntryUid])},
            {"wn", row[kEntryTitle]},
            {"wi", CommunityStore::pictureAddress(service, row[kEntryPicture])},
            {"wa", row[kEntryAuthor]},
            {"ai", CommunityStore::pictureAddress(service, row[kEntryAuthorPicture])},
            {"m", std::stoll(row[kEntryVideo])},
            {"PlayCnt", std::stoll(row[kEntryPlays])},
            {"VoteCnt", std::stoll(row[kEntryGifts])},
            {"CommentCnt", std::stoll(row[kEntryComments])},
            {"TransCnt", std::stoll(row[kEntryShares])},
            {"tm", std::stoll(row[kEntryCreated])},
            {"badge", row[kEntryBadge]},
            {"tjz", std::stoll(row[kEntryHeat])}};
}

} // namespace devservice
