/*
 * Drives the song library screen with scripted server replies and simulated touches, then checks
 * its rows, its requests and the screens it opens. The library asks for its lists as it appears,
 * so a test that needs particular replies scripts them before the step that asks. It then waits
 * until the arrays have filled before it reads rows or taps. What the screen stores through the
 * database managers outlives one instance, and several tests depend on or clear that stored state.
 * The closing test needs no screen and checks the banner text parser alone.
 */
#include "SongScreensFixture.h"

#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/VLPlaceholderSingScreen.h"
#include "ui/Common/Views/VLCycleImageTableViewCell.h"
#include "platform/ui/UIButton.h"
#include "support/StartedRequests.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/songs/VLLanguagesViewController.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLTypeMenuTableViewCell.h"
#include "ui/songs/VLTypeViewController.h"
#include "ui/songs/VLWListTableViewCell.h"

namespace {

using Library = VLMusicLibraryViewController;

class MusicLibraryTest : public SongScreensFixture {
protected:
    // Opens the library and waits until what it asked for as it appeared was
    // answered: each answer reloads the table, which would move the rows under a tap.
    std::shared_ptr<Library> open(bool liveRoom = false) {
        auto library = std::make_shared<Library>();
        library->setFromLiveRoomMic(liveRoom);
        StartedRequests asked([&] {
            push(library);
            frame();
        });
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. A timeout is therefore recorded as a failure here, and the library is still handed
        // back to the test.
        EXPECT_TRUE(until([&] { return asked.answered(); }));
        return library;
    }
    // Needs both the request and a non-empty array, so it suits only tests whose recommendation
    // reply holds songs. With an empty or failed reply it would wait in vain and return false.
    bool loaded(Library& library) {
        return until(
            [&] { return asked("api", "/nvl/mobile/GetRecMusic") > 0 && !library.hotSongArray().empty(); });
    }
    long rows(Library& library, long section) { return library.tableView()->numberOfRowsInSection(section); }
    // Scrolls first and runs a frame, because a table holds cells only for rows in view and a row
    // out of sight would give null. The result has the base cell type, so callers cast it and
    // assert on the cast before use.
    std::shared_ptr<UITableViewCell> cell(Library& library, long section, long row) {
        library.tableView()->scrollToRowAtIndexPath({section, row}, false);
        frame();
        return library.tableView()->cellForRowAtIndexPath({section, row});
    }
};

TEST_F(MusicLibraryTest, firstStartShowsTheLoadingHudAsksOnceForEachListAndCountsTheBoards) {
    auto library = open();
    ASSERT_TRUE(loaded(*library));
    // The two lists come from separate requests and may be answered in either order, so each gets
    // its own wait before the exact counts are compared.
    ASSERT_TRUE(until([&] { return !library->rankListArray().empty(); }));
    ASSERT_TRUE(until([&] { return countsOf(1013) == 1 && countsOf(3003) == 1; }));
    // Comparing the whole log proves that the HUD was shown once and dismissed once, in that
    // order, although two lists were loading.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"loading:正在加载推荐歌曲...", "dismiss"}));
    EXPECT_EQ(asked("api", "/nvl/mobile/GetRecMusic"), 1u);
    EXPECT_EQ(asked("api", "/nvl/mobile/GetBillBoardList"), 1u);
    EXPECT_EQ(countsOf(1007), 1u);
    // What arrived is kept for the next start.
    EXPECT_EQ(DBManagerFactory::getMyListDBManager()->getRankList().size(), library->rankListArray().size());
    EXPECT_EQ(DBManagerFactory::getSongInfoDBManager()->getSongInfoList().size(),
              library->hotSongArray().size());
}

TEST_F(MusicLibraryTest, aFailedRecommendationDismissesTheHudAndKeepsTheTable) {
    service().scriptNext("api", "/nvl/mobile/GetRecMusic", devservice::ScriptedReply(500, "down"));
    auto library = open();
    // The second HUD entry is the sign that the failure has been handled. The array cannot serve
    // as the signal, since it is empty before and after the failure.
    ASSERT_TRUE(until([&] { return hud->calls.size() == 2; }));
    EXPECT_EQ(hud->calls.back(), "dismiss");
    EXPECT_EQ(rows(*library, Library::kHotSongSection), 0);
}

TEST_F(MusicLibraryTest, sectionsFollowTheReplies) {
    // Three songs give three hot rows, while twenty give only five. Boards share a row in pairs,
    // rounded up: seven need (7 + 1) / 2 = 4 rows and two need one.
    struct Case {
        const char* name;
        int songs;
        int boards;
        long hotRows;
        long boardRows;
    } cases[] = {{"three songs, seven boards", 3, 7, 3, 4}, {"twenty songs, two boards", 20, 2, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its screen on the stack and its lists in the database. Without
        // clearing both tables, the next library could start from stored songs and boards instead
        // of this case's replies.
        nav->popToRootViewControllerAnimated(false);
        DBManagerFactory::getMyListDBManager()->clearTables();
        DBManagerFactory::getSongInfoDBManager()->clearSongInfoList();
        scriptApi("/nvl/mobile/GetRecMusic", songsJson(5001, c.songs));
        scriptApi("/nvl/mobile/GetBillBoardList", boardsJson(c.boards));
        auto library = open();
        // The waits compare with the exact scripted counts, so rows are read only after this
        // case's own replies have arrived.
        ASSERT_TRUE(until([&] { return static_cast<int>(library->hotSongArray().size()) == c.songs; }));
        ASSERT_TRUE(until([&] { return static_cast<int>(library->rankListArray().size()) == c.boards; }));
        EXPECT_EQ(rows(*library, Library::kBannerSection), 1);
        EXPECT_EQ(rows(*library, Library::kTypeMenuSection), 1);
        EXPECT_EQ(rows(*library, Library::kHotSongSection), c.hotRows);
        EXPECT_EQ(rows(*library, Library::kRankSection), c.boardRows);
    }
}

TEST_F(MusicLibraryTest, theLastBoardRowOfAnOddCountHasNoRightHalf) {
    scriptApi("/nvl/mobile/GetBillBoardList", boardsJson(7));
    auto library = open();
    ASSERT_TRUE(until([&] { return library->rankListArray().size() == 7; }));
    // Seven boards fill rows 0 to 3. Row 3 would hold the seventh and eighth, so only its left
    // half has a board.
    auto last = std::dynamic_pointer_cast<VLWListTableViewCell>(cell(*library, Library::kRankSection, 3));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->leftTitleLabel()->text(), "Board 7");
    EXPECT_TRUE(last->rightImageView()->isHidden());
    touch.tap(*last->rightImageView());
    // Gives a screen that was wrongly opened time to appear, since comparing the top screen at
    // once could pass too early.
    settle(0.5);
    EXPECT_EQ(top(), library) << "the hidden half opens nothing";

    tap(*last->leftImageView());
    auto list = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Board 7");
    // The id belongs to the seventh scripted board, so the tap passed on the board of its own half
    // and not merely a matching title.
    EXPECT_EQ(list->rid(), 107);
}

TEST_F(MusicLibraryTest, moreOpensEveryRecommendedSongWithoutARequest) {
    scriptApi("/nvl/mobile/GetRecMusic", songsJson(5001, 20));
    auto library = open();
    ASSERT_TRUE(until([&] { return library->hotSongArray().size() == 20; }));
    // Lets the table lay itself out after the reload before its header view is asked for.
    frame();
    auto header = std::dynamic_pointer_cast<VLTableViewCellHeader>(
        library->tableView()->headerViewForSection(Library::kHotSongSection));
    ASSERT_TRUE(header);
    // Taken after the library has loaded, so that the later comparison counts only what the tap
    // causes.
    const size_t before = listRequests();
    tap(*header);
    auto list = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "推荐");
    EXPECT_EQ(list->rtype(), VLMusicResultViewController::kRecommand);
    // The section itself shows five rows at most in these tests, but the list receives the whole
    // array of twenty. It is complete from the start, which is why it has no footer to pull for
    // another page.
    EXPECT_EQ(list->dataSouceArray().size(), 20u);
    EXPECT_FALSE(list->refreshFooterView());
    // A request that started late would still be counted, because the comparison waits half a
    // second first.
    settle(0.5);
    EXPECT_EQ(listRequests(), before);
}

