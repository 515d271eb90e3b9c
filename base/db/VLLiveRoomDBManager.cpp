/*
 * Keeps visited rooms in a SQLite table and lists them by latest visit. Room ids arrive as text,
 * pass through roomKey to become the integer in the rid column, and turn back into text when the
 * list is read. A visit first looks the room up, then either moves its time or inserts a row. The
 * table itself would accept two rows with one rid, so the look-up in addRoomInfo is what keeps a
 * room to a single row.
 */
#include "base/db/VLLiveRoomDBManager.h"

#include "base/Tools/VLLog.h"
#include "base/db/DBTableMigrator.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"

namespace {

constexpr const char* kCreateLiveRoomTable =
    "CREATE TABLE IF NOT EXISTS RecentVisitRoomList (rid INTEGER, rname VARCHAR(32), logo VARCHAR(32), "
    "maxcnt INTEGER, onlinecnt INTEGER, level INTEGER, visittime INTEGER)";
constexpr const char* kClearLiveRoomTable = "DELETE FROM RecentVisitRoomList";
// The id is bound as the integer it spells, as every other statement of
// the table does, so no id can change the statement.
constexpr const char* kFindRoom = "SELECT * FROM RecentVisitRoomList WHERE rid=?";
constexpr const char* kUpdateVisit = "UPDATE RecentVisitRoomList SET visittime=? WHERE rid=?";
constexpr const char* kInsertRoom = "INSERT INTO RecentVisitRoomList (rid, rname, logo, maxcnt, onlinecnt, "
                                    "level, visittime) VALUES(?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDeleteRoom = "delete from RecentVisitRoomList where rid=?";
constexpr const char* kListRooms = "SELECT * FROM RecentVisitRoomList ORDER BY visittime DESC";

} // namespace

const std::shared_ptr<VLLiveRoomDBManager>& VLLiveRoomDBManager::defaultManager() {
    // A local static is built once, on the first call, even when threads race for it. Building it
    // also runs the constructor's table setup.
    static const auto manager = std::make_shared<VLLiveRoomDBManager>(DBManager::defaultMgr());
    return manager;
}

VLLiveRoomDBManager::VLLiveRoomDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, {{kCreateLiveRoomTable}, kVersion, "kLiveRoomDBManagerVersion", {}}).run();
}

int64_t VLLiveRoomDBManager::roomKey(std::string_view rid) {
    // Wrapping the text in a JSON string lets the shared integer reader parse it. Text that yields
    // no integer becomes 0, so two such ids share one row.
    return platform::Json::int64Value(nlohmann::json(std::string(rid))).value_or(0);
}

void VLLiveRoomDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateLiveRoomTable); });
}

void VLLiveRoomDBManager::addRoomInfo(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room)
        return;
    const int64_t key = roomKey(room->rid.value_or(""));
    // This look-up finishes its own inDatabase call before the write below starts another, so the
    // calls do not nest.
    const bool known = checkRoomExistWithRID(room->rid.value_or(""));
    const double now = NSDate::now();
    m_dbMgr->inDatabase([&](DBConnection& db) {
        if (known) {
            // The time goes in with its fraction, while the insert below cuts it to a whole
            // number, 100.7 to 100. roomInfoList reads the column as a real number, so it takes
            // either form.
            if (!db.update(kUpdateVisit, {now, key}))
                VLLOG("更新数据表失败!");
            return;
        }
        if (!db.update(kInsertRoom, {key, room->rname, room->logo, room->maxCnt, room->onlineCnt, room->level,
                                     static_cast<int64_t>(now)}))
            VLLOG("插入数据失败");
    });
}

void VLLiveRoomDBManager::deleteRoomInfo(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room)
        return;
    const int64_t key = roomKey(room->rid.value_or(""));
    m_dbMgr->inDatabase([&](DBConnection& db) {
        if (!db.update(kDeleteRoom, {key}))
            VLLOG("删除数据失败");
    });
}

std::vector<std::shared_ptr<VLRoomInfo>> VLLiveRoomDBManager::roomInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<VLRoomInfo>> rooms;
        auto rows = db.query(kListRooms);
        while (rows.next()) {
            auto room = std::make_shared<VLRoomInfo>();
            // The text is rebuilt from the stored integer, so a room saved under "0042" is listed
            // as "42".
            room->rid = platform::FormatString("%ld", rows.int64("rid"));
            room->rname = rows.text("rname");
            room->logo = rows.text("logo");
            room->maxCnt = rows.int64("maxcnt");
            room->onlineCnt = rows.int64("onlinecnt");
            room->timeInterval = rows.real("visittime");
            rooms.push_back(std::move(room));
        }
        return rooms;
    });
}

bool VLLiveRoomDBManager::checkRoomExistWithRID(std::string_view rid) {
    // The same conversion as in the writes, so a room is looked up under the integer it was stored
    // under.
    const int64_t key = roomKey(rid);
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.query(kFindRoom, {key}).next(); });
}

void VLLiveRoomDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearLiveRoomTable); });
}
