/*
 * Keeps one copy of a feed in a single SQLite table and reads it back in two shapes. The
 * constructor brings the table up to date through DBTableMigrator, so the other methods can count
 * on the current columns. A save clears the table and then inserts the items one after another;
 * both readers run the same SELECT and differ only in the object they fill from each row. Every
 * access goes through a block given to the shared DBManager.
 */
#include "base/db/FriendsDynamicDBManager.h"

#include "base/db/CacheTableRows.h"
#include "base/db/DBTableMigrator.h"

namespace {

// IF NOT EXISTS leaves an older table as it is, so a column added here also needs an upgrade step
// in friendsDynamicSchema(), as otype has.
constexpr const char* kCreateFriendsDynamicTable =
    "CREATE TABLE IF NOT EXISTS FriendsDynamicInfoList (did                INTEGER, type               "
    "INTEGER , "
    "tm                 INTEGER, intro              VARCHAR(32), comment            VARCHAR(32), isrec       "
    "   "
    "    INTEGER, wid                INTEGER, name               VARCHAR(32), playCnt            INTEGER, "
    "giftCnt            INTEGER, commentCnt         INTEGER, transCnt           INTEGER, pic                "
    "VARCHAR(32), uid                INTEGER, nick               VARCHAR(32), avatar             "
    "VARCHAR(32), "
    "hotlevel           INTEGER, richlevel          INTEGER, ouid               INTEGER, onick              "
    "VARCHAR(32), oavatar            VARCHAR(32), ohotlevel          INTEGER, orichlevel         INTEGER, "
    "otype "
    "             INTEGER)";
constexpr const char* kDropFriendsDynamicTable = "DROP TABLE FriendsDynamicInfoList";
constexpr const char* kClearFriendsDynamicTable = "DELETE FROM FriendsDynamicInfoList";
// The column order here is not that of the CREATE statement (wid comes before comment). The 24
// values are bound by position, so the list in setFriendsDynamicInfoList() must follow this one.
constexpr const char* kInsertFriendsDynamicItem =
    "INSERT INTO FriendsDynamicInfoList (did, type, tm, intro, wid, comment, isrec, name, playCnt, giftCnt, "
    "commentCnt, transCnt, pic, uid, nick, avatar, hotlevel, richlevel, ouid, onick, oavatar, ohotlevel, "
    "orichlevel, otype) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// There is no ORDER BY: the feed's order comes from SQLite scanning the table by rowid, which
// follows the order of the inserts.
constexpr const char* kSelectAllFriendsDynamic = "SELECT *  FROM FriendsDynamicInfoList";

DBTableSchema friendsDynamicSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateFriendsDynamicTable};
    schema.version = FriendsDynamicDBManager::kVersion;
    schema.versionKey = FriendsDynamicDBManager::kVersionKey;
    // A file at version 1 has no otype column; its rows get 0 when the step adds it. A table newly
    // created at version 2 already has the column and skips the step.
    schema.upgrades = {{1, {"ALTER TABLE FriendsDynamicInfoList ADD otype integer DEFAULT 0"}}};
    return schema;
}

} // namespace

const std::shared_ptr<FriendsDynamicDBManager>& FriendsDynamicDBManager::sharedManager() {
    // Made once, on the first call, which therefore also creates or upgrades the table.
    static const auto manager = std::make_shared<FriendsDynamicDBManager>(DBManager::defaultMgr());
    return manager;
}

FriendsDynamicDBManager::FriendsDynamicDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    // The parameter db has been moved from by now, so the migrator must be given m_dbMgr.
    DBTableMigrator(m_dbMgr, friendsDynamicSchema()).run();
}

// Runs the CREATE statement alone; the stored version is neither read nor changed.
void FriendsDynamicDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateFriendsDynamicTable); });
}

// The stored version stays as it was. That fits a later createTables(), which makes the table with
// the current columns and needs no upgrade step.
void FriendsDynamicDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropFriendsDynamicTable); });
}

void FriendsDynamicDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearFriendsDynamicTable); });
}

bool FriendsDynamicDBManager::setFriendsDynamicInfoList(
    const std::vector<std::shared_ptr<FriendsDynamicInfo>>& feed) {
    // Clearing is a block of its own, ahead of the inserts: an empty feed still empties the table,
    // and a failed insert does not bring the old rows back.
    clearTables();
    return CacheTableRows::insertInOrder(
        *m_dbMgr, feed, [](DBConnection& db, const FriendsDynamicInfo& item) {
            // The result goes back to insertInOrder(), which needs it to stop at the first
            // failure.
            return db.update(kInsertFriendsDynamicItem,
                             {item.did,        item.type,      item.tm,         item.intro,   item.wid,
                              item.comment,    item.isrec,     item.name,       item.playCnt, item.giftCnt,
                              item.commentCnt, item.transCnt,  item.pic,        item.uid,     item.nick,
                              item.avatar,     item.hotLevel,  item.richLevel,  item.ouid,    item.onick,
                              item.oavatar,    item.ohotlevel, item.orichLevel, item.oType});
        });
}

std::vector<std::shared_ptr<FriendsDynamicInfo>> FriendsDynamicDBManager::getFriendsDynamicInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<FriendsDynamicInfo>> feed;
        // The set lives inside the block and is destroyed when the block returns, which keeps the
        // rule that it must be closed before then.
        DBResultSet rows = db.query(kSelectAllFriendsDynamic);
        while (rows.next()) {
            auto item = std::make_shared<FriendsDynamicInfo>();
            // Columns are found by name, so the order of these lines is free and need not match
            // the SELECT or the INSERT.
            item->did = rows.int64("did");
            item->type = rows.int64("type");
            item->tm = rows.int64("tm");
            item->intro = CacheTableRows::text(rows, "intro");
            item->comment = CacheTableRows::text(rows, "comment");
            item->isrec = rows.int64("isrec");
            item->wid = rows.int64("wid");
            item->name = CacheTableRows::text(rows, "name");
            item->playCnt = rows.int64("playCnt");
            item->giftCnt = rows.int64("giftCnt");
            item->commentCnt = rows.int64("commentCnt");
            item->transCnt = rows.int64("transCnt");
            item->pic = CacheTableRows::text(rows, "pic");
            item->uid = rows.int64("uid");
            item->nick = CacheTableRows::text(rows, "nick");
            item->avatar = CacheTableRows::text(rows, "avatar");
            item->hotLevel = rows.int64("hotlevel");
            item->richLevel = rows.int64("richlevel");
            item->ouid = rows.int64("ouid");
            item->onick = CacheTableRows::text(rows, "onick");
            item->oavatar = CacheTableRows::text(rows, "oavatar");
            item->ohotlevel = rows.int64("ohotlevel");
            item->orichLevel = rows.int64("orichlevel");
            item->oType = rows.int64("otype");
            feed.push_back(std::move(item));
        }
        return feed;
    });
}

// Only six fields are filled: pic becomes the work's image, avatar the user's image, name the
// title and nick the username. The other fields of OpusBaseInfo keep their defaults, although the
// row also holds counts and a time.
std::vector<std::shared_ptr<OpusBaseInfo>> FriendsDynamicDBManager::getOpusBaseInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<OpusBaseInfo>> list;
        DBResultSet rows = db.query(kSelectAllFriendsDynamic);
        while (rows.next()) {
            auto work = std::make_shared<OpusBaseInfo>();
            work->wid = rows.int64("wid");
            work->uid = rows.int64("uid");
            work->workImageUrl = CacheTableRows::text(rows, "pic");
            work->userImageUrl = CacheTableRows::text(rows, "avatar");
            work->title = CacheTableRows::text(rows, "name");
            work->username = CacheTableRows::text(rows, "nick");
            list.push_back(std::move(work));
        }
        return list;
    });
}
