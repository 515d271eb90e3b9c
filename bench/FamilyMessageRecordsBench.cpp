// Replies to records and a family list save, each beside its bare baseline
// in the same run. The goals: a 20-item notice list and a 20-item family
// home-post list, text to records, within 2× of nlohmann::json::parse of the
// same text; setFamilyList of 20 families within 1.5× of the same DELETE and
// INSERTs through the SQLite C API, on the same kind of file with the same
// settings and the same transaction shape. Compare each Ours/Raw pair.
#include "base/category/NSJSONSerialization.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/model/MessageInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrano-familybench-XXXXXX").string();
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

std::string freshFile(const char* name) {
    static int number = 0;
    return folder() + "/" + name + std::to_string(++number) + ".sqlite";
}

// A notice list as the service sends it: numbers as text, escaped texts.
std::string noticeReply() {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) {
        list.push_back({{"uid", std::to_string(100000 + i)},
                        {"avatar", "http%3A%2F%2Fimg.example%2Fa%2F" + std::to_string(i) + ".jpg"},
                        {"nick", "%E6%AD%8C%E6%89%8B+" + std::to_string(i)},
                        {"tm", std::to_string(1400000000 + i)},
                        {"type", "2"},
                        {"content", "%E5%A5%BD%E5%90%AC%21+nice+song"},
                        {"sourceId", std::to_string(900 + i)},
                        {"wid", std::to_string(3000000000LL + i)},
                        {"wname", "%E6%9C%88%E4%BA%AE"},
                        {"num", "1"},
                        {"fid", "0"},
                        {"fname", ""}});
    }
    return nlohmann::json({{"status", "0"}, {"list", list}}).dump();
}

std::string homePostReply() {
    nlohmann::json posts = nlohmann::json::array();
    nlohmann::json users = nlohmann::json::object();
    for (int i = 0; i < 20; ++i) {
        std::string uid = std::to_string(2000 + i);
        nlohmann::json content =
            i % 2 ? nlohmann::json{{"txt", "%E4%BB%8A%E5%A4%A9+%21"},
                                   {"pic", {"http%3A%2F%2Fimg%2Fa.jpg", "http%3A%2F%2Fimg%2Fb.png"}}}
                  : nlohmann::json{{"wid", std::to_string(500 + i)},
                                   {"wname", "%E6%AD%8C"},
                                   {"wpic", "http%3A%2F%2Fimg%2Fw.jpg"},
                                   {"wintro", "intro+text"}};
        posts.push_back({{"id", std::to_string(70 + i)},
                         {"uid", uid},
                         {"type", i % 2 ? "5" : "1"},
                         {"tm", "1400000000"},
                         {"commentcnt", "3"},
                         {"istop", "0"},
                         {"ismv", "0"},
                         {"content", content}});
        users[uid] = {{"name", "%E7%94%A8%E6%88%B7"}, {"pic", "http%3A%2F%2Fimg%2Fu.jpg"}};
    }
    nlohmann::json family = {{"id", "8"}, {"name", "%E5%AE%B6"}, {"pic", "http%3A%2F%2Fimg%2Ff.jpg"}};
    return nlohmann::json({{"status", "0"}, {"list", posts}, {"fminfo", family}, {"userinfo", users}}).dump();
}

std::vector<std::shared_ptr<VLFamilyInfo>> twentyFamilies() {
    std::vector<std::shared_ptr<VLFamilyInfo>> families;
    for (int i = 0; i < 20; ++i) {
        auto family = std::make_shared<VLFamilyInfo>();
        family->fid = 1000 + i;
        family->fname = "家族 " + std::to_string(i);
        family->funame = "leader";
        family->fhotcost = i * 17;
        family->fsort = i;
        family->fpic = "http://img/f.jpg";
        family->fmembers = 30;
        family->fworks = 120;
        family->fbadge = "B";
        family->flevel = 4;
        families.push_back(std::move(family));
    }
    return families;
}

} // namespace

static void BM_OursNoticeListToRecords(benchmark::State& state) {
    const std::string text = noticeReply();
    for (auto _ : state) {
        auto reply = NSJSONSerialization::ObjectWithString(text);
        std::vector<std::shared_ptr<MessageInfo>> notices;
        for (const auto& element : (*reply.value)["list"])
            notices.push_back(MessageInfo::initWithDictionary(element));
        benchmark::DoNotOptimize(notices);
    }
}
BENCHMARK(BM_OursNoticeListToRecords);

static void BM_RawNoticeListParse(benchmark::State& state) {
    const std::string text = noticeReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_RawNoticeListParse);

static void BM_OursHomePostsToRecords(benchmark::State& state) {
    const std::string text = homePostReply();
    for (auto _ : state) {
        auto reply = NSJSONSerialization::ObjectWithString(text);
        const nlohmann::json& root = *reply.value;
        std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> posts;
        for (const auto& post : root["list"])
            posts.push_back(
                VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(post, root["fminfo"], root["userinfo"]));
        benchmark::DoNotOptimize(posts);
    }
}
BENCHMARK(BM_OursHomePostsToRecords);

static void BM_RawHomePostsParse(benchmark::State& state) {
    const std::string text = homePostReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_RawHomePostsParse);

static void BM_OursSetFamilyList20(benchmark::State& state) {
    VLFamilyListDBManager lists(std::make_shared<DBManager>(freshFile("ours")));
    const auto families = twentyFamilies();
    for (auto _ : state)
        benchmark::DoNotOptimize(lists.setFamilyList(families, 2));
}
BENCHMARK(BM_OursSetFamilyList20);

static void BM_RawSetFamilyList20(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(freshFile("raw").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db,
        "CREATE TABLE IF NOT EXISTS FamilyRankList (fid INTEGER, fname VARCHAR(32), funame VARCHAR(32), "
        "fhotcost INTEGER, fsort INTEGER, fpic VARCHAR(32), fmembers INTEGER, fworks INTEGER, fbadge "
        "VARCHAR(32), flevel INTEGER, type INTEGER)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "SAVEPOINT raw_transaction", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "RELEASE raw_transaction", -1, &commit, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM FamilyRankList where type=?", -1, &clear, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO FamilyRankList (fid, fname, funame, fhotcost, fsort, fpic, fmembers, fworks, "
        "fbadge, flevel, type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    const auto families = twentyFamilies();
    auto text = [](sqlite3_stmt* s, int i, const std::optional<std::string>& value) {
        sqlite3_bind_text64(s, i, value->data(), value->size(), SQLITE_STATIC, SQLITE_UTF8);
    };
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_int64(clear, 1, 2);
        sqlite3_step(clear);
        sqlite3_reset(clear);
        for (const auto& f : families) {
            sqlite3_bind_int64(insert, 1, f->fid);
            text(insert, 2, f->fname);
            text(insert, 3, f->funame);
            sqlite3_bind_int64(insert, 4, f->fhotcost);
            sqlite3_bind_int64(insert, 5, f->fsort);
            text(insert, 6, f->fpic);
            sqlite3_bind_int64(insert, 7, f->fmembers);
            sqlite3_bind_int64(insert, 8, f->fworks);
            text(insert, 9, f->fbadge);
            sqlite3_bind_int64(insert, 10, f->flevel);
            sqlite3_bind_int64(insert, 11, 2);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    for (auto* s : {begin, commit, clear, insert})
        sqlite3_finalize(s);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawSetFamilyList20);

BENCHMARK_MAIN();
