/*
 * Checks that many differently keyed dictionaries end up in one list entry type, and that rank
 * rows are filled by key. Each list constructor picks its own keys for the same six fields, so a
 * table of inputs and expected fields drives the main test. Hot singer pictures pass through a
 * builder function installed on the class; tests that set it rely on the fixture to remove it. The
 * remaining tests cover copying and arrays with unusable elements.
 */
#include "base/model/ListInfo.h"
#include "base/model/VLMoreRankInfo.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

using Constructor = std::function<std::shared_ptr<ListInfo>(const json&)>;

// One constructor with its input and the six fields it must produce; an absent optional means the
// constructor leaves that field unset.
struct Shape {
    const char* label;
    Constructor make;
    json dic;
    int64_t rid;
    int64_t digest;
    std::optional<std::string> name;
    std::optional<std::string> imageUrl;
    std::optional<std::string> detail;
    int64_t num;
};

// Puts the picture builder back whatever a test installed.
class ListInfoTest : public ::testing::Test {
protected:
    // The builder is held by the class and not by an entry, so it would stay in force for later
    // tests. One test installs a lambda that refers to a local variable, which must not be called
    // after that test ends.
    void TearDown() override { ListInfo::setHotArtistPicUrlBuilder(nullptr); }
};

} // namespace

TEST_F(ListInfoTest, everyShapeMapsItsKeysOntoTheSixFields) {
    // Returns empty text for an empty file name instead of a bare address prefix.
    ListInfo::setHotArtistPicUrlBuilder([](std::string_view file) {
        return file.empty() ? std::string() : "http://pic/" + std::string(file);
    });
    // Some inputs carry keys their constructor must not read: "rank new" gets digest 9 and num 9
    // but both fields stay 0, "type" ignores num, and "match" ignores id. The opposite also
    // occurs: for "singer" the single num of 35 fills both digest and num. In "wealth" and "fans"
    // the position becomes rid and the user id becomes digest. Numbers in text fields turn into
    // text, as with hot 35 giving "35".
    const Shape shapes[] = {
        {"rank",
         ListInfo::rankListInfoWithDic,
         {{"id", "1"}, {"digest", 2}, {"name", "n"}, {"img", "i"}, {"desc", "d"}, {"num", "3"}},
         1,
         2,
         "n",
         "i",
         "d",
         3},
        {"rank new",
         ListInfo::rankListInfoWithNewDic,
         {{"boardId", "4"}, {"title", "t"}, {"pic", "p"}, {"digest", 9}, {"num", 9}},
         4,
         0,
         "t",
         "p",
         std::nullopt,
         0},
        {"type",
         ListInfo::typeListInfoWithDic,
         {{"id", 5}, {"digest", "6"}, {"name", "n"}, {"img", "i"}, {"desc", "d"}, {"num", 9}},
         5,
         6,
         "n",
         "i",
         "d",
         0},
        {"hot singer",
         ListInfo::singerTypeListInfoWithDic,
         {{"id", 7}, {"song_num", "8"}, {"name", "s"}, {"pic", "a.jpg"}, {"hot", 35}},
         7,
         8,
         "s",
         "http://pic/a.jpg",
         "35",
         0},
        {"banner",
         ListInfo::musicImageListInfoWithDic,
         {{"id", 9}, {"type", "2"}, {"text", "x"}, {"attach", "at"}, {"link", "l"}},
         9,
         2,
         "x",
         "at",
         "l",
         0},
        {"singer",
         ListInfo::singerListInfoWithDic,
         {{"id", 10}, {"num", 35}, {"name", "s"}, {"img", "i"}, {"desc", "d"}},
         10,
         35,
         "s",
         "i",
         "d",
         35},
        {"wealth",
         ListInfo::wealthListInfoWithDic,
         {{"SORT", "1"}, {"USER_ID", "99"}, {"USER_NAME", "u"}, {"HEAD_PIC_PATH", "h"}, {"RANK_NAME", 12}},
         1,
         99,
         "u",
         "h",
         "12",
         0},
        {"fans",
         ListInfo::fansListInfoWithDic,
         {{"pm", 2}, {"USER_ID", 98}, {"USER_NAME", "u"}, {"HEAD_PIC_PATH", "h"}, {"RANK_NAME", "r"}},
         2,
         98,
         "u",
         "h",
         "r",
         0},
        {"match",
         ListInfo::gameListInfoWithDic,
         {{"status", "1"}, {"text", "x"}, {"attach", "a"}, {"link", "l"}, {"id", 5}},
         0,
         1,
         "x",
         "a",
         "l",
         0},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.label);
        auto entry = s.make(s.dic);
        EXPECT_EQ(entry->rid, s.rid);
        EXPECT_EQ(entry->digest, s.digest);
        EXPECT_EQ(entry->name, s.name);
        EXPECT_EQ(entry->imageUrl, s.imageUrl);
        EXPECT_EQ(entry->detail, s.detail);
        EXPECT_EQ(entry->num, s.num);

        // An empty dictionary still yields an entry, so the result can be dereferenced.
        auto blank = s.make(json::object());
        EXPECT_EQ(blank->rid + blank->digest + blank->num, 0);
        EXPECT_FALSE(blank->name);
        // This holds for the hot singer too: its picture is absent here, although the installed
        // builder answers an empty name with empty text.
        EXPECT_FALSE(blank->imageUrl);
        EXPECT_FALSE(blank->detail);
    }
}