TEST_F(MusicLibraryTest, emptyRecommendationsEmptyTheSectionWhileEmptyBoardsKeepTheOldOnes) {
    auto library = open();
    ASSERT_TRUE(loaded(*library));
    ASSERT_TRUE(until([&] { return !library->rankListArray().empty(); }));
    const size_t boards = library->rankListArray().size();
    // A count of zero makes a valid reply with no songs, which differs from a failed one: it
    // replaces the songs already shown and also empties the stored list.
    scriptApi("/nvl/mobile/GetRecMusic", songsJson(1, 0));
    library->checkDataArray();
    ASSERT_TRUE(until([&] { return library->hotSongArray().empty(); }));
    EXPECT_EQ(rows(*library, Library::kHotSongSection), 0);
    EXPECT_TRUE(DBManagerFactory::getSongInfoDBManager()->getSongInfoList().empty());

    // A second library is opened on top of the first. It begins with the boards stored by the
    // first, so the empty board reply has something it could wrongly erase.
    auto fresh = std::make_shared<Library>();
    scriptApi("/nvl/mobile/GetBillBoardList", boardsJson(0));
    push(fresh);
    // One request comes from each of the two libraries as it appears.
    ASSERT_TRUE(until([&] { return asked("api", "/nvl/mobile/GetBillBoardList") == 2; }));
    // The count shows only that the request was made. The pause gives the empty answer time to
    // reach the screen before the boards are compared.
    settle(0.5);
    EXPECT_EQ(fresh->rankListArray().size(), boards) << "the cached boards stay";
    EXPECT_EQ(DBManagerFactory::getMyListDBManager()->getRankList().size(), boards);
}

