/*
 * Exercises the list of recently visited rooms, which holds one row per room id with the latest
 * visit first. Adding a room either inserts it or, when the id is already stored, updates that row
 * with a new visit time. The tests replace the clock behind NSDate to get exact visit times, and
 * look at the file directly where the count of rows matters. Room ids are text in the record but
 * an INTEGER column in the table, which several cases here depend on.
 */
#include "base/db/VLLiveRoomDBManager.h"
#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/NSDate.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

std::shared_ptr<VLRoomInfo> room(const std::string& rid, const std::string& name) {
    auto info = std::make_shared<VLRoomInfo>();
    info->rid = rid;
    info->rname = name;
    info->logo = "logo-" + rid;
    info->maxCnt = 100;
    info->onlineCnt = 7;
    info->level = 3;
    return info;
}

class VLLiveRoomDBManagerTest : public testing::Test {
protected:
    // The clock source is set through a static call and outlasts the fixture, so an empty one is
    // put back for the tests that follow.
    void TearDown() override { NSDate::setNowSourceForTesting({}); }
    void setNow(double seconds) {
        NSDate::setNowSourceForTesting([seconds] { return seconds; });
    }

    // Declared in the order of need: the file gives the database, and the database gives the
    // manager.
    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db = m_file.open();
    VLLiveRoomDBManager m_rooms{m_db};
};

} // namespace

TEST_F(VLLiveRoomDBManagerTest, freshInstallMakesTheTableAndStoresVersionOne) {
    EXPECT_EQ(
        db_test::RawReader(m_file.path()).tableInfo("RecentVisitRoomList"),
        (std::vector<std::string>{"rid INTEGER", "rname VARCHAR(32)", "logo VARCHAR(32)", "maxcnt INTEGER",
                                  "onlinecnt INTEGER", "level INTEGER", "visittime INTEGER"}));
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->liveRoomDBManagerVersion(), 1);
    EXPECT_TRUE(m_rooms.roomInfoList().empty());
}

TEST(VLLiveRoomDBManager, storedLaterVersionIsKept) {
    DatabaseFile file;
    // The stored 2 is newer than what a fresh install writes, and the manager must not set it back
    // to 1.
    file.writeVersion("kLiveRoomDBManagerVersion", 2);
    auto db = file.open();
    VLLiveRoomDBManager rooms(db);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->liveRoomDBManagerVersion(), 2);
}

TEST_F(VLLiveRoomDBManagerTest, secondVisitMovesTheRoomToTheHeadAndKeepsItsFirstName) {
    setNow(1000.5);
    m_rooms.addRoomInfo(room("11", "first"));
    setNow(2000);
    m_rooms.addRoomInfo(room("22", "other"));
    // Times go 1000.5, 2000, 3000.25, so room 11 is the oldest visit first and the latest at the
    // end.
    setNow(3000.25);
    m_rooms.addRoomInfo(room("11", "renamed"));

    auto list = m_rooms.roomInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->rid, "11");
    EXPECT_EQ(list[0]->rname, "first");
    // The fraction survives although the column is INTEGER: SQLite stores a number as a real when
    // it cannot be turned into an integer without loss.
    EXPECT_DOUBLE_EQ(list[0]->timeInterval, 3000.25);
    // The level of 3 given by the helper does not come back from the list, unlike both counts.
    EXPECT_EQ(list[0]->level, 0);
    EXPECT_EQ(list[0]->maxCnt, 100);
    EXPECT_EQ(list[0]->onlineCnt, 7);
    EXPECT_EQ(list[1]->rid, "22");
    EXPECT_DOUBLE_EQ(list[1]->timeInterval, 2000);
    EXPECT_EQ(
        db_test::RawReader(m_file.path()).count("SELECT count(*) FROM RecentVisitRoomList WHERE rid=11"), 1);
}

TEST_F(VLLiveRoomDBManagerTest, wideRoomIdsComeBackWhole) {
    m_rooms.addRoomInfo(room("2147483653", "wide"));
    // The second visit must find the row by its full id and not insert another. The neighbouring
    // id ending in 4 shows that the lookup compares every digit.
    m_rooms.addRoomInfo(room("2147483653", "wide"));
    auto list = m_rooms.roomInfoList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->rid, "2147483653");
    EXPECT_TRUE(m_rooms.checkRoomExistWithRID("2147483653"));
    EXPECT_FALSE(m_rooms.checkRoomExistWithRID("2147483654"));
}

