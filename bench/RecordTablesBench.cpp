// Records and record tables against their bare floor, each pair timed turn
// about (the median of the pairs' ratios is the verdict):
// - a 20-item friends' feed reply and a 20-item song-list reply, from text to
//   records (parse, constructors, decoding), at most 2× nlohmann::json::parse
//   of the same text alone;
// - setRankList of 20 rows at most 1.5× the same DELETE and 20 INSERTs
//   straight through the SQLite C API on a second connection to the same
//   file, with the queue's settings and transaction shape (the DELETE on its
//   own, the INSERTs inside one savepoint; each statement prepared once,
//   bound per row).
#include "base/db/MyListDBManager.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ModelReader.h"
#include "base/model/SongInfo.h"
#include "bench/PairedTiming.h"

#include "platform/foundation/Json.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Both replies and the rank rows use this count, so the timed side of a pair turns 20 batched
// replies of 20 items into 400 records, or saves 400 rows.
constexpr int kItems = 20;

// Numbers are sent as strings and the texts are percent-encoded, so building a record has to
// decode text as well as copy it. Types alternate: item 0 gets "1", item 1 gets "2". Each item
// also nests three objects, which makes this the deeper of the two replies.
std::string feedReply() {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kItems; ++i) {
        list.push_back({{"id", std::to_string(100000 + i)},
                        {"type", i % 2 ? "2" : "1"},
                        {"tm", "1400000000"},
                        {"intro", "%E4%BB%8A%E5%A4%A9%E5%94%B1%E4%B8%80%E9%A6%96+song+" + std::to_string(i)},
                        {"comment", "%E5%A5%BD%E5%90%AC%21"},
                        {"isrec", "0"},
                        {"work",
                         {{"id", std::to_string(5000000 + i)},
                          {"name", "%E6%AD%8C%E5%90%8D+" + std::to_string(i)},
                          {"play", "1234"},
                          {"vote", "56"},
                          {"cmt", "78"},
                          {"trans", "9"},
                          {"pic", "http%3A%2F%2Fimg.example%2Fw%2F" + std::to_string(i) + ".jpg"},
                          {"ismv", "0"}}},
                        {"user",
                         {{"uid", "10086"},
                          {"nick", "%E5%B0%8F%E6%98%8E"},
                          {"avatar", "http%3A%2F%2Fimg.example%2Fu%2F10086.jpg"},
                          {"hotlevel", "3"},
                          {"richlevel", "4"}}},
                        {"other",
                         {{"uid", "10010"},
                          {"nick", "%E5%B0%8F%E7%BA%A2"},
                          {"avatar", "http%3A%2F%2Fimg.example%2Fu%2F10010.jpg"},
                          {"hotlevel", "5"},
                          {"richlevel", "6"},
                          {"type", "2"}}}});
    }
    // Dumped to text so that both sides of a pair start from the same bytes. The list sits under
    // "msg", which is why the benchmark looks it up as "msg.list".
    return nlohmann::json{{"status", "200"}, {"msg", {{"list", list}}}}.dump();
}

// A flat counterpart to the feed: the texts are plain and the list lies at the top level, so its
// lookup path is just "list".
std::string songListReply() {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kItems; ++i) {
        list.push_back({{"rid", "MUSIC_" + std::to_string(300000 + i)},
                        {"name", "Song name " + std::to_string(i)},
                        {"artist", "Artist"},
                        {"album", "Album of the year"},
                        {"duration", "215"},
                        {"format", "MP3|AAC|WMA"},
                        {"hot", "123456"},
                        {"res", "hq"},
                        {"img", "http://img.example/s/" + std::to_string(i) + ".jpg"}});
    }
    return nlohmann::json{{"status", "200"}, {"list", list}}.dump();
}

// An odd count leaves one middle ratio, the 26th of 51 in order, so the median is a pair that was
// really measured.
constexpr int kPairs = 51;

// Wraps a piece of work so that one timed call runs it count times, which makes a short job long
// enough to time. The closure keeps its own copy of work, but whatever work captured by reference
// must still be alive when the batch runs; here those are locals of the benchmark. It is mutable
// so that a work with a non-const call operator can be passed too.
template <typename Work> auto batch(int count, Work work) {
    return [count, work]() mutable {
        for (int i = 0; i < count; ++i)
            work();
    };
}

// Each pair times a batch of 20 replies (or 20 saves) on each side.
void BM_FeedRecordsAgainstParse(benchmark::State& state) {
    const std::string text = feedReply();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20,
                              [&] {
                                  // The text comes from dump(), so it parses and the value is used
                                  // without a test. The result stays in a named local because the
                                  // records are built from nodes inside it.
                                  platform::JsonParseResult reply = platform::Json::parse(text);
                                  const nlohmann::json& list =
                                      platform::Json::getArray(*reply.value, "msg.list");
                                  // Records and parsed document are both destroyed at the end of
                                  // each run, inside the timing. The bare side likewise frees its
                                  // document each time, so cleanup counts on both sides.
                                  auto records =
                                      ModelReader::mapObjects(list, [](const nlohmann::json& item) {
                                          return FriendsDynamicInfo::parseInfoWithDict(item);
                                      });
                                  benchmark::DoNotOptimize(records);
                              }),
                        batch(20, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }));
    timing.reportAgainstGoal(state, "records", "parse", 2.0);
}
// One iteration is one pair, so the fixed count gives 51 ratios and 51 x 20 = 1,020 replies on
// each side.
BENCHMARK(BM_FeedRecordsAgainstParse)->Iterations(kPairs);

