/*
 * Keeps collected works in CollectionList and turns its rows into VLCollectionInfo records and
 * back. The constructor creates the table, so the other calls can rely on it. Reading and deleting
 * are single blocks on the database, while saving needs a transaction because it takes two
 * statements.
 */
#include "base/db/VLCollectionDBManager.h"

#include "base/db/CacheTableRows.h"

namespace {

// The default for createDate applies only to an insert that leaves the column out. kInsertEntry
// names it, so the record's own value is stored instead.
constexpr const char* kCreateCollectionTable =
    "CREATE TABLE IF NOT EXISTS CollectionList (wid        VARCHAR(32) PRIMARY KEY NOT NULL, imageUrl   "
    "VARCHAR(32), title      VARCHAR(32), artist     VARCHAR(32), sourceUrl  VARCHAR(32), downloadProgress   "
    "   "
    "DOUBLE,fileName   VARCHAR(32),isVideo    INTEGER,createDate TIMESTAMP default (datetime('now', "
    "'localtime')))";
constexpr const char* kSelectAllCollection = "SELECT *  FROM CollectionList";
constexpr const char* kInsertEntry =
    "INSERT INTO CollectionList (wid, imageUrl, title, artist, sourceUrl, "
    "downloadProgress, fileName, isVideo, createDate) VALUES(?, ?, ?, ?, ?, ?, ?, "
    "?, ?)";
constexpr const char* kDeleteEntry = "DELETE FROM CollectionList WHERE wid=?";

} // namespace

const std::shared_ptr<VLCollectionDBManager>& VLCollectionDBManager::sharedManager() {
    static const auto manager = std::make_shared<VLCollectionDBManager>(DBManager::defaultMgr());
    return manager;
}

VLCollectionDBManager::VLCollectionDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    createTables();
}

void VLCollectionDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateCollectionTable); });
}

std::vector<std::shared_ptr<VLCollectionInfo>> VLCollectionDBManager::getCollectionList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<VLCollectionInfo>> list;
        DBResultSet rows = db.query(kSelectAllCollection);
        while (rows.next()) {
            // Columns are fetched by name, so SELECT * does not tie this code to the column order.
            // Each name must still match the create statement.
            auto info = std::make_shared<VLCollectionInfo>();
            info->wid = CacheTableRows::text(rows, "wid");
            info->imageUrl = CacheTableRows::text(rows, "imageUrl");
            info->title = CacheTableRows::text(rows, "title");
            info->artist = CacheTableRows::text(rows, "artist");
            info->sourceUrl = CacheTableRows::text(rows, "sourceUrl");
            info->downloadProgress = rows.real("downloadProgress");
            info->fileName = CacheTableRows::text(rows, "fileName");
            info->isVideo = rows.boolean("isVideo");
            info->createDate = CacheTableRows::date(rows, "createDate");
            list.push_back(std::move(info));
        }
        return list;
    });
}

bool VLCollectionDBManager::insertCollectionInfo(const VLCollectionInfo& info) {
    // The entry's file is already on disk: losing its row would orphan it.
    return m_dbMgr->inTransaction([&](DBConnection& db) {
        // The delete comes first because wid is the primary key and a second row with it would be
        // refused. For a new wid it matches nothing, which SQLite does not count as an error. If
        // wid 42 is stored with progress 0.5 and saved again with 1.0, the old row goes and the
        // new one is written; a failed insert makes the block answer false, and the 0.5 row is
        // back.
        return db.update(kDeleteEntry, {info.wid}) &&
               db.update(kInsertEntry, {info.wid, info.imageUrl, info.title, info.artist, info.sourceUrl,
                                        info.downloadProgress, info.fileName, info.isVideo, info.createDate});
    });
}

bool VLCollectionDBManager::deleteCollectionInfo(std::string_view wid) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteEntry, {wid}); });
}