TEST_F(VLLiveRoomDBManagerTest, deleteAndClearRemoveRows) {
    m_rooms.addRoomInfo(room("1", "a"));
    m_rooms.addRoomInfo(room("2", "b"));
    // A null room is ignored and adds no row, as the count of one after the delete confirms.
    m_rooms.addRoomInfo(nullptr);
    // The record passed in is newly built, so the delete goes by its values and not by the object
    // that was added.
    m_rooms.deleteRoomInfo(room("1", "a"));
    ASSERT_EQ(m_rooms.roomInfoList().size(), 1u);
    EXPECT_EQ(m_rooms.roomInfoList()[0]->rid, "2");
    m_rooms.clearTables();
    EXPECT_TRUE(m_rooms.roomInfoList().empty());
}

TEST_F(VLLiveRoomDBManagerTest, hostileRoomIdsChangeNoStatementAndReadNoOtherRow) {
    m_rooms.addRoomInfo(room("5", "five"));
    m_rooms.addRoomInfo(room("7", "seven"));
    const char* hostile[] = {"1 OR 1=1", "'", "", "0 OR rid>0", "5'; DROP TABLE RecentVisitRoomList;--x"};
    // Only rooms 5 and 7 exist at this point. Taken as part of the SQL, the first and last of
    // these ids would match stored rows, so each check has to answer no.
    EXPECT_FALSE(m_rooms.checkRoomExistWithRID("1 OR 1=1"));
    EXPECT_FALSE(m_rooms.checkRoomExistWithRID("'"));
    EXPECT_FALSE(m_rooms.checkRoomExistWithRID(""));
    EXPECT_FALSE(m_rooms.checkRoomExistWithRID("0 OR rid>0"));
    for (const char* rid : hostile) {
        // Each id is added twice, so the lookup before the insert must come to the same number as
        // the insert itself.
        m_rooms.addRoomInfo(room(rid, "h"));
        m_rooms.addRoomInfo(room(rid, "h"));
    }
    db_test::RawReader reader(m_file.path());
    EXPECT_EQ(reader.column("SELECT rname FROM RecentVisitRoomList WHERE rid=7"),
              std::vector<std::string>{"seven"});
    // "5'..." spells 5 and "1 OR 1=1" spells 1: each id keeps a single row.
    EXPECT_EQ(reader.count("SELECT count(*) FROM RecentVisitRoomList"), 4);
    // The quote, the empty id and "0 OR rid>0" all come to 0 and share one row. With 1, 5 and 7
    // that makes the four rows counted above.
    EXPECT_EQ(reader.count("SELECT count(*) FROM RecentVisitRoomList WHERE rid=0"), 1);
    EXPECT_EQ(reader.column("SELECT rname FROM RecentVisitRoomList WHERE rid=5"),
              std::vector<std::string>{"five"});
}

TEST_F(VLLiveRoomDBManagerTest, failedStatementsWriteTheirLogTextAndKeepTheTable) {
    // The log state is shared by the whole process, so it is reset before the test and again after
    // it.
    VLLog::resetForTesting();
    VLLog::setShouldWriteLog(true);
    m_rooms.addRoomInfo(room("1", "kept"));
    // Temporary triggers belong to the connection that makes them, so they have to be created on
    // the manager's own. They go in after the first room is stored, since they would refuse that
    // insert too.
    m_db->inDatabase([](DBConnection& db) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            db.update(std::string("CREATE TEMP TRIGGER refuse_") + event + " BEFORE " + event +
                      " ON RecentVisitRoomList BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    // Room 1 exists, so this attempts an update; room 2 is new and attempts an insert; the last
    // call attempts a delete. Each failure writes one of the texts looked for below, in the same
    // order.
    m_rooms.addRoomInfo(room("1", "kept"));
    m_rooms.addRoomInfo(room("2", "new"));
    m_rooms.deleteRoomInfo(room("1", "kept"));
    VLLog::setShouldWriteLog(false);
    VLLog::resetForTesting();

    const std::string log = db_test::readBytes(VLLog::getLogFilePath());
    for (const char* text : {"更新数据表失败!", "插入数据失败", "删除数据失败"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    // Room 1 is still there and room 2 never arrived, so none of the refused statements left a
    // trace in the table.
    auto list = m_rooms.roomInfoList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->rname, "kept");
}
