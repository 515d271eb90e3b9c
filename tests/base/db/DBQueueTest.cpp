/*
 * Exercises the queue that gives out one SQLite connection block by block, and the manager that
 * has to cope when no such queue can be opened. A test opens a queue on a temporary file and
 * passes blocks to inDatabase or inTransaction; the block works on the DBConnection it is given,
 * and its return value becomes the result of the call. Covered are file rights, binding and
 * reading of values, nesting, transactions, turns between threads, tracing and table names. Where
 * the file itself matters, the queue is closed first and a RawReader looks at the result.
 */
#include "base/db/DBQueue.h"
#include "base/Tools/VLLog.h"
#include "base/db/DBManager.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>

using db_test::RawReader;
using db_test::TempDatabaseFolder;

namespace {

// Runs the body with the umask most desktops have, then puts the old one back.
template <class F> void withUmask022(F body) {
    // The mask belongs to the whole process, so it must be put back. An ASSERT that fails inside
    // the body only leaves the body, so the last line still runs.
    mode_t saved = umask(022);
    body();
    umask(saved);
}

// Gives a null pointer if the file cannot be opened, which the tests check before going on. Column
// v has no declared type, so SQLite keeps a number or a text in the kind it was bound as.
std::shared_ptr<DBQueue> openWithTable(const std::string& path) {
    auto queue = DBQueue::open(path);
    if (queue)
        queue->inDatabase([](DBConnection& db) { db.update("CREATE TABLE IF NOT EXISTS t (k TEXT, v)"); });
    return queue;
}

} // namespace

TEST(DBQueue, makesANewFileAndItsJournalsOwnerOnlyUnderUmask022) {
    TempDatabaseFolder folder;
    std::string path = folder.file();
    withUmask022([&] {
        auto queue = openWithTable(path);
        ASSERT_TRUE(queue);
        // In WAL mode the side files come with use, and SQLite removes them when the last
        // connection closes. So there has to be a write, and the rights are checked while the
        // queue is still open.
        queue->inDatabase([](DBConnection& db) {
            return db.update("INSERT INTO t VALUES (?, ?)", {"a", 1});
        });
        EXPECT_EQ(db_test::permissions(path), 0600u);
        ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
        EXPECT_EQ(db_test::permissions(path + "-wal"), 0600u);
        EXPECT_EQ(db_test::permissions(path + "-shm"), 0600u);
    });
}

TEST(DBQueue, narrowsAnExistingReadableFileToItsOwner) {
    TempDatabaseFolder folder;
    std::string path = folder.file();
    withUmask022([&] {
        // The reset closes the queue at once. The chmod then imitates a file left readable for
        // others, and only the second open can bring it back from 0644 to 0600.
        openWithTable(path).reset();
        chmod(path.c_str(), 0644);
        auto queue = DBQueue::open(path);
        ASSERT_TRUE(queue);
        EXPECT_EQ(db_test::permissions(path), 0600u);
    });
}

TEST(DBQueue, bindsEveryKindOfArgumentAndReadsItBackByColumnName) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    // Left without a value on purpose: it must be bound as NULL, just like the nullptr beside it.
    std::optional<std::string> absent;
    bool ok = queue->inDatabase([&](DBConnection& db) {
        return db.update("INSERT INTO t VALUES (?, ?)", {"int", int64_t(1) << 40}) &&
               db.update("INSERT INTO t VALUES (?, ?)", {"double", 2.5}) &&
               db.update("INSERT INTO t VALUES (?, ?)", {"null", nullptr}) &&
               db.update("INSERT INTO t VALUES (?, ?)", {"optional", absent}) &&
               db.update("INSERT INTO t VALUES (?, ?)", {"flag", true});
    });
    ASSERT_TRUE(ok);
    queue->inDatabase([](DBConnection& db) {
        auto rows = db.query("SELECT k, v FROM t WHERE k = ?", {"int"});
        ASSERT_TRUE(rows.next());
        // The column is asked for as V though the statement says v: names are matched without
        // regard to case. The same integer can also be read as its decimal text.
        EXPECT_EQ(rows.int64("V"), int64_t(1) << 40);
        EXPECT_EQ(rows.text("v"), "1099511627776");
        EXPECT_FALSE(rows.next());
        rows = db.query("SELECT v FROM t WHERE k = ?", {"double"});
        ASSERT_TRUE(rows.next());
        EXPECT_DOUBLE_EQ(rows.real("v"), 2.5);
        for (const char* key : {"null", "optional"}) {
            rows = db.query("SELECT v FROM t WHERE k = ?", {key});
            ASSERT_TRUE(rows.next());
            EXPECT_TRUE(rows.isNull("v")) << key;
            // NULL reads as an empty text, so only isNull can tell it from a stored empty one.
            EXPECT_EQ(rows.text("v"), "") << key;
        }
        rows = db.query("SELECT v FROM t WHERE k = ?", {"flag"});
        ASSERT_TRUE(rows.next());
        EXPECT_TRUE(rows.boolean("v"));
        // A column that is not in the result reads as 0 and does not stop the program, so a
        // misspelt name goes unnoticed by the caller.
        EXPECT_EQ(rows.int32("missing column"), 0);
    });
}

