// Replies to records and a family list save, each timed turn about with its
// bare baseline (the median of the pairs' ratios is the verdict). The goals:
// a 20-item notice list and a 20-item family home-post list, text to
// records, within 2× of nlohmann::json::parse of the same text;
// setFamilyList of 20 families within 1.5× of the same DELETE and INSERTs
// through the SQLite C API, on the same kind of file with the same settings
// and the same transaction shape.
#include "base/category/NSJSONSerialization.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/model/MessageInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "bench/PairedTiming.h"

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

// The count is kept across calls, so names differ even for the same prefix and each store starts
// on an empty file.
std::string freshFile(const char* name) {
    static int number = 0;
    return folder() + "/" + name + std::to_string(++number) + ".sqlite";
}

// A notice list as the service sends it: numbers as text, escaped texts.
std::string noticeReply() {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) {
        // wid starts at 3000000000, above the signed 32-bit maximum of 2147483647, and the LL
        // makes the sum 64 bits wide. The texts carry their percent escapes and plus signs inside
        // the JSON; a bare parse leaves these as they stand.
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
        // The same text is the post's uid and the key of its author's entry in users, so each of
        // the 20 posts finds its author in userinfo.
        std::string uid = std::to_string(2000 + i);
        // Odd posts carry a text with two pictures and type "5", even ones a work and type "1",
        // ten of each: the first has id "70", uid "2000" and a work. A braced list of two plain
        // strings becomes a JSON array, so pic is an array and not an object.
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

// All four texts are set, which RawFamilyList::set needs because it reads them without a check.
// The type is left out here: each side supplies 2 when it saves.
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

constexpr int kPairs = 51;

// The closure holds its own copy of work, so the temporary lambda passed in may go; whatever that
// lambda captures by reference must outlive the call.
template <typename Work> auto batch(int count, Work work) {
    return [count, work]() mutable {
        for (int i = 0; i < count; ++i)
            work();
    };
}

// The SQLite C API doing what setFamilyList does, on its own connection.
class RawFamilyList {
public:
    RawFamilyList() {
        sqlite3_open_v2(freshFile("raw").c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The table has no key and no index, so the DELETE by type scans all of it; with 20 rows
        // that stays cheap, and no insert can fail as a duplicate.
        sqlite3_exec(
            m_db,
            "CREATE TABLE IF NOT EXISTS FamilyRankList (fid INTEGER, fname VARCHAR(32), funame VARCHAR(32), "
            "fhotcost INTEGER, fsort INTEGER, fpic VARCHAR(32), fmembers INTEGER, fworks INTEGER, fbadge "
            "VARCHAR(32), flevel INTEGER, type INTEGER)",
            nullptr, nullptr, nullptr);
        // The statements are prepared after the table is made, since SQLite compiles them against
        // the schema. Outside a transaction a SAVEPOINT opens one, and the RELEASE of that
        // outermost savepoint commits it.
        sqlite3_prepare_v2(m_db, "SAVEPOINT raw_transaction", -1, &m_begin, nullptr);
        sqlite3_prepare_v2(m_db, "RELEASE raw_transaction", -1, &m_commit, nullptr);
        sqlite3_prepare_v2(m_db, "DELETE FROM FamilyRankList where type=?", -1, &m_clear, nullptr);
        // Eleven placeholders in column order, the positions 1 to 11 that set binds by number; a
        // change to the columns has to be made in both places.
        sqlite3_prepare_v2(
            m_db,
            "INSERT INTO FamilyRankList (fid, fname, funame, fhotcost, fsort, fpic, fmembers, fworks, "
            "fbadge, flevel, type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &m_insert, nullptr);
    }
    ~RawFamilyList() {
        for (auto* s : {m_begin, m_commit, m_clear, m_insert})
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }

    // Replaces the rows of type 2 in one transaction. For 20 families that is 23 steps: the
    // savepoint, the delete, 20 inserts and the release, with a single commit at the end.
    void set(const std::vector<std::shared_ptr<VLFamilyInfo>>& families) {
        // value has to hold a text, and that text has to outlive the step: it is dereferenced
        // unchecked and bound without a copy.
        auto text = [](sqlite3_stmt* s, int i, const std::optional<std::string>& value) {
            sqlite3_bind_text64(s, i, value->data(), value->size(), SQLITE_STATIC, SQLITE_UTF8);
        };
        sqlite3_step(m_begin);
        sqlite3_reset(m_begin);
        // Type 2 is also what the benchmark passes to setFamilyList and what the inserts below
        // write. If the delete used another type, it would miss the old rows and the table would
        // grow by 20 a save.
        sqlite3_bind_int64(m_clear, 1, 2);
        sqlite3_step(m_clear);
        sqlite3_reset(m_clear);
        for (const auto& f : families) {
            sqlite3_bind_int64(m_insert, 1, f->fid);
            text(m_insert, 2, f->fname);
            text(m_insert, 3, f->funame);
            sqlite3_bind_int64(m_insert, 4, f->fhotcost);
            sqlite3_bind_int64(m_insert, 5, f->fsort);
            text(m_insert, 6, f->fpic);
            sqlite3_bind_int64(m_insert, 7, f->fmembers);
            sqlite3_bind_int64(m_insert, 8, f->fworks);
            text(m_insert, 9, f->fbadge);
            sqlite3_bind_int64(m_insert, 10, f->flevel);
            sqlite3_bind_int64(m_insert, 11, 2);
            sqlite3_step(m_insert);
            // Without the reset the next family's binds would be refused. Bindings survive a
            // reset, but all eleven are overwritten on each turn.
            sqlite3_reset(m_insert);
        }
        sqlite3_step(m_commit);
        sqlite3_reset(m_commit);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_clear = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

} // namespace

// Each pair times a batch of 20 replies (or 20 saves) on each side.
static void BM_NoticeListToRecordsAgainstParse(benchmark::State& state) {
    // Built once before the loop, so composing the reply is not timed and both sides read the same
    // text.
    const std::string text = noticeReply();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20,
                              [&] {
                                  // The value is dereferenced without a check, relying on
                                  // noticeReply to give well-formed JSON.
                                  auto reply = NSJSONSerialization::ObjectWithString(text);
                                  std::vector<std::shared_ptr<MessageInfo>> notices;
                                  for (const auto& element : (*reply.value)["list"])
                                      notices.push_back(MessageInfo::initWithDictionary(element));
                                  // Keeps the compiler from dropping the records as unused. They
                                  // are freed inside the timed work, as is the tree on the parse
                                  // side.
                                  benchmark::DoNotOptimize(notices);
                              }),
                        batch(20, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }));
    // The records side has to parse too, so a ratio of 2 leaves about one parse's worth of time
    // for building the records.
    timing.reportAgainstGoal(state, "records", "parse", 2.0);
}
BENCHMARK(BM_NoticeListToRecordsAgainstParse)->Iterations(kPairs);

static void BM_HomePostsToRecordsAgainstParse(benchmark::State& state) {
    const std::string text = homePostReply();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20,
                              [&] {
                                  auto reply = NSJSONSerialization::ObjectWithString(text);
                                  // On a const object nlohmann's operator[] cannot add a missing
                                  // key, so each key asked for must exist; homePostReply writes
                                  // list, fminfo and userinfo.
                                  const nlohmann::json& root = *reply.value;
                                  std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> posts;
                                  for (const auto& post : root["list"])
                                      posts.push_back(VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(
                                          post, root["fminfo"], root["userinfo"]));
                                  benchmark::DoNotOptimize(posts);
                              }),
                        batch(20, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }));
    timing.reportAgainstGoal(state, "records", "parse", 2.0);
}
BENCHMARK(BM_HomePostsToRecordsAgainstParse)->Iterations(kPairs);

static void BM_SetFamilyList20AgainstRaw(benchmark::State& state) {
    VLFamilyListDBManager lists(std::make_shared<DBManager>(freshFile("ours")));
    RawFamilyList raw;
    // Made once and kept past the loop, as the raw statements bind its texts without copying them.
    // After the first save, each raw save replaces the 20 rows of the one before.
    const auto families = twentyFamilies();
    PairedTiming timing;
    for (auto _ : state)
        timing.timePair(batch(20, [&] { benchmark::DoNotOptimize(lists.setFamilyList(families, 2)); }),
                        batch(20, [&] { raw.set(families); }));
    timing.reportAgainstGoal(state, "ours", "raw", 1.5);
}
BENCHMARK(BM_SetFamilyList20AgainstRaw)->Iterations(kPairs);

BENCHMARK_MAIN();