TEST_F(MusicLibraryTest, typeButtonsOpenThePickListsAndFreeSinging) {
    auto library = open();
    auto menu =
        std::dynamic_pointer_cast<VLTypeMenuTableViewCell>(cell(*library, Library::kTypeMenuSection, 0));
    ASSERT_TRUE(menu);
    // The first two buttons push onto the library's own navigation stack, so each screen is popped
    // and settled before the next tap. Button 3 instead presents a navigation controller of its
    // own, so its screen is found through presented() and not through top().
    tap(*menu->buttons()[0]);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLTypeViewController>(top()));
    nav->popViewControllerAnimated(false);
    settle();
    tap(*menu->buttons()[1]);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLanguagesViewController>(top()));
    nav->popViewControllerAnimated(false);
    settle();
    tap(*menu->buttons()[3]);
    auto sheet = std::dynamic_pointer_cast<UINavigationController>(presented());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLPlaceholderSingScreen>(sheet->topViewController()));
}

TEST_F(MusicLibraryTest, liveRoomModeHasNoBannerNoFreeSingingAndHandsTheSongToTheRoom) {
    // The song is put among my songs first and the reply then offers the same rid, so the row on
    // screen stands for a song that is already downloaded.
    downloaded(kLrcSong);
    scriptApi("/nvl/mobile/GetRecMusic", songsJson(kLrcSong, 1));
    auto library = open(true);
    ASSERT_TRUE(until([&] { return library->hotSongArray().size() == 1; }));
    EXPECT_EQ(rows(*library, Library::kBannerSection), 0);
    auto menu =
        std::dynamic_pointer_cast<VLTypeMenuTableViewCell>(cell(*library, Library::kTypeMenuSection, 0));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->lastItemBtn()->isEnabled());

    std::vector<std::shared_ptr<void>> posted;
    // The handler writes into a local vector, so the observer has to be removed before that vector
    // goes out of scope.
    NSNotificationCenter::defaultCenter().addObserver(
        this, VLMusicResultViewController::kDownloadSuccessForLiveRoomMic,
        [&](const NSNotification& note) { posted.push_back(note.object); });
    auto row = std::dynamic_pointer_cast<VLMusicTableViewCell>(cell(*library, Library::kHotSongSection, 0));
    ASSERT_TRUE(row);
    tap(*row->doneButton());
    NSNotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(posted.size(), 1u);
    // Compares pointers, so the notification must carry the very record my songs hold and not a
    // copy. The object travels as a void pointer, and the static cast is valid only while the
    // sender posts a MySongInfo.
    EXPECT_EQ(std::static_pointer_cast<MySongInfo>(posted[0]), mySongs().getMySongInfoWithRid(kLrcSong));
    EXPECT_FALSE(presented());

    // The live room flag has to travel on to the screens that the menu opens, here the language
    // list.
    tap(*menu->buttons()[1]);
    auto languages = std::dynamic_pointer_cast<BaseViewController>(top());
    ASSERT_TRUE(languages);
    EXPECT_TRUE(languages->isFromLiveRoomMic());
}

