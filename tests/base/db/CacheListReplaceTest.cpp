// The four cache-list replacements share one behaviour: the clear in its own
// step, then the rows in order, stopping at the first failed insert.
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/db/VLSongInfoDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <functional>

using record_tables::DatabaseFile;

namespace {

// One replacement, driven through the same four moves.
struct CacheList {
    const char* label;
    // Names the table whose inserts the failure test makes fail.
    const char* table;
    // Rows of other lists of the table must survive; empty when the table holds one list.
    bool typed;
    // An empty list clears what is stored (every replacement but the song cache).
    bool clearsOnEmpty;
    // Creates the manager that save and count use, so it has to run before either of them.
    std::function<void(const std::shared_ptr<DBManager>&)> open;
    // Saves n rows under type and answers the result.
    std::function<bool(int count, int32_t type)> save;
    // Reads the rows back through the manager; lists without types ignore the argument.
    std::function<size_t(int32_t type)> count;
};

// The parameter is an index into m_lists. All four entries are built for each test, but only the
// chosen one is opened, so the other three managers stay null.
class CacheListReplace : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_db = m_file.open();
        // The order must match kNames in listName, and the number of entries must match the range
        // at the end of the file.
        m_lists = {
            {"hot works", "HotOpusList", true, true,
             [this](const auto& db) { m_hot = std::make_shared<HotOpusDBManager>(db); },
             [this](int n, int32_t type) {
                 std::vector<std::shared_ptr<OpusBaseInfo>> list;
                 for (int i = 0; i < n; ++i) {
                     list.push_back(std::make_shared<OpusBaseInfo>());
                     // The running number gives each row its own id.
                     list.back()->wid = i;
                 }
                 return m_hot->setHotOpusList(list, type);
             },
             [this](int32_t type) { return m_hot->getHotOpusListWithType(type).size(); }},
            {"friends' feed", "FriendsDynamicInfoList", false, true,
             [this](const auto& db) { m_feed = std::make_shared<FriendsDynamicDBManager>(db); },
             [this](int n, int32_t) {
                 // The type is ignored because this table holds a single list.
                 std::vector<std::shared_ptr<FriendsDynamicInfo>> list;
                 for (int i = 0; i < n; ++i) {
                     list.push_back(std::make_shared<FriendsDynamicInfo>());
                     list.back()->did = i;
                 }
                 return m_feed->setFriendsDynamicInfoList(list);
             },
             [this](int32_t) { return m_feed->getFriendsDynamicInfoList().size(); }},
            {"short lists", "MyList", true, true,
             [this](const auto& db) { m_myList = std::make_shared<MyListDBManager>(db); },
             [this](int n, int32_t type) {
                 MyListDBManager::List list;
                 for (int i = 0; i < n; ++i) {
                     list.push_back(std::make_shared<ListInfo>());
                     list.back()->rid = i;
                 }
                 return m_myList->saveDataWithType(type, list);
             },
             [this](int32_t type) { return m_myList->getDataWithType(type).size(); }},
            {"song cache", "SongInfoList", false, false,
             [this](const auto& db) { m_songs = std::make_shared<VLSongInfoDBManager>(db); },
             [this](int n, int32_t) {
                 std::vector<std::shared_ptr<SongInfo>> list;
                 for (int i = 0; i < n; ++i) {
                     list.push_back(std::make_shared<SongInfo>());
                     list.back()->rid = i;
                 }
                 return m_songs->setSongInfoList(list);
             },
             [this](int32_t) { return m_songs->getSongInfoList().size(); }},
        };
        // Comes last, since list() needs the filled vector and open needs the database.
        list().open(m_db);
    }

    const CacheList& list() const { return m_lists[GetParam()]; }

    // Declared first and therefore destroyed last, after the managers and the database that work
    // on the file.
    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db;
    std::vector<CacheList> m_lists;
    std::shared_ptr<HotOpusDBManager> m_hot;
    std::shared_ptr<FriendsDynamicDBManager> m_feed;
    std::shared_ptr<MyListDBManager> m_myList;
    std::shared_ptr<VLSongInfoDBManager> m_songs;
};

} // namespace

TEST_P(CacheListReplace, anEmptyListAnswersNo) {
    // Three stored rows give the empty save something to clear. It answers false either way; the
    // count shows whether the rows went (0) or, for the song cache, stayed (3).
    ASSERT_TRUE(list().save(3, 3));
    EXPECT_FALSE(list().save(0, 3));
    EXPECT_EQ(list().count(3), list().clearsOnEmpty ? 0u : 3u);
}

TEST_P(CacheListReplace, savingOneTypeLeavesTheOthersUntouched) {
    if (!list().typed)
        GTEST_SKIP() << "one list per table";
    // Each type gets as many rows as its number, so rows that end up under another type, or a
    // clear that reaches too far, change a count.
    for (int32_t type = 3; type <= 8; ++type)
        ASSERT_TRUE(list().save(type, type));
    // Two rows replace the three stored under type 3; a missing clear would leave more than two.
    ASSERT_TRUE(list().save(2, 3));
    EXPECT_EQ(list().count(3), 2u);
    for (int32_t type = 4; type <= 8; ++type)
        EXPECT_EQ(list().count(type), static_cast<size_t>(type));
}

TEST_P(CacheListReplace, aFailedInsertKeepsTheRowsWrittenBeforeIt) {
    // Two inserts pass and the third fails. In tables with types the condition refers to the type
    // of the new row; elsewhere "1" holds for each row.
    record_tables::failInsertAfter(m_db, list().table, 2, list().typed ? "type = NEW.type" : "1");
    EXPECT_FALSE(list().save(5, 3));
    // The two rows written before the failure remain, so the replacement is not rolled back as a
    // whole.
    EXPECT_EQ(list().count(3), 2u);
}

// Supplies the readable ending of each test's name. GoogleTest does not allow blanks or
// apostrophes there, so labels such as "friends' feed" could not serve.
std::string listName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"HotOpus", "FriendsDynamic", "MyList", "SongInfo"};
    return kNames[info.param];
}

// Plain indices are passed because the entries capture the fixture object, which exists only once
// a test is running.
INSTANTIATE_TEST_SUITE_P(RecordTables, CacheListReplace, ::testing::Range(0, 4), listName);
