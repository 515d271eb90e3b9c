#include "MusicStandInFixture.h"

#include "devservice/server/RouteStore.h"
#include "devservice/server/SongCatalog.h"

using devservice::ScriptedReply;

namespace {

class VLHTTPMusicModelTest : public MusicStandInFixture {
protected:
    using Lists = std::vector<std::shared_ptr<ListInfo>>;
    using Songs = std::vector<std::shared_ptr<SongInfo>>;

    // The caller wraps the model's call in a lambda that receives both callbacks, since the calls
    // differ in their other arguments. A failure returns an empty list, just as an empty answer
    // does, so callers compare with the ids or the size they expect.
    Lists lists(const std::function<void(VLHTTPMusicModel::ListSuccess, VLHTTPBaseModel::Failure)>& fetch) {
        bool done = false;
        Lists result;
        fetch([&](const Lists& list) { result = list, done = true; },
              [&](const NSErrorPtr&) { done = true; });
        // The callbacks write to locals, so one of them must have run before this returns. An
        // ASSERT that fails inside await() leaves only await(), and the result so far is still
        // returned.
        await(done);
        return result;
    }

    // Pass error to tell a failure from an empty answer: it stays untouched when the call
    // succeeds.
    Songs songs(const std::function<void(VLHTTPMusicModel::SongsSuccess, VLHTTPBaseModel::Failure)>& fetch,
                NSErrorPtr* error = nullptr) {
        bool done = false;
        Songs result;
        fetch([&](const Songs& list) { result = list, done = true; },
              [&](const NSErrorPtr& failed) {
                  // The failure callback may bring a null error. It becomes code -1, so the caller
                  // can still see that the failure callback ran.
                  if (error)
                      *error = failed ? failed : NSError::make("no error", -1);
                  done = true;
              });
        await(done);
        return result;
    }

    // Keeps the order of the list, so comparing ids checks the order too.
    static std::vector<int64_t> ids(const Lists& list) {
        std::vector<int64_t> result;
        for (const auto& entry : list)
            result.push_back(entry->rid);
        return result;
    }
    static std::vector<int64_t> ids(const Songs& list) {
        std::vector<int64_t> result;
        for (const auto& song : list)
            result.push_back(song->rid);
        return result;
    }
};

using Ids = std::vector<int64_t>;

TEST_F(VLHTTPMusicModelTest, listsArriveAsListEntries) {
    using namespace std::placeholders;
    auto boards = lists([&](auto s, auto f) { music().fetchRankList(s, f); });
    EXPECT_EQ(ids(boards), (Ids{1, 2}));
    EXPECT_EQ(boards[1]->name, "Hot Songs");
    EXPECT_EQ(ids(lists([&](auto s, auto f) { music().fetchListInfo(2, s, f); })), (Ids{1, 2}));
    auto types = lists([&](auto s, auto f) { music().fetchSingerTypeList(s, f); });
    EXPECT_EQ(ids(types), (Ids{31, 32, 33}));
    EXPECT_EQ(types[0]->name, "女歌手");
    EXPECT_EQ(ids(lists([&](auto s, auto f) { music().fetchTypeList(s, f); })), (Ids{41, 42}));
    EXPECT_EQ(ids(lists([&](auto s, auto f) { music().fetchSingerListWithid(33, s, f); })), (Ids{903}));
    auto hot = lists([&](auto s, auto f) { music().fetchHomeHotSingerList(s, f); });
    ASSERT_EQ(ids(hot), (Ids{901, 902, 903}));
    // The base fixture installs the builder of these addresses. The address is the folder, the
    // artist's id and .jpg, so artist 901 gives 901.jpg.
    EXPECT_EQ(hot[0]->imageUrl, VLMusicUrlUtil::hotArtistPictureFolder() + "901.jpg");
    // The flag chooses between two different lists: true gives three entries here and false two.
    EXPECT_EQ(lists([&](auto s, auto f) { music().fetchImageListWithHome(true, s, f); }).size(), 3u);
    auto banners = lists([&](auto s, auto f) { music().fetchImageListWithHome(false, s, f); });
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0]->detail, "lyrano://play?id=50001");
}

TEST_F(VLHTTPMusicModelTest, songListsArriveAsSongs) {
    EXPECT_EQ(ids(songs([&](auto s, auto f) { music().fetchHotSongList(s, f); })),
              (Ids{1007, 1001, 1002, 1003, 1004}));
    auto board = songs([&](auto s, auto f) { music().fetchRankListWithid(1, 0, s, f); });
    ASSERT_EQ(ids(board), (Ids{1001, 1002, 1005}));
    EXPECT_EQ(board[0]->name, "Moon Over Harbor");
    EXPECT_EQ(board[0]->artist, "Lin Ya");
    EXPECT_EQ(board[0]->duration, 212);
    EXPECT_EQ(ids(songs([&](auto s, auto f) { music().fetchTypeListWithid(42, 0, s, f); })),
              (Ids{1003, 1004, 1006}));
    // The three songs already fitted in the answer for 0, so the same list asked for with 1 comes
    // back empty.
    EXPECT_EQ(ids(songs([&](auto s, auto f) { music().fetchTypeListWithid(42, 1, s, f); })), Ids{});
    EXPECT_EQ(ids(songs([&](auto s, auto f) { music().fetchArtistSongListWithID(901, 0, s, f); })),
              (Ids{1001, 1003}));
    EXPECT_EQ(ids(songs([&](auto s, auto f) { music().fetchLanguageWithTitle("国语", 0, s, f); })),
              (Ids{1001, 1003, 1004}))
        << "a song with a signature of 0 is dropped";
}