TEST_F(MusicLibraryTest, theSingButtonOfADownloadedSongPresentsTheSingScreen) {
    downloaded(kLrcSong);
    nlohmann::json reply = songsJson(kLrcSong, 1);
    // Adds a second song that is in the library's list but not among my songs. Its rid arrives as
    // text and is used as a number below.
    reply["list"].push_back({{"rid", "9999"}, {"name", "Elsewhere"}, {"artist", "Nobody"}});
    scriptApi("/nvl/mobile/GetRecMusic", reply);
    auto library = open();
    ASSERT_TRUE(until([&] { return library->hotSongArray().size() == 2; }));
    // Calls the row's callback directly with the rid that is not downloaded, which must leave
    // nothing presented before the real button is tapped.
    library->didSelectPlayButtonWithRid(9999);
    EXPECT_FALSE(presented()) << "a song not among my songs sings nothing";
    auto row = std::dynamic_pointer_cast<VLMusicTableViewCell>(cell(*library, Library::kHotSongSection, 0));
    ASSERT_TRUE(row);
    tap(*row->doneButton());
    EXPECT_TRUE(presented());
}

TEST_F(MusicLibraryTest, eachBannerActOpensItsScreen) {
    auto library = open();
    // The cell never enters the table and serves only as the sender argument. What opens depends
    // on the name and detail of the ListInfo, which tapBanner hands straight to the delegate
    // method.
    auto banner = std::make_shared<VLCycleImageTableViewCell>(UITableViewCellStyle::Default, "banner");
    auto tapBanner = [&](const std::string& detail) {
        auto info = std::make_shared<ListInfo>();
        info->name = "夏日歌会";
        info->detail = detail;
        library->cycleImageTableViewCellDelegate(*banner, info);
        settle(1);
    };

    tapBanner("act=board&para=12");
    auto board = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->title(), "夏日歌会");
    // Returns to the library so that the next act starts from a known top screen.
    nav->popToViewController(library, false);

    // The event page gets the banner's copy with the page's address as its detail.
    tapBanner("act=url&para=http://127.0.0.1:1/summer?a=1=2");
    auto page = std::dynamic_pointer_cast<VLGameListWebViewController>(top());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->gameListInfo());
    // The address itself contains equals signs, and only the first one after the key separates key
    // from value, so the rest must survive unchanged.
    EXPECT_EQ(page->gameListInfo()->detail, "http://127.0.0.1:1/summer?a=1=2");
    EXPECT_EQ(page->gameListInfo()->name, "夏日歌会");
    nav->popToViewController(library, false);

    tapBanner("act=play&para=5");
    // The play act is seen in the recorded calls of the play center, with the para handed over as
    // a list of rid strings.
    ASSERT_EQ(playCenter->played.size(), 1u);
    EXPECT_EQ(playCenter->played[0].first, std::vector<std::string>{"5"});

    // An unknown act and an empty detail open nothing.
    for (const char* detail : {"act=dance&para=1", ""}) {
        tapBanner(detail);
        EXPECT_EQ(top(), library) << detail;
    }
    // Still the single call from the play act, so neither of the two details above started
    // playback.
    EXPECT_EQ(playCenter->played.size(), 1u);
}

TEST(MusicLibraryBannerTest, parsesActionTextsAsSent) {
    using Fields = std::map<std::string, std::string>;
    // A piece without an equals sign or with an empty key is dropped, so "act&=7&para=1" leaves
    // only para. For a repeated key the last value wins: act=play then act=board gives board. Keys
    // keep their case, so Act is a separate entry. Percent escapes are not decoded, and an empty
    // value is kept.
    struct Case {
        std::string text;
        Fields fields;
    } cases[] = {
        {"act=board&para=12", {{"act", "board"}, {"para", "12"}}},
        {"", {}},
        {"act&=7&para=1", {{"para", "1"}}},
        {"act=url&para=http://x.test/a?b=c=d", {{"act", "url"}, {"para", "http://x.test/a?b=c=d"}}},
        {"act=play&act=board&Act=url", {{"act", "board"}, {"Act", "url"}}},
        {"para=%E4%BD%A0&empty=", {{"para", "%E4%BD%A0"}, {"empty", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLMusicLibraryViewController::parseUrlToDictionary(c.text), c.fields) << c.text;
}

} // namespace
