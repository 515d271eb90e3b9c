/*
 * Caches short lists in a single SQLite table, MyList, where the type column says which list a row
 * belongs to. The named setters and getters only pick a type; the work is done in
 * saveDataWithType, which clears that type and inserts the new rows, and in getDataWithType, which
 * reads them back. Fixed lists have positive types and singer groups negative ones. The
 * constructor runs the schema migration before any list method can touch the table.
 */
#include "base/db/MyListDBManager.h"

#include "base/db/CacheTableRows.h"
#include "base/db/DBTableMigrator.h"

namespace {

// The table has no key, so the same rid can stand in several lists, or twice in one. SQLite does
// not enforce VARCHAR lengths, so an imageUrl longer than 32 characters is stored whole.
constexpr const char* kCreateMyListTable =
    "CREATE TABLE IF NOT EXISTS MyList (rid        INTEGER, digest     INTEGER , name       VARCHAR(32) , "
    "imageUrl   VARCHAR(32) , detail     VARCHAR(32) , type       INTEGER,num        INTEGER DEFAULT 0)";
constexpr const char* kDropMyListTable = "DROP TABLE MyList";
constexpr const char* kClearAll = "DELETE FROM MyList";
constexpr const char* kClearMyListType = "DELETE FROM MyList WHERE type=?";
constexpr const char* kInsertRow =
    "INSERT INTO MyList (rid, digest, name, imageUrl, detail, type, num) VALUES(?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kSelectMyListType = "SELECT *  FROM MyList where type = ?";

// The create statement already holds num, and adding a column that exists is an error in SQLite,
// so the step is for tables from before that column. A further column needs both: a place in the
// create statement for new tables, and a step with a raised kVersion for old ones.
DBTableSchema myListSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateMyListTable};
    schema.version = MyListDBManager::kVersion;
    schema.versionKey = MyListDBManager::kVersionKey;
    // Version 1 kept singer groups under their own ids above 16; those rows
    // go before the count column arrives.
    schema.upgrades = {
        {1, {"DELETE FROM MyList WHERE type > 16", "ALTER TABLE MyList ADD num integer DEFAULT 0"}}};
    return schema;
}

// Group g lives at -1 - g: below every fixed type, one type per group.
int64_t singerGroupType(int64_t groupId) {
    // Group 0 gives -1 and group 5 gives -6. The largest int64_t gives the smallest one without
    // overflow, so every id from 0 up has a type of its own.
    return -1 - groupId;
}

} // namespace

// Built on the first call, once even when threads race for it; that call also pays for the
// migration in the constructor.
const std::shared_ptr<MyListDBManager>& MyListDBManager::sharedManager() {
    static const auto manager = std::make_shared<MyListDBManager>(DBManager::defaultMgr());
    return manager;
}

MyListDBManager::MyListDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, myListSchema()).run();
}

// IF NOT EXISTS leaves a present table as it is, so this restores the table after dropTables but
// adds no missing column to an old one.
void MyListDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateMyListTable); });
}

void MyListDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropMyListTable); });
}

void MyListDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearAll); });
}

void MyListDBManager::clearTable(int64_t type) {
    m_dbMgr->inDatabase([&](DBConnection& db) { db.update(kClearMyListType, {type}); });
}

// The clear is a database call of its own ahead of the inserts, so a failed insert does not bring
// the old rows back. Rows are filed under the type argument.
bool MyListDBManager::saveDataWithType(int64_t type, const List& list) {
    clearTable(type);
    return CacheTableRows::insertInOrder(*m_dbMgr, list, [type](DBConnection& db, const ListInfo& row) {
        return db.update(kInsertRow,
                         {row.rid, row.digest, row.name, row.imageUrl, row.detail, type, row.num});
    });
}

// The type is not copied into the records, since the caller named it by asking. Columns are read
// by name, so their position in SELECT * does not matter.
MyListDBManager::List MyListDBManager::getDataWithType(int64_t type) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        List list;
        DBResultSet rows = db.query(kSelectMyListType, {type});
        while (rows.next()) {
            auto row = std::make_shared<ListInfo>();
            row->rid = rows.int64("rid");
            row->digest = rows.int64("digest");
            row->name = CacheTableRows::text(rows, "name");
            row->imageUrl = CacheTableRows::text(rows, "imageUrl");
            row->detail = CacheTableRows::text(rows, "detail");
            row->num = rows.int64("num");
            list.push_back(std::move(row));
        }
        return list;
    });
}

// The check comes before the mapping because a negative id would land among the fixed types: -2
// maps to 1, which is kTypeRank, and the save would replace that list.
bool MyListDBManager::setSingerList(const List& list, int64_t groupId) {
    if (groupId < 0)
        return false;
    return saveDataWithType(singerGroupType(groupId), list);
}

