/*
 * Drives the singer screens from a scripted song service through to the singer list, the index and
 * the song list. Each test queues its replies first, then pushes a screen and lets the run loop
 * work until the data is in. Taps go through the real table and header views, and the screen then
 * on top of the navigation stack is checked. The database manager is shared state: loaded groups
 * are read back from it, and one test fills it beforehand. Each test uses its own group id there,
 * so that a list stored by one is not taken for the answer in another.
 */
#include "SongScreensFixture.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSingerIndex.h"
#include "ui/songs/VLSingerLibraryViewController.h"
#include "ui/songs/VLSingerViewController.h"

namespace {

// A song-server catalog reply: one element per entry, an entry without a
// name given no name attribute at all.
std::string xmlList(const char* element,
                    const std::vector<std::pair<int64_t, std::optional<std::string>>>& entries) {
    std::string items;
    for (const auto& [id, name] : entries) {
        items += std::string("<") + element + " id=\"" + std::to_string(id) + "\"";
        // An empty name still writes name="", so the reply can tell an empty name from an absent
        // one. Names go in unescaped and must hold no quotes, ampersands or angle brackets.
        if (name)
            items += " name=\"" + *name + "\"";
        items += " img=\"\" desc=\"\" digest=\"0\" num=\"3\"/>";
    }
    return "RESULT=catalog\r\n<?xml version=\"1.0\" encoding=\"utf-8\"?><root>" + items + "</root>";
}

// Ids run from 40 in step with the names, so "Group 6" has id 46.
std::vector<std::pair<int64_t, std::optional<std::string>>> groups(int count) {
    std::vector<std::pair<int64_t, std::optional<std::string>>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(40 + i, "Group " + std::to_string(i));
    return out;
}

class SingerScreensTest : public SongScreensFixture {
protected:
    // The reply is used for the next request to this path, so it has to be queued before the
    // screen that asks.
    void scriptSongServer(const std::string& body) {
        service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply(200, body, "text/plain"));
    }
    // Ids run from 700 and are sent as strings: the singer at index 1 is "Hot 1" with id 701.
    void scriptHotSingers(int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(
                {{"id", std::to_string(700 + i)}, {"name", "Hot " + std::to_string(i)}, {"pic", ""}});
        service().scriptNext(
            "space", "/vl/lyrano/s.list",
            devservice::ScriptedReply(200, nlohmann::json{{"result", "ok"}, {"datalist", list}}.dump()));
    }
    // Both replies are queued before the push, so the screen's first requests find them. The wait
    // needs both arrays at their exact size, as the two replies may arrive in either order. EXPECT
    // is used because an ASSERT can't return from a function with a result.
    std::shared_ptr<VLSingerViewController> openSingers(int groupCount, int hotCount = 3) {
        scriptSongServer(xmlList("list", groups(groupCount)));
        scriptHotSingers(hotCount);
        auto screen = push(std::make_shared<VLSingerViewController>());
        EXPECT_TRUE(until([&] {
            return static_cast<int>(screen->singerListArray().size()) == groupCount &&
                   static_cast<int>(screen->hotSingerArray().size()) == hotCount;
        }));
        settle();
        return screen;
    }
    // Id and flag are set before the push, so they are in place when the screen starts to load.
    std::shared_ptr<VLSingerLibraryViewController> openIndex(int64_t rid, bool liveRoom = false) {
        auto index = std::make_shared<VLSingerLibraryViewController>();
        index->setTitle("Group");
        index->setRid(rid);
        index->setFromLiveRoomMic(liveRoom);
        return push(index);
    }
};

