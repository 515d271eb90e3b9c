// The settings store and the test table against the same statements run
// straight through the SQLite C API on the calling thread (prepared once,
// bound, stepped, values copied out, reset), on files in one temporary
// folder opened with the same pragmas. The queue, the statement cache and the
// managers may add at most half: each benchmark times a batch of ours and a
// batch of the raw statements turn about and judges the median of the
// pairs' ratios (goal at most 1.5).
#include "base/db/ConfigDBManager.h"
#include "base/db/TestDBManager.h"
#include "bench/PairedTiming.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One temporary folder for every file of the run, removed at exit.
const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrano-dbbench-XXXXXX").string();
        // mkdtemp writes over the six X's in place, so it needs the string's own writable buffer;
        // afterwards pattern is the path of the new folder.
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return pattern;
    }();
    return path;
}

int g_fileNumber = 0;

// The running number keeps a benchmark from opening an earlier one's file: asking first for "ours"
// and then for "raw" gives ours1.sqlite and raw2.sqlite. The insert benchmark depends on it, as
// its sids start from 1 and would collide with rows already stored.
std::string freshFile(const char* name) {
    return folder() + "/" + name + std::to_string(++g_fileNumber) + ".sqlite";
}

// SQLite does not enforce the lengths in CHAR(n). What counts for the timing is the primary key,
// whose automatic index answers the lookups by key.
constexpr const char* kCreateConfig =
    "CREATE TABLE IF NOT EXISTS config (key        CHAR(256) PRIMARY KEY,value      "
    "CHAR(512))";
// sid is a text key and no alias of the rowid, so each insert writes both a table row and an index
// entry.
constexpr const char* kCreateTest =
    "CREATE TABLE IF NOT EXISTS test (sid        CHAR(32) PRIMARY KEY NOT NULL, name "
    "      CHAR(32) , age        INTEGER , addr       TEXT)";

// A connection opened the way DBQueue opens its own.
class RawDatabase {
public:
    explicit RawDatabase(const char* createTable) {
        sqlite3_open_v2(freshFile("raw").c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode NORMAL syncs at checkpoints and not at each commit, so disk waits do not
        // drown the cost being compared. The setting belongs to the connection, not to the file,
        // and has to be made after each open.
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, createTable, nullptr, nullptr, nullptr);
    }
    ~RawDatabase() {
        // Statements go before the connection, which sqlite3_close_v2 would otherwise keep alive
        // until the last of them is finalized. Finalizing a null left by a failed prepare does
        // nothing.
        for (auto* statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(m_db);
    }

    // The pointer stays owned by this object, which finalizes it in the destructor; callers reset
    // it between runs but must not finalize it.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        m_statements.push_back(statement);
        return statement;
    }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// With SQLITE_STATIC SQLite keeps the pointer and copies nothing, so text has to stay alive and
// unchanged until the step is over. Positions count from 1 here, but from 0 in columnText.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int index) {
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form. The
    // pointer dies at the next step or reset, hence the copy; an SQL NULL becomes an empty string.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                 : std::string();
}

std::shared_ptr<ConfigDBManager> ourSettings() {
    return ConfigDBManager::managerFor(std::make_shared<DBManager>(freshFile("ours")));
}

const std::string kKey = "kDBConfigLoginAccountInfo";
const std::string kValue = R"({"uid":"10086","sid":"0123456789abcdef","nickname":"singer"})";

constexpr int kBatch = 200;
// An odd count gives the median a pair of its own, the 26th of the 51 sorted ratios.
constexpr int kPairs = 51;
constexpr double kGoal = 1.5;

// The work is copied into the returned callable, but the benchmarks' lambdas capture by reference,
// so counters such as oursNext carry on from batch to batch.
template <typename Work> auto batch(Work work) {
    return [work]() mutable {
        for (int i = 0; i < kBatch; ++i)
            work();
    };
}

void judge(benchmark::State& state, const PairedTiming& timing) {
    timing.reportAgainstGoal(state, "ours", "raw", kGoal);
    state.counters["batch"] = kBatch;
}

} // namespace

// The medians are of a batch of kBatch operations.
static void BM_QueryItemOursAgainstRaw(benchmark::State& state) {
    auto settings = ourSettings();
    settings->insertItem(kKey, kValue);
    RawDatabase db(kCreateConfig);
    auto* insert = db.prepare("INSERT INTO config (key, value) VALUES (?,?)");
    bindText(insert, 1, kKey);
    bindText(insert, 2, kValue);
    sqlite3_step(insert);
    auto* select = db.prepare("SELECT value FROM config WHERE key = ?");
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch([&] { benchmark::DoNotOptimize(settings->queryItem(kKey)); }), batch([&] {
                            bindText(select, 1, kKey);
                            std::string value =
                                sqlite3_step(select) == SQLITE_ROW ? columnText(select, 0) : std::string();
                            benchmark::DoNotOptimize(value);
                            // The reset follows the copy, because it ends the life of the column's
                            // memory, and precedes the next bindText, which SQLite refuses on a
                            // statement stepped but not reset.
                            sqlite3_reset(select);
                        }));
    judge(state, timing);
}
// Each iteration is one pair; fixing their number stops the library from choosing its own.
BENCHMARK(BM_QueryItemOursAgainstRaw)->Iterations(kPairs);