// Needs the same check: -17 would map to 16 and hand back the rows of kTypeSearchRoom as singers.
MyListDBManager::List MyListDBManager::getSingerListWithtype(int64_t groupId) {
    if (groupId < 0)
        return {};
    return getDataWithType(singerGroupType(groupId));
}

bool MyListDBManager::setRankList(const List& list) {
    return saveDataWithType(kTypeRank, list);
}

MyListDBManager::List MyListDBManager::getRankList() {
    return getDataWithType(kTypeRank);
}

bool MyListDBManager::setSingerTypeList(const List& list) {
    return saveDataWithType(kTypeSingerType, list);
}

MyListDBManager::List MyListDBManager::getSingerTypeList() {
    return getDataWithType(kTypeSingerType);
}

bool MyListDBManager::setCategoryList(const List& list) {
    return saveDataWithType(kTypeCategory, list);
}

MyListDBManager::List MyListDBManager::getCategoryList() {
    return getDataWithType(kTypeCategory);
}

bool MyListDBManager::setHotSingerList(const List& list) {
    return saveDataWithType(kTypeHotSinger, list);
}

MyListDBManager::List MyListDBManager::getHotSingerList() {
    return getDataWithType(kTypeHotSinger);
}

bool MyListDBManager::setHomeImageList(const List& list) {
    return saveDataWithType(kTypeHomeImage, list);
}

MyListDBManager::List MyListDBManager::getHomeImageList() {
    return getDataWithType(kTypeHomeImage);
}

bool MyListDBManager::setMusicImageList(const List& list) {
    return saveDataWithType(kTypeMusicImage, list);
}

MyListDBManager::List MyListDBManager::getMusicImageList() {
    return getDataWithType(kTypeMusicImage);
}

// A save replaces the whole stored list, so adding one entry means passing the earlier ones again.
bool MyListDBManager::setSearchList(const List& list) {
    return saveDataWithType(kTypeSearch, list);
}

MyListDBManager::List MyListDBManager::getSearchList() {
    return getDataWithType(kTypeSearch);
}

// The four wealth periods have separate types, 8 to 11, so refreshing the day board leaves the
// other three as they were.
bool MyListDBManager::setDayWealthList(const List& list) {
    return saveDataWithType(kTypeDayWealth, list);
}

MyListDBManager::List MyListDBManager::getDayWealthList() {
    return getDataWithType(kTypeDayWealth);
}

bool MyListDBManager::setWeekWealthList(const List& list) {
    return saveDataWithType(kTypeWeekWealth, list);
}

MyListDBManager::List MyListDBManager::getWeekWealthList() {
    return getDataWithType(kTypeWeekWealth);
}

bool MyListDBManager::setMonthWealthList(const List& list) {
    return saveDataWithType(kTypeMonthWealth, list);
}

MyListDBManager::List MyListDBManager::getMonthWealthList() {
    return getDataWithType(kTypeMonthWealth);
}

bool MyListDBManager::setAllWealthList(const List& list) {
    return saveDataWithType(kTypeAllWealth, list);
}

MyListDBManager::List MyListDBManager::getAllWealthList() {
    return getDataWithType(kTypeAllWealth);
}

// The point boards follow the same scheme with the types 12 to 15.
bool MyListDBManager::setDayPointList(const List& list) {
    return saveDataWithType(kTypeDayPoint, list);
}

MyListDBManager::List MyListDBManager::getDayPointList() {
    return getDataWithType(kTypeDayPoint);
}

bool MyListDBManager::setWeekPointList(const List& list) {
    return saveDataWithType(kTypeWeekPoint, list);
}

MyListDBManager::List MyListDBManager::getWeekPointList() {
    return getDataWithType(kTypeWeekPoint);
}

bool MyListDBManager::setMonthPointList(const List& list) {
    return saveDataWithType(kTypeMonthPoint, list);
}

MyListDBManager::List MyListDBManager::getMonthPointList() {
    return getDataWithType(kTypeMonthPoint);
}

bool MyListDBManager::setAllPointList(const List& list) {
    return saveDataWithType(kTypeAllPoint, list);
}

MyListDBManager::List MyListDBManager::getAllPointList() {
    return getDataWithType(kTypeAllPoint);
}

// Only the type, 16 against 7, keeps this history apart from the one in setSearchList.
bool MyListDBManager::setSearchRoomList(const List& list) {
    return saveDataWithType(kTypeSearchRoom, list);
}

MyListDBManager::List MyListDBManager::getSearchRoomList() {
    return getDataWithType(kTypeSearchRoom);
}