TEST(DBQueue, textsRoundTripByteForByte) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    for (const auto& [name, text] : db_test::awkwardTexts()) {
        // The capture gives the structured binding a plain reference of its own for use inside the
        // block.
        std::string back = queue->inDatabase([&, &text = text](DBConnection& db) {
            db.update("DELETE FROM t");
            db.update("INSERT INTO t VALUES (?, ?)", {text, text});
            // The text is bound for the lookup as well, so it has to match as a key and not only
            // come back as a value. The marker below keeps a failed lookup apart from a text that
            // is really empty.
            auto rows = db.query("SELECT v FROM t WHERE k = ?", {text});
            return rows.next() ? rows.text("v") : std::string("<no row>");
        });
        EXPECT_TRUE(back == text) << name;
    }
}

TEST(DBQueue, aFailedStatementAnswersNoAndLeavesTheConnectionUsable) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    queue->inDatabase([](DBConnection& db) {
        EXPECT_FALSE(db.update("INSERT INTO missing VALUES (?)", {1}));
        // One argument for two placeholders is refused as a whole; the missing one is not filled
        // in with NULL.
        EXPECT_FALSE(db.update("INSERT INTO t VALUES (?, ?)", {"too few"}));
        EXPECT_FALSE(db.query("SELECT nonsense FROM").next());
        // The connection has just met a missing table, a wrong argument count and a syntax error,
        // and must still take a correct statement.
        EXPECT_TRUE(db.update("INSERT INTO t VALUES (?, ?)", {"k", "v"}));
    });
}

TEST(DBQueue, aNestedBlockRunsInlineAndGetsItsOwnCopyOfAnOpenStatement) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    queue->inDatabase([](DBConnection& db) {
        for (const char* key : {"a", "b", "c"})
            db.update("INSERT INTO t VALUES (?, ?)", {key, key});
    });
    std::vector<std::string> pairs = queue->inDatabase([&](DBConnection& db) {
        std::vector<std::string> seen;
        auto outer = db.query("SELECT k FROM t ORDER BY k");
        while (outer.next()) {
            std::string key = outer.text("k");
            // The same text again, from a nested block, while the outer set is open.
            seen.push_back(key + queue->inDatabase([&](DBConnection& inner) {
                auto rows = inner.query("SELECT k FROM t ORDER BY k");
                int count = 0;
                while (rows.next())
                    ++count;
                return std::to_string(count);
            }));
        }
        return seen;
    });
    EXPECT_EQ(pairs, (std::vector<std::string>{"a3", "b3", "c3"}));
}

TEST(DBQueue, aTransactionCommitsOnYesAndRollsBackOnNo) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    EXPECT_TRUE(
        queue->inTransaction([](DBConnection& db) { return db.update("INSERT INTO t VALUES ('kept', 1)"); }));
    // The block's answer decides: NO undoes the insert although the statement itself succeeded,
    // and is also what the call returns.
    EXPECT_FALSE(queue->inTransaction([](DBConnection& db) {
        db.update("INSERT INTO t VALUES ('dropped', 1)");
        return false;
    }));
    EXPECT_TRUE(queue->inTransaction([&](DBConnection& db) {
        db.update("INSERT INTO t VALUES ('outer', 1)");
        // The inner NO takes back only the inner row. The outer transaction goes on and commits,
        // so kept and outer remain.
        queue->inTransaction([](DBConnection& inner) {
            inner.update("INSERT INTO t VALUES ('inner dropped', 1)");
            return false;
        });
        return true;
    }));
    queue.reset();
    RawReader raw(folder.file());
    EXPECT_EQ(raw.column("SELECT k FROM t ORDER BY rowid"), (std::vector<std::string>{"kept", "outer"}));
}

