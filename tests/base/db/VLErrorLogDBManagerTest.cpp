/*
 * Checks how failed requests are kept in ErrorLogList: the table statement and its version, the
 * time given to a report, and which reports still wait to be delivered. The fixture fixes the time
 * zone before it opens the database, because the stored text is local time while the time read
 * back is compared as seconds since 1970. A report leaves the waiting list by being deleted or by
 * being marked as uploaded.
 */
#include "base/db/VLErrorLogDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

using record_tables::DatabaseFile;

namespace {

std::time_t secondsNow() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// Sets TZ before the database opens and puts the old value back afterwards.
class ShanghaiTime {
public:
    ShanghaiTime() {
        // The value is copied into a string, since the pointer from getenv may no longer hold
        // after the setenv below.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", "Asia/Shanghai", 1);
        // Makes the C library take up the new TZ value at once.
        tzset();
    }
    ~ShanghaiTime() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, so the destructor removes the variable instead of leaving
    // an empty one.
    std::optional<std::string> m_old;
};

VLErrorLogInfo report(const std::string& cid) {
    VLErrorLogInfo log;
    log.cid = cid;
    log.content = "http://pay/verify?sessionId=s&cid=" + cid;
    log.status = "500";
    return log;
}

class VLErrorLogDBManagerTest : public testing::Test {
protected:
    // Declared first so that it is also destroyed last, after the database is gone.
    ShanghaiTime m_zone;
    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db = m_file.open();
    VLErrorLogDBManager m_logs{m_db};
};

} // namespace

TEST_F(VLErrorLogDBManagerTest, freshInstallStoresTheStatementAsWrittenAndVersionOne) {
    std::string literal = VLErrorLogDBManager::kCreateTable;
    // SQLite leaves IF NOT EXISTS out of the statement it stores, so it is cut from the expected
    // text too.
    literal.erase(literal.find("IF NOT EXISTS "), std::string("IF NOT EXISTS ").size());
    EXPECT_EQ(
        db_test::RawReader(m_file.path()).column("SELECT sql FROM sqlite_master WHERE name='ErrorLogList'"),
        std::vector<std::string>{literal});
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->errorLogDBManagerVersion(), 1);
}

TEST(VLErrorLogDBManager, storedLaterVersionIsKept) {
    DatabaseFile file;
    // Written before the manager exists, which must not lower a 2 to its own 1.
    file.writeVersion("kErrorLogDBManagerVersion", 2);
    auto db = file.open();
    VLErrorLogDBManager logs(db);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->errorLogDBManagerVersion(), 2);
}

TEST_F(VLErrorLogDBManagerTest, keptReportIsDatedWithTheLocalTimeOfItsInsertion) {
    // std::time reads the coarse clock, which can still show the last second when SQLite's
    // finer clock has passed it; read the one SQLite reads.
    const std::time_t before = secondsNow();
    ASSERT_TRUE(m_logs.addErrorLog(report("c1")));
    const std::time_t after = secondsNow();

    auto logs = m_logs.getErrorLogList();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->cid, "c1");
    EXPECT_EQ(logs[0]->status, "500");
    EXPECT_EQ(logs[0]->isUploaded, 0);
    ASSERT_TRUE(logs[0]->dateTime);
    // Both bounds are inclusive because the stored text has whole seconds only.
    EXPECT_GE(*logs[0]->dateTime, static_cast<double>(before));
    EXPECT_LE(*logs[0]->dateTime, static_cast<double>(after));

    // The text in the file is Shanghai's wall time, eight hours ahead of UTC.
    std::string text = db_test::RawReader(m_file.path()).column("SELECT dateTime FROM ErrorLogList")[0];
    // Shifting by 28800 seconds and formatting as UTC gives Shanghai's clock without using the
    // zone setting. For example 1400000000 is 16:53:20 UTC on 13 May 2014 and becomes 00:53:20 on
    // 14 May.
    std::time_t shanghai = static_cast<std::time_t>(*logs[0]->dateTime) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&shanghai, &parts);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &parts);
    EXPECT_EQ(text, expected);
}

TEST_F(VLErrorLogDBManagerTest, deliveredReportsLeaveTheWaitingList) {
    ASSERT_TRUE(m_logs.addErrorLog(report("a")));
    ASSERT_TRUE(m_logs.addErrorLog(report("b")));
    ASSERT_TRUE(m_logs.addErrorLog(report("c")));
    auto logs = m_logs.getErrorLogList();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_TRUE(m_logs.deleteErrorLogWithId(logs[0]->logId));
    // Marking b keeps its row. The file therefore holds b and c, while only c is still waiting.
    EXPECT_TRUE(m_logs.updateErrorLogWithId(logs[1]->logId, true));
    auto waiting = m_logs.getErrorLogList();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]->cid, "c");
    EXPECT_EQ(db_test::RawReader(m_file.path()).count("SELECT count(*) FROM ErrorLogList"), 2);
    // Clearing takes the uploaded report as well as the waiting one.
    m_logs.clearErrorLogList();
    EXPECT_EQ(db_test::RawReader(m_file.path()).count("SELECT count(*) FROM ErrorLogList"), 0);
}