static void BM_InsertExistingItemOursAgainstRaw(benchmark::State& state) {
    auto settings = ourSettings();
    // Stored beforehand, so each timed insertItem meets a key that is already there. The raw side
    // does a SELECT and an UPDATE, as a second INSERT would break the primary key.
    settings->insertItem(kKey, kValue);
    RawDatabase db(kCreateConfig);
    auto* select = db.prepare("SELECT value FROM config WHERE key = ?");
    auto* update = db.prepare("UPDATE config SET value = ? WHERE key = ?");
    auto* insert = db.prepare("INSERT INTO config (key, value) VALUES (?,?)");
    bindText(insert, 1, kKey);
    bindText(insert, 2, kValue);
    sqlite3_step(insert);
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch([&] { benchmark::DoNotOptimize(settings->insertItem(kKey, kValue)); }),
                        batch([&] {
                            bindText(select, 1, kKey);
                            bool exists = sqlite3_step(select) == SQLITE_ROW;
                            // Ends the read before the write begins, so no old snapshot stays open
                            // across it.
                            sqlite3_reset(select);
                            bindText(update, 1, kValue);
                            bindText(update, 2, kKey);
                            benchmark::DoNotOptimize(exists && sqlite3_step(update) == SQLITE_DONE);
                            sqlite3_reset(update);
                        }));
    judge(state, timing);
}
BENCHMARK(BM_InsertExistingItemOursAgainstRaw)->Iterations(kPairs);

static void BM_TestInsertItemOursAgainstRaw(benchmark::State& state) {
    TestDBManager manager(std::make_shared<DBManager>(freshFile("ours")));
    auto item = std::make_shared<TestDataInfo>();
    item->setName("Li Lei");
    item->setAge(28);
    item->setAddr("12 Garden Road");
    // Each side counts its sids from 1 in its own file, so no key repeats and both tables grow in
    // step: a pair compares inserts into tables of equal size.
    int64_t oursNext = 0;
    RawDatabase db(kCreateTest);
    auto* insert = db.prepare("INSERT INTO test (sid, name, age, addr) VALUES (?,?,?,?)");
    const std::string name = "Li Lei";
    const std::string addr = "12 Garden Road";
    int64_t rawNext = 0;
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch([&] {
                            item->setSid(std::to_string(++oursNext));
                            benchmark::DoNotOptimize(manager.insertItem(item));
                        }),
                        batch([&] {
                            std::string sid = std::to_string(++rawNext);
                            bindText(insert, 1, sid);
                            bindText(insert, 2, name);
                            sqlite3_bind_int64(insert, 3, 28);
                            bindText(insert, 4, addr);
                            // With no BEGIN around it, each step is a transaction of its own and
                            // includes the commit. sid lives to the end of the turn, long enough
                            // for its uncopied binding.
                            benchmark::DoNotOptimize(sqlite3_step(insert) == SQLITE_DONE);
                            sqlite3_reset(insert);
                        }));
    judge(state, timing);
}
BENCHMARK(BM_TestInsertItemOursAgainstRaw)->Iterations(kPairs);

static void BM_TestQueryItemWithIDOursAgainstRaw(benchmark::State& state) {
    TestDBManager manager(std::make_shared<DBManager>(freshFile("ours")));
    auto item = std::make_shared<TestDataInfo>();
    item->setSid("1");
    item->setName("Li Lei");
    item->setAge(28);
    item->setAddr("12 Garden Road");
    manager.insertItem(item);
    TestDataInfo ours;
    RawDatabase db(kCreateTest);
    sqlite3_stmt* insert =
        db.prepare("INSERT INTO test (sid, name, age, addr) VALUES ('1','Li Lei',28,'12 Garden Road')");
    sqlite3_step(insert);
    auto* select = db.prepare("SELECT name, age, addr FROM test where sid = ?");
    const std::string sid = "1";
    TestDataInfo raw;
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch([&] { benchmark::DoNotOptimize(manager.queryItemWithID("1", ours)); }),
                        batch([&] {
                            bindText(select, 1, sid);
                            bool found = sqlite3_step(select) == SQLITE_ROW;
                            if (found) {
                                // The SELECT does not return the sid, so the record takes it from
                                // the argument.
                                raw.setSid(sid);
                                raw.setName(columnText(select, 0));
                                raw.setAge(sqlite3_column_int64(select, 1));
                                raw.setAddr(columnText(select, 2));
                            }
                            benchmark::DoNotOptimize(found);
                            sqlite3_reset(select);
                        }));
    judge(state, timing);
}
BENCHMARK(BM_TestQueryItemWithIDOursAgainstRaw)->Iterations(kPairs);

BENCHMARK_MAIN();