TEST(DBQueue, blocksOfManyThreadsRunOneAtATime) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                queue->inDatabase([&](DBConnection& db) {
                    // fetch_add gives the count before the addition, so anything but 0 means that
                    // another block was still running. The counter drops again only after the
                    // insert, so the whole write is covered.
                    if (inside.fetch_add(1) != 0)
                        overlapped = true;
                    db.update("INSERT INTO t VALUES ('n', ?)", {i});
                    inside.fetch_sub(1);
                });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    queue.reset();
    // Eight threads with 200 inserts each make 1600 rows; a smaller number would mean lost writes.
    EXPECT_EQ(RawReader(folder.file()).count("SELECT count(*) FROM t"), 1600);
}

TEST(DBQueue, theTraceKeepsStatementTextsWithTheirBlocks) {
    TempDatabaseFolder folder;
    auto queue = openWithTable(folder.file());
    ASSERT_TRUE(queue);
    // Tracing starts after the table has been made, so the CREATE statement is not among the three
    // entries expected below.
    queue->setTracing(true);
    queue->inDatabase([](DBConnection& db) {
        db.update("INSERT INTO t VALUES (?, ?)", {"secret", 1});
        db.query("SELECT v FROM t WHERE k = ?", {"secret"}).next();
    });
    queue->inDatabase([](DBConnection& db) { db.update("DELETE FROM t"); });
    auto trace = queue->trace();
    ASSERT_EQ(trace.size(), 3u);
    // The trace keeps the text with its question marks, so bound values such as the key do not
    // appear in it. The first two entries share a block number because they ran in one block, and
    // the DELETE has another.
    EXPECT_EQ(trace[0].sql, "INSERT INTO t VALUES (?, ?)");
    EXPECT_EQ(trace[1].sql, "SELECT v FROM t WHERE k = ?");
    EXPECT_EQ(trace[0].block, trace[1].block);
    EXPECT_NE(trace[1].block, trace[2].block);
}

// A table name cannot be bound like a value, so the id becomes part of the SQL text. Only a
// non-empty run of digits is accepted and returned in double quotes; a sign, a space or a letter
// gives no name at all.
TEST(DBConnection, userTableNamesTakeDecimalIdsOnly) {
    struct Case {
        const char* userId;
        std::optional<std::string> name;
    } cases[] = {
        {"123", "\"ChatSession_123\""},
        {"0", "\"ChatSession_0\""},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1\"; DROP TABLE config;--", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBConnection::userTableName("ChatSession_", c.userId), c.name) << c.userId;
}

// A file that is no database must be left exactly as it was, and the app must
// run on as a fresh install.
TEST(DBManager, aBrokenFileLeavesTheQueueAbsentAndTheFileUntouched) {
    for (const auto& c : db_test::brokenFiles()) {
        TempDatabaseFolder folder;
        std::string path = folder.file();
        c.make(path);
        std::string before = std::filesystem::is_regular_file(path) ? db_test::readBytes(path) : "";

        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
        testing::internal::CaptureStderr();
        // Only the constructor runs while the error output is captured, so the one line counted
        // below comes from the failed opening.
        DBManager manager(path);
        std::string errors = testing::internal::GetCapturedStderr();
        VLLog::setShouldWriteLog(false);
        EXPECT_NE(db_test::readBytes(VLLog::getLogFilePath()).find(path), std::string::npos) << c.name;

        EXPECT_FALSE(manager.isOpen()) << c.name;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.name << ": " << errors;
        EXPECT_NE(errors.find(path), std::string::npos) << c.name;
        EXPECT_NE(errors.find("without local data"), std::string::npos) << c.name;
        // Without an open database the call answers with the empty value of the block's result
        // type: NO for a bool and an empty list for a vector. Callers can go on without asking
        // isOpen first.
        EXPECT_FALSE(manager.inDatabase([](DBConnection& db) { return db.update("CREATE TABLE x (a)"); }));
        EXPECT_TRUE(manager.inDatabase([](DBConnection&) { return std::vector<int>{}; }).empty());
        if (!before.empty()) {
            EXPECT_TRUE(db_test::readBytes(path) == before) << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.name;
    }
}