void BM_SongListRecordsAgainstParse(benchmark::State& state) {
    const std::string text = songListReply();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20,
                              [&] {
                                  platform::JsonParseResult reply = platform::Json::parse(text);
                                  auto records =
                                      ModelReader::mapObjects(platform::Json::getArray(*reply.value, "list"),
                                                              [](const nlohmann::json& node) {
                                                                  return SongInfo::songInfoWithDic(node);
                                                              });
                                  benchmark::DoNotOptimize(records);
                              }),
                        batch(20, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }));
    timing.reportAgainstGoal(state, "records", "parse", 2.0);
}
BENCHMARK(BM_SongListRecordsAgainstParse)->Iterations(kPairs);

// One folder for every file of the run, removed at exit.
const std::string& folder() {
    static const std::string path = [] {
        // mkdtemp replaces the six X's in place, so the string must be writable, and afterwards it
        // holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrano-recordbench-XXXXXX").string();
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

// Leaves the rows' type unset; the bare side binds kTypeRank itself. The list is built once before
// the timing and given to both sides.
MyListDBManager::List rankRows() {
    MyListDBManager::List rows;
    for (int i = 0; i < kItems; ++i) {
        auto row = std::make_shared<ListInfo>();
        row->rid = 1000 + i;
        row->digest = 1;
        row->name = "Board " + std::to_string(i);
        row->imageUrl = "http://img.example/board/" + std::to_string(i) + ".jpg";
        row->detail = "The songs everyone sings this week";
        row->num = 100 + i;
        rows.push_back(row);
    }
    return rows;
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive and
// unchanged until the insert has stepped. An absent text is stored as NULL, an empty one as an
// empty string.
void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text)
        sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    else
        sqlite3_bind_null(statement, index);
}

// The bare side: a second connection to the file the manager made, opened
// the way the queue opens its own.
class BareRankList {
public:
    // Opened without SQLITE_OPEN_CREATE, so the file must exist already, and the table too, since
    // the statements are compiled against it here. NOMUTEX means the connection must not be used
    // by two threads at once. WAL mode is stored in the file, but synchronous belongs to the
    // connection and has to be set on this one.
    explicit BareRankList(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        m_clear = prepare("DELETE FROM MyList WHERE type=?");
        m_begin = prepare("SAVEPOINT lyrano_transaction");
        m_insert =
            prepare("INSERT INTO MyList (rid, digest, name, imageUrl, detail, type, num) VALUES(?, ?, ?, ?, "
                    "?, ?, ?)");
        m_commit = prepare("RELEASE lyrano_transaction");
    }
    ~BareRankList() {
        // Statements go before the connection they belong to; finalizing a null one does nothing.
        for (sqlite3_stmt* statement : {m_clear, m_begin, m_insert, m_commit})
            sqlite3_finalize(statement);
        sqlite3_close_v2(m_db);
    }

    // Returns whether the last insert tried succeeded, so an empty list gives false although its
    // DELETE has run.
    bool set(const MyListDBManager::List& rows) {
        // Outside the savepoint this DELETE commits by itself. One save therefore makes two
        // commits, and a batch of 20 saves makes 40.
        sqlite3_bind_int64(m_clear, 1, MyListDBManager::kTypeRank);
        sqlite3_step(m_clear);
        sqlite3_reset(m_clear);
        // With no transaction open, SAVEPOINT starts one, and releasing it commits. The 20 inserts
        // thus share one commit instead of paying for 20.
        sqlite3_step(m_begin);
        sqlite3_reset(m_begin);
        bool written = false;
        for (const auto& row : rows) {
            // Parameters count from 1 in the order of the INSERT's column list, so type is 6 and
            // num is 7; a change to that list must be made here too.
            sqlite3_bind_int64(m_insert, 1, row->rid);
            sqlite3_bind_int64(m_insert, 2, row->digest);
            bindText(m_insert, 3, row->name);
            bindText(m_insert, 4, row->imageUrl);
            bindText(m_insert, 5, row->detail);
            sqlite3_bind_int64(m_insert, 6, MyListDBManager::kTypeRank);
            sqlite3_bind_int64(m_insert, 7, row->num);
            written = sqlite3_step(m_insert) == SQLITE_DONE;
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, which is harmless because each row sets all seven.
            sqlite3_reset(m_insert);
            if (!written)
                break;
        }
        sqlite3_step(m_commit);
        sqlite3_reset(m_commit);
        return written;
    }

private:
    // The -1 reads the SQL up to its terminating zero. SQL that fails to compile yields null.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_clear = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_commit = nullptr;
};

void BM_SetRankListAgainstBare(benchmark::State& state) {
    // Each side has its own file, so neither waits for the other's lock. Every save replaces the
    // rows of the one before, so from the second save on each DELETE removes 20 rows and the
    // tables don't grow.
    MyListDBManager ours(std::make_shared<DBManager>(folder() + "/ours.sqlite"));
    const std::string barePath = folder() + "/bare.sqlite";
    // The manager makes the bare side's file, its table and settings.
    MyListDBManager maker(std::make_shared<DBManager>(barePath));
    // Must come after maker, which creates the file and table this connection opens.
    BareRankList bare(barePath);
    const auto rows = rankRows();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20, [&] { benchmark::DoNotOptimize(ours.setRankList(rows)); }),
                        batch(20, [&] { benchmark::DoNotOptimize(bare.set(rows)); }));
    // At 1.5, a bare batch of 10 ms would allow the manager's batch 15 ms.
    timing.reportAgainstGoal(state, "ours", "bare", 1.5);
}
BENCHMARK(BM_SetRankListAgainstBare)->Iterations(kPairs);

} // namespace
BENCHMARK_MAIN();
