// Records and record tables against their bare floor, in one run:
// - a 20-item friends' feed reply and a 20-item song-list reply, from text to
//   records (parse, constructors, decoding), against nlohmann::json::parse
//   of the same text alone;
// - setRankList of 20 rows against the same DELETE and 20 INSERTs straight
//   through the SQLite C API on a second connection to the same file, with
//   the queue's settings and transaction shape (the DELETE on its own, the
//   INSERTs inside one savepoint; each statement prepared once, bound per row).
// Compare each Ours/Bare pair's time.
#include "base/db/MyListDBManager.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ModelReader.h"
#include "base/model/SongInfo.h"

#include "platform/foundation/Json.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kItems = 20;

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
    return nlohmann::json{{"status", "200"}, {"msg", {{"list", list}}}}.dump();
}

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

void BM_OursFeedRecords(benchmark::State& state) {
    const std::string text = feedReply();
    for (auto _ : state) {
        platform::JsonParseResult reply = platform::Json::parse(text);
        const nlohmann::json& list = platform::Json::getArray(*reply.value, "msg.list");
        auto records = ModelReader::mapObjects(
            list, [](const nlohmann::json& item) { return FriendsDynamicInfo::parseInfoWithDict(item); });
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_OursFeedRecords);

void BM_BareFeedParse(benchmark::State& state) {
    const std::string text = feedReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_BareFeedParse);

void BM_OursSongListRecords(benchmark::State& state) {
    const std::string text = songListReply();
    for (auto _ : state) {
        platform::JsonParseResult reply = platform::Json::parse(text);
        auto records = ModelReader::mapObjects(
            platform::Json::getArray(*reply.value, "list"),
            [](const nlohmann::json& node) { return SongInfo::songInfoWithDic(node); });
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_OursSongListRecords);

void BM_BareSongListParse(benchmark::State& state) {
    const std::string text = songListReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_BareSongListParse);

// One folder for every file of the run, removed at exit.
const std::string& folder() {
    static const std::string path = [] {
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

void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text)
        sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    else
        sqlite3_bind_null(statement, index);
}

void BM_OursSetRankList(benchmark::State& state) {
    auto db = std::make_shared<DBManager>(folder() + "/ours.sqlite");
    MyListDBManager manager(db);
    const auto rows = rankRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.setRankList(rows));
}
BENCHMARK(BM_OursSetRankList);

void BM_BareSetRankList(benchmark::State& state) {
    // The manager made the file, its table and settings; the bare connection
    // works on that same file the way the queue opens it.
    const std::string path = folder() + "/bare.sqlite";
    auto db = std::make_shared<DBManager>(path);
    MyListDBManager manager(db);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    auto prepare = [raw](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
        return statement;
    };
    sqlite3_stmt* clear = prepare("DELETE FROM MyList WHERE type=?");
    sqlite3_stmt* begin = prepare("SAVEPOINT lyrano_transaction");
    sqlite3_stmt* insert = prepare(
        "INSERT INTO MyList (rid, digest, name, imageUrl, detail, type, num) VALUES(?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* commit = prepare("RELEASE lyrano_transaction");
    const auto rows = rankRows();
    for (auto _ : state) {
        sqlite3_bind_int64(clear, 1, MyListDBManager::kTypeRank);
        sqlite3_step(clear);
        sqlite3_reset(clear);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        bool written = false;
        for (const auto& row : rows) {
            sqlite3_bind_int64(insert, 1, row->rid);
            sqlite3_bind_int64(insert, 2, row->digest);
            bindText(insert, 3, row->name);
            bindText(insert, 4, row->imageUrl);
            bindText(insert, 5, row->detail);
            sqlite3_bind_int64(insert, 6, MyListDBManager::kTypeRank);
            sqlite3_bind_int64(insert, 7, row->num);
            written = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            if (!written)
                break;
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
        benchmark::DoNotOptimize(written);
    }
    for (sqlite3_stmt* statement : {clear, begin, insert, commit})
        sqlite3_finalize(statement);
    sqlite3_close_v2(raw);
}
BENCHMARK(BM_BareSetRankList);

} // namespace
BENCHMARK_MAIN();
