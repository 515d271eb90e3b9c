/*
 * Runs DBTableMigrator over a temporary database file and checks which statements it issues, what
 * the table holds afterwards and which version number is stored. A test seeds the file and the
 * settings store if it needs to, calls runTraced() to migrate with tracing on, then filters the
 * returned trace by statement prefix or reads the file through a separate connection. Seeding and
 * migrating share one database manager, so the version written by the first is the one the second
 * reads.
 */
#include "base/db/DBTableMigrator.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using db_test::RawReader;
using db_test::TempDatabaseFolder;

namespace {

// A manager of one table "people" at version 4: version 2 added "age",
// version 3 "city" (and "age" again, which fails and must not matter),
// version 4 "score".
DBTableSchema peopleSchema() {
    DBTableSchema schema;
    schema.createStatements = {
        "CREATE TABLE IF NOT EXISTS people (id TEXT PRIMARY KEY, name TEXT, age INTEGER "
        "DEFAULT 0, city TEXT DEFAULT 'none', score REAL DEFAULT 1.5)"};
    schema.version = 4;
    schema.versionKey = "kPeopleDBManagerVersion";
    // Each key is the version a step starts from. A file stored at version 2 skips step 1 and runs
    // steps 2 and 3, which makes three ALTER statements.
    schema.upgrades = {
        {1, {"ALTER TABLE people ADD age INTEGER DEFAULT 0"}},
        {2,
         {"ALTER TABLE people ADD age INTEGER DEFAULT 0", "ALTER TABLE people ADD city TEXT DEFAULT 'none'"}},
        {3, {"ALTER TABLE people ADD score REAL DEFAULT 1.5"}},
    };
    return schema;
}

// rfind with position 0 can match at the very start of the text and nowhere else, so this is a
// prefix test. Matches keep the order of the trace, which the order checks rely on.
std::vector<std::string> statementsLike(const std::vector<DBTraceEntry>& trace, const std::string& start) {
    std::vector<std::string> found;
    for (const auto& entry : trace)
        if (entry.sql.rfind(start, 0) == 0)
            found.push_back(entry.sql);
    return found;
}

class DBTableMigratorTest : public testing::Test {
protected:
    // A file as version 2 of the manager left it, with one row and the version stored.
    void seedVersion2() {
        // The results are not looked at: when a test seeds the same file twice, SQLite rejects the
        // second CREATE and the repeated key '1', and the first row stays.
        m_db->inDatabase([](DBConnection& db) {
            db.update("CREATE TABLE people (id TEXT PRIMARY KEY, name TEXT, age INTEGER DEFAULT 0)");
            db.update("INSERT INTO people (id, name, age) VALUES ('1', 'Ann', 31)");
        });
        m_settings->insertIntItem("kPeopleDBManagerVersion", 2);
    }

    std::vector<DBTraceEntry> runTraced() {
        // Clearing first keeps the statements of an earlier run out of the result when a test
        // migrates twice.
        m_db->fmDabaseQueue()->clearTrace();
        m_db->fmDabaseQueue()->setTracing(true);
        DBTableMigrator(m_db, peopleSchema()).run();
        m_db->fmDabaseQueue()->setTracing(false);
        return m_db->fmDabaseQueue()->trace();
    }

    // Declared before m_db because members are built in order and m_db needs the path; destruction
    // runs in reverse, so the folder outlives the fixture's hold on the database.
    TempDatabaseFolder m_folder;
    std::shared_ptr<DBManager> m_db = std::make_shared<DBManager>(m_folder.file());
    // The settings store lives as long as its DBManager, as the shared one does in the app.
    std::shared_ptr<ConfigDBManager> m_settings = ConfigDBManager::managerFor(m_db);
};

} // namespace

TEST_F(DBTableMigratorTest, anOlderFileRunsTheLaterStepsInOrderAndStoresTheCurrentVersion) {
    seedVersion2();
    auto trace = runTraced();
    // The seeded table already has "age", so the first ALTER fails, yet it is still traced and the
    // two after it still run.
    EXPECT_EQ(statementsLike(trace, "ALTER"),
              (std::vector<std::string>{"ALTER TABLE people ADD age INTEGER DEFAULT 0",
                                        "ALTER TABLE people ADD city TEXT DEFAULT 'none'",
                                        "ALTER TABLE people ADD score REAL DEFAULT 1.5"}));
    RawReader raw(m_folder.file());
    // The seeded age 31 survives, while city and score show the defaults that SQLite gives to
    // existing rows for an added column.
    EXPECT_EQ(raw.column("SELECT name || ',' || age || ',' || city || ',' || score FROM people"),
              std::vector<std::string>{"Ann,31,none,1.5"});
    EXPECT_EQ(raw.column("SELECT value FROM config WHERE key = 'kPeopleDBManagerVersion'"),
              std::vector<std::string>{"4"});
}

TEST_F(DBTableMigratorTest, aCurrentOrNewerVersionRunsNoAlter) {
    // 4 equals the schema's version and 9 lies above it; the stored 9 must not be lowered to 4.
    for (int64_t stored : {4, 9}) {
        seedVersion2();
        m_settings->insertIntItem("kPeopleDBManagerVersion", stored);
        auto trace = runTraced();
        EXPECT_TRUE(statementsLike(trace, "ALTER").empty()) << stored;
        EXPECT_EQ(m_settings->queryIntItem("kPeopleDBManagerVersion"), stored);
    }
}

TEST_F(DBTableMigratorTest, aFreshFileIsCreatedCurrentAndStoresTheVersionWithoutAlter) {
    auto trace = runTraced();
    EXPECT_TRUE(statementsLike(trace, "ALTER").empty());
    EXPECT_EQ(RawReader(m_folder.file()).tableInfo("people").size(), 5u);
    EXPECT_EQ(m_settings->queryIntItem("kPeopleDBManagerVersion"), 4);

    // A second start over the same file creates nothing new and runs no ALTER.
    auto again = runTraced();
    EXPECT_TRUE(statementsLike(again, "ALTER").empty());
    // With the stored version already at 4, the second run must not write it again, either as a
    // new row or as an update.
    EXPECT_TRUE(statementsLike(again, "INSERT").empty());
    EXPECT_TRUE(statementsLike(again, "UPDATE").empty());
}

TEST_F(DBTableMigratorTest, everyStatementRunsInsideABlockOfTheOneQueue) {
    seedVersion2();
    auto trace = runTraced();
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](const DBTraceEntry& e) { return e.block > 0; }));
    EXPECT_EQ(statementsLike(trace, "CREATE").size(), 1u);
    EXPECT_EQ(statementsLike(trace, "SELECT value FROM config WHERE key = ?").size(),
              2u); // version read, upsert
    // Seeding already stored a version row, so the new number goes in as one UPDATE and not as an
    // INSERT.
    EXPECT_EQ(statementsLike(trace, "UPDATE config SET value = ? WHERE key = ?").size(), 1u);
    // Each upgrade step is a block of its own.
    std::vector<uint64_t> alterBlocks;
    for (const auto& entry : trace)
        if (entry.sql.rfind("ALTER", 0) == 0)
            alterBlocks.push_back(entry.block);
    ASSERT_EQ(alterBlocks.size(), 3u);
    // The first two ALTERs belong to step 2 and share its block; the third belongs to step 3 and
    // must come in a later one.
    EXPECT_EQ(alterBlocks[0], alterBlocks[1]);
    EXPECT_LT(alterBlocks[1], alterBlocks[2]);
}