// The first entry gets no row. Seven groups leave six, which fill two sections of three; ten leave
// nine for all three. Six groups leave five, and then no section shows a row.
TEST_F(SingerScreensTest, groupsFillThreeSectionsFromTheSecondEntry) {
    struct Case {
        int groups;
        std::vector<long> rows;
    } cases[] = {{6, {0, 0, 0}}, {7, {3, 3, 0}}, {10, {3, 3, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        // The screen of the previous case is popped, so each case loads a fresh one.
        nav->popToRootViewControllerAnimated(false);
        auto screen = openSingers(c.groups);
        auto& table = *screen->tableView();
        for (long section = 0; section < 3; ++section)
            EXPECT_EQ(table.numberOfRowsInSection(section), c.rows[static_cast<size_t>(section)]) << section;
        // The stored list keeps the first entry too, so its size is the full group count and not
        // the number of rows.
        EXPECT_EQ(DBManagerFactory::getMyListDBManager()->getSingerTypeList().size(),
                  static_cast<size_t>(c.groups));
    }
}

TEST_F(SingerScreensTest, aGroupRowOpensItsEntryWithTheFlag) {
    auto screen = openSingers(7);
    screen->setFromLiveRoomMic(true);
    // The path is section, then row. Section 1, row 2 is entry 1 + 1 * 3 + 2 = 6, which is "Group
    // 6" with id 46.
    tapRow(*screen->tableView(), {1, 2});
    auto index = std::dynamic_pointer_cast<VLSingerLibraryViewController>(top());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->title(), "Group 6");
    EXPECT_EQ(index->rid(), 46);
    EXPECT_TRUE(index->isFromLiveRoomMic());
}

TEST_F(SingerScreensTest, theThirteenthHotSingerStartsARowTheStripCutsOff) {
    auto screen = openSingers(7, 13);
    frame();
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    // A singer's tag is the base tag plus its index from zero, so the thirteenth has offset 12.
    auto thirteenth = header->viewWithTag(VLSingerViewController::kHotSingerTag + 12);
    ASSERT_TRUE(thirteenth);
    EXPECT_DOUBLE_EQ(thirteenth->frame().origin.y, 66);
    EXPECT_DOUBLE_EQ(thirteenth->frame().origin.x, 15);
    auto strip = thirteenth->superview();
    ASSERT_TRUE(strip);
    EXPECT_DOUBLE_EQ(strip->frame().size.height, VLSingerViewController::kHotStripHeight);
    // The view still belongs to the strip, but its lower edge lies below the strip's height.
    EXPECT_GT(CGRectGetMaxY(thirteenth->frame()), strip->frame().size.height);

    // Thirteen singers use offsets 0 to 12, which makes 13 the first tag without one.
    screen->hotSingerClick(VLSingerViewController::kHotSingerTag + 13);
    settle();
    EXPECT_EQ(top(), screen) << "a tag beyond the list does nothing";
    tap(*header->viewWithTag(VLSingerViewController::kHotSingerTag + 1));
    auto list = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Hot 1");
    EXPECT_EQ(list->rtype(), VLMusicResultViewController::kArtist);
    EXPECT_EQ(list->rid(), 701);
}

// A Chinese name goes under the first pinyin letter of its first character, a Latin one under its
// capital letter. Digits, an empty name, an accented or full-width letter and bytes that are not
// valid UTF-8 all go under "#".
TEST_F(SingerScreensTest, namesAreFiledUnderTheirIndexLetters) {
    struct Case {
        std::string name;
        std::string key;
    } cases[] = {
        {"张学友", "Z"},
        {"Beyond", "B"},
        {"5566", "#"},
        {"abc", "A"},
        {"", "#"},
        {"\xF0\x9F\x8E\xA4 Star", "#"},
        {"王菲", "W"},
        {"阿杜", "A"},
        {"\xC3\x89lise", "#"},
        {"\xFF\xFE broken", "#"},
        {"ｚ", "#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLSingerIndex::getFirstPinyinChar(c.name), c.key) << c.name;

    // The controller is filled directly, without being pushed. The singers go in as Z, B, #, so
    // the expected keys also show that they are sorted, with "#" ahead of the letters.
    VLSingerLibraryViewController index;
    VLSingerLibraryViewController::SingerList singers;
    for (const char* name : {"张学友", "Beyond", "5566"}) {
        auto singer = std::make_shared<ListInfo>();
        singer->name = name;
        singers.push_back(singer);
    }
    index.updateSingerDic(singers);
    EXPECT_EQ(index.keyArray(), (std::vector<std::string>{"#", "B", "Z"}));
}

TEST_F(SingerScreensTest, aCachedGroupIsShownWithoutAskingTheService) {
    VLSingerLibraryViewController::SingerList cached;
    for (const char* name : {"Beyond", "张学友"}) {
        auto singer = std::make_shared<ListInfo>();
        singer->rid = 900;
        singer->name = name;
        cached.push_back(singer);
    }
    DBManagerFactory::getMyListDBManager()->setSingerList(cached, 55);
    // Counted after the cache is filled and before the screen opens, so a request made by the
    // screen would change the total.
    const size_t before = service().requests().all().size();
    auto index = openIndex(55);
    // Half a second gives a late request time to show up before the counts are compared.
    settle(0.5);
    EXPECT_EQ(service().requests().all().size(), before);
    EXPECT_FALSE(index->tableView()->isHidden());
    EXPECT_EQ(index->keyArray(), (std::vector<std::string>{"B", "Z"}));
}

TEST_F(SingerScreensTest, aLoadedGroupFilesNamelessSingersUnderHashAndIsStored) {
    // An empty and a missing name must both end up under "#", which is why that key holds two
    // singers while all four are stored.
    scriptSongServer(xmlList("artist", {{1, "Beyond"}, {2, ""}, {3, std::nullopt}, {4, "abc"}}));
    auto index = openIndex(56, true);
    ASSERT_TRUE(until([&] { return !index->tableView()->isHidden(); }));
    EXPECT_EQ(index->keyArray(), (std::vector<std::string>{"#", "A", "B"}));
    EXPECT_EQ(index->singerDic().at("#").size(), 2u);
    EXPECT_EQ(DBManagerFactory::getMyListDBManager()->getSingerListWithtype(56).size(), 4u);
    // Sections follow the sorted keys "#", "A", "B", so section 2 holds "Beyond".
    tapRow(*index->tableView(), {2, 0});
    auto list = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Beyond");
    EXPECT_TRUE(list->isFromLiveRoomMic());
}

TEST_F(SingerScreensTest, aFailedGroupHidesTheLoadingPageAndKeepsTheTableHidden) {
    service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply(500, "down", "text/plain"));
    auto index = openIndex(57);
    ASSERT_TRUE(until([&] { return songServerPages("subcatalog").size() == 1; }));
    // The refusal reaches the screen after the stand-in saw the request.
    EXPECT_TRUE(until([&] {
        // The loading view may not exist at all or may only be detached from its parent; either
        // counts as gone.
        const auto& loading = VLAlertView::shareAlertView().lodingImageView();
        return !(loading && loading->superview());
    })) << "the loading page is gone";
    EXPECT_TRUE(index->tableView()->isHidden());
    EXPECT_TRUE(index->keyArray().empty());
}

} // namespace