// A song is kept only if all four signatures are above 0, as numbers or as numeric text. Song 2
// has a 0, 3 lacks one, 5 has -1 and 6 has the text x, so 1 and 4 remain. The entry that is no
// object is passed over without spoiling the rest.
TEST_F(VLHTTPMusicModelTest, languageListsKeepOnlySongsWithEverySignature) {
    auto reply = nlohmann::json::parse(R"({"result":"ok","datalist":[
        {"rid":"1","acmpsig1":1,"acmpsig2":1,"acmporisig1":1,"acmporisig2":1},
        {"rid":"2","acmpsig1":1,"acmpsig2":1,"acmporisig1":1,"acmporisig2":0},
        {"rid":"3","acmpsig1":1,"acmpsig2":1,"acmporisig1":1},
        {"rid":"4","acmpsig1":"5","acmpsig2":"5","acmporisig1":"5","acmporisig2":"5"},
        {"rid":"5","acmpsig1":-1,"acmpsig2":1,"acmporisig1":1,"acmporisig2":1},
        {"rid":"6","acmpsig1":"x","acmpsig2":1,"acmporisig1":1,"acmporisig2":1},
        "not an entry"]})");
    auto accepted = VLHTTPMusicModel::acceptedSongs(reply, "datalist");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(ids(*accepted), (Ids{1, 4}));
    // An ok reply without the list gives an empty result, while a reply without a result field
    // gives none at all, even with its list present.
    EXPECT_EQ(VLHTTPMusicModel::acceptedSongs({{"result", "ok"}}, "datalist")->size(), 0u);
    EXPECT_FALSE(VLHTTPMusicModel::acceptedSongs({{"datalist", nlohmann::json::array()}}, "datalist"));

    service().scriptNext("space", "/vl/lyrano/s.list",
                         ScriptedReply(200, R"({"result":"fail","datalist":[]})"));
    NSErrorPtr error;
    // A result other than ok ends in the failure callback, with that text as the domain and code
    // 123.
    auto none = songs([&](auto s, auto f) { music().fetchLanguageWithTitle("国语", 0, s, f); }, &error);
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "fail");
    EXPECT_EQ(error->code, 123);
}

TEST_F(VLHTTPMusicModelTest, brokenXmlListsEndInAFailure) {
    struct Case {
        const char* what;
        const char* reply;
        // False means the failure comes with a null error, which songs() turns into code -1.
        bool hasError;
    };
    // The text up to the first line end is dropped before the rest is read as XML. In the first
    // case <root> goes with it and </root> is left without a partner; in the second nothing
    // remains to read; in the third <br> is never closed.
    const Case cases[] = {
        {"header line swallowing the root", "RESULT=x<root>\r\n<music rid=\"5\"/></root>", true},
        {"nothing after the header line", "RESULT=x\r\n", false},
        {"html in place of xml", "HTTP 502\r\n<html><body>Bad gateway<br></body></html>", true},
    };
    for (const auto& c : cases) {
        service().scriptNext("song_server", "/melno.s", ScriptedReply(200, c.reply, "text/plain"));
        NSErrorPtr error;
        auto none = songs([&](auto s, auto f) { music().fetchRankListWithid(1, 0, s, f); }, &error);
        EXPECT_TRUE(none.empty()) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code != -1, c.hasError) << c.what;
    }
}