TEST_F(ListInfoTest, hotSingerPictureIsTheInstalledBuildersAnswer) {
    // Starts with a value no call passes in, so the checks below can tell that the builder really
    // ran.
    std::string seen = "unset";
    ListInfo::setHotArtistPicUrlBuilder([&](std::string_view file) {
        // The assignment copies the characters, so the text stays valid after the view passed to
        // the builder is gone.
        seen = file;
        return "built:" + std::string(file);
    });
    EXPECT_EQ(ListInfo::singerTypeListInfoWithDic({{"id", 1}, {"pic", "x.png"}})->imageUrl, "built:x.png");
    EXPECT_EQ(seen, "x.png");
    // With an id but no picture the builder is still called and receives an empty name, so
    // builders must handle that.
    ListInfo::singerTypeListInfoWithDic({{"id", 1}});
    EXPECT_EQ(seen, "");

    ListInfo::setHotArtistPicUrlBuilder(nullptr);
    // Without a builder the picture is present but empty; the raw file name is not used in its
    // place.
    EXPECT_EQ(ListInfo::singerTypeListInfoWithDic({{"id", 1}, {"pic", "x.png"}})->imageUrl, "");
}

// After the copy, digest is still 35 but num is back to 0, even though both came from the same
// key. Code that needs the count must not take it from a copy.
TEST_F(ListInfoTest, aCopyTakesFiveFieldsButNotTheCount) {
    auto entry =
        ListInfo::singerListInfoWithDic({{"id", 3}, {"num", 35}, {"name", "s"}, {"img", "i"}, {"desc", "d"}});
    auto copy = entry->copy();
    // Compares pointers: the copy must be a separate object.
    EXPECT_NE(copy, entry);
    EXPECT_EQ(copy->rid, 3);
    EXPECT_EQ(copy->digest, 35);
    EXPECT_EQ(copy->name, "s");
    EXPECT_EQ(copy->imageUrl, "i");
    EXPECT_EQ(copy->detail, "d");
    EXPECT_EQ(copy->num, 0);
}

TEST_F(ListInfoTest, fansArraysGiveOneEntryPerRowInOrder) {
    // The text element is dropped without leaving a gap, so positions 1, 2 and 3 land at indexes
    // 0, 1 and 2.
    auto rows =
        ListInfo::fansListInfoArrayWithArray(json::array({{{"pm", 1}}, {{"pm", "2"}}, "skip", {{"pm", 3}}}));
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i]->rid, i + 1);
    EXPECT_TRUE(ListInfo::fansListInfoArrayWithArray(json::array()).empty());
    EXPECT_TRUE(ListInfo::fansListInfoArrayWithArray(json()).empty());
}

TEST(VLMoreRankInfo, rowsAreFilledByKeyAndOnlyArraysGiveALists) {
    // A value that is not an array gives no list, while an empty array gives a list with no rows.
    // Callers can tell the two apart, but must test the result before using it.
    EXPECT_FALSE(VLMoreRankInfo::moreRankInfoArrayWithDic({{"uid", 1}}));
    EXPECT_FALSE(VLMoreRankInfo::moreRankInfoArrayWithDic(json("x")));
    auto empty = VLMoreRankInfo::moreRankInfoArrayWithDic(json::array());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // The 7 between the two rows is skipped, so the last row is the one with uid 9.
    auto rows = VLMoreRankInfo::moreRankInfoArrayWithDic(json::array({{{"uid", "1"},
                                                                       {"sort", 2},
                                                                       {"uname", "n"},
                                                                       {"upic", "p"},
                                                                       {"rlvel", "3"},
                                                                       {"phtotal", 4},
                                                                       {"hlevel", "5"},
                                                                       {"unknown", "x"}},
                                                                      7,
                                                                      {{"uid", 9}}}));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const auto& row = *rows->front();
    EXPECT_EQ(row.uid, 1);
    EXPECT_EQ(row.sort, 2);
    EXPECT_EQ(row.uname, "n");
    EXPECT_EQ(row.upic, "p");
    EXPECT_EQ(row.rlvel, 3);
    EXPECT_EQ(row.phtotal, 4);
    EXPECT_EQ(row.hlevel, 5);
    EXPECT_EQ(rows->back()->uid, 9);
    // Fields whose keys are missing from a row stay unset; nothing carries over from the row
    // before.
    EXPECT_FALSE(rows->back()->uname);
}