// A record counts only if its MUSICRID is MUSIC_ followed by an identifier: MUSIC_77 gives 77,
// while a bare 77 and a bare MUSIC_ give no song.
TEST_F(VLHTTPMusicModelTest, searchKeepsMusicMarkedIdentifiersOnly) {
    struct Case {
        const char* what;
        std::string reply;
        Ids ids;
    };
    // Blank lines part the records. A text without a blank line is still read as a record, so
    // MUSIC_5 is found with no header before it.
    const Case cases[] = {
        {"header then records",
         "HIT=2\r\n\r\nMUSICRID=MUSIC_77\r\nSONGNAME=a\r\n\r\nMUSICRID=77\r\nSONGNAME=b\r\n\r\n",
         {77}},
        {"no blank line at all", "MUSICRID=MUSIC_5\r\nSONGNAME=a", {5}},
        {"header only", "HIT=0\r\n\r\n", {}},
        {"record without identifier", "H=1\r\n\r\nSONGNAME=x\r\n\r\nMUSICRID=MUSIC_\r\n\r\n", {}},
        {"empty", "", {}},
        {"value holding =", "H\r\n\r\nMUSICRID=MUSIC_9\r\nSONGNAME=a=b\r\n\r\n", {9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(VLHTTPMusicModel::searchSongs(c.reply)), c.ids) << c.what;
    // Only the first = parts name and value, so SONGNAME=a=b gives a=b. The last record needs no
    // blank line after it.
    EXPECT_EQ(VLHTTPMusicModel::searchSongs("H\r\n\r\nMUSICRID=MUSIC_9\r\nSONGNAME=a=b")[0]->name, "a=b");

    auto found = songs([&](auto s, auto f) { music().fetchSearchSongList("lin ya", 0, s, f); });
    ASSERT_EQ(ids(found), (Ids{1001, 1003}));
    EXPECT_EQ(found[1]->name, "Five Minute Road");
    bool done = false;
    std::vector<std::map<std::string, std::string>> tips;
    // This call delivers maps of field names to texts, not songs, so songs() cannot be used and
    // the wait is written out.
    music().fetchSearchTipList(
        "river", [&](const auto& records) { tips = records, done = true; },
        [&](const auto&) { done = true; });
    await(done);
    // An ASSERT, since tips[0] below is not valid on an empty list.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]["RELWORD"], "River Light");
}

// Asks for the address of song 1004 both ways and downloads what it names, so the announced
// filesize is held against the bytes really served.
TEST_F(VLHTTPMusicModelTest, songAddressesLeadToTheFilesTheyAnnounce) {
    for (bool accompaniment : {true, false}) {
        bool done = false;
        std::map<std::string, std::string> entries;
        music().fetchSongUrlWithid(
            1004, accompaniment, [&](const auto& e) { entries = e, done = true; },
            [&](const auto&) { done = true; });
        await(done);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries["haskdatx"], "1");
        std::string body;
        // The flag is used again and must go back to false, or the next await would be met before
        // the download has finished.
        done = false;
        VLHTTPManager::defaultManager().GetRequestDownloadFile(
            entries["url"], "", {}, [&](const std::string& bytes) { body = bytes, done = true; },
            [&](const auto&) { done = true; });
        await(done);
        EXPECT_EQ(std::to_string(body.size()), entries["filesize"]);
        // A failed download leaves the body empty; this keeps an announced size of 0 from passing
        // as a match.
        EXPECT_GT(body.size(), 1000u);
        // The catalog numbers the accompaniment 1 and the other recording 2. The last six
        // characters of the path show which one was meant.
        std::string path = devservice::SongCatalog(service()).mediaPath(1004, accompaniment ? 1 : 2);
        EXPECT_EQ(path.substr(path.size() - 6), accompaniment ? "_1.mp3" : "_2.mp3");
    }
}

TEST_F(VLHTTPMusicModelTest, scoreShareAndTopWorksAndPositions) {
    bool done = false;
    std::optional<nlohmann::json> share;
    music().fetchDefeatPoint(
        1001, 80, [&](const auto& reply) { share = reply, done = true; }, [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(share);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*share, "total"), 4);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*share, "lower"), 2);
    // Read before the next call, while this request is still the latest. The uid and sid come from
    // the login that the fixture set up.
    EXPECT_NE(seen().back().query().find("&uid=10001&sid="), std::string::npos);

    // A reply with status 200 that has total but no lower is still a failure, with code 123.
    service().scriptNext("user_percent", "/zuk/mobile/UserPercent", ScriptedReply(200, R"({"total":3})"));
    NSErrorPtr error;
    done = false;
    music().fetchDefeatPoint(
        1001, 80, [&](const auto&) { done = true; }, [&](const NSErrorPtr& e) { error = e, done = true; });
    await(done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 123);

    done = false;
    std::optional<nlohmann::json> works;
    music().fetchOpusWithSongID(
        1001, [&](const auto& reply) { works = reply, done = true; }, [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(works);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*works, "sum"), 1);
    EXPECT_EQ(VLHTTPBaseModel::arrayOf(*works, "list").size(), 1u);

    music().uploadOpusLocation(31.2304, 121.4737, "70001");
    music().uploadOpusLocation(0, 0.00001, "70002");
    // uploadOpusLocation takes no callbacks, so the log shows when both uploads are through. The
    // second search starts one character after the first hit, so that one message is not counted
    // twice.
    ASSERT_TRUE(runUntil([&] {
        std::string log = logText();
        size_t first = log.find("上传作品位置成功！！");
        return first != std::string::npos && log.find("上传作品位置成功！！", first + 1) != std::string::npos;
    }));
    // Positions are stored with six decimals, so 31.2304 becomes 31.230400. The position next to
    // 0, 0 is stored as two empty texts. That is not rounding, since 0.00001 would still read
    // 0.000010.
    auto rows = devservice::RouteStore(service().state(), "")
                    .query("SELECT wid, lat, lon FROM work_positions ORDER BY wid");
    EXPECT_EQ(rows, (std::vector<devservice::RouteStore::Row>{{"70001", "31.230400", "121.473700"},
                                                              {"70002", "", ""}}));
}

} // namespace
