/*
 * Checks the room's list of members and its microphone queue, with other people played by
 * ScriptedMember objects and chat messages sent through announce. A member's command goes to the
 * service, and the room's own list changes when the chat announces the result, so tests wait for
 * the list before they read it. The later tests work from the user's side, through taps, sheets
 * and alerts, and confirm each action by the commands the service has seen.
 */
#include "ChatRoomFixture.h"

#include "base/model/MySongInfo.h"
#include "devservice/content/RoadSong.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLActionSheetEx.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/SongsNeighbours.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicTableViewCell.h"
#include "ui/songs/VLMusicViewController.h"

namespace {

using Json = nlohmann::json;

class MicQueueTest : public ChatRoomFixture {
protected:
    // Queues a song under the other member's own uid and sid. It does not wait for the room to
    // hear of it, so callers follow it with queueSize.
    void queueSong(ScriptedMember& other, const std::string& rid, const std::string& songid) {
        other.command(
            ScriptedMember::urls().buildOpMicWithUID(other.uid(), other.sid(), rid, songid, "歌", 0, 1));
    }
    // Waits for the size and returns false if it is not reached in time, which is why callers wrap
    // it in an assertion.
    bool queueSize(size_t size) {
        return runUntil([&] { return screen->micInfoList().size() == size; });
    }
    // Null when nothing is open or when the top panel is an alert, so it also tells the two kinds
    // apart.
    std::shared_ptr<UIActionSheet> shownSheet() {
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
};

TEST_F(MicQueueTest, membersAreKeptOnceInFallingWeightAndArrivalOrder) {
    enterAndJoin();
    // The user is already listed, so new members are counted from here. Of the six announcements
    // below, the repeated 501 and the user's own 10001 add nothing, which leaves four.
    const size_t before = screen->memberList().size();
    for (const char* uid : {"501", "502", "501", "503", "10001"})
        announce({{"cmd", "notifyenter"}, {"id", uid}, {"nickname", uid}, {"richlevel", "1"}});
    announce({{"cmd", "notifyenter"}, {"id", "504"}, {"richlevel", "2"}});
    ASSERT_TRUE(runUntil([&] { return screen->memberList().size() == before + 4; }));
    // Gives a late duplicate time to show up before the list is compared.
    settle();
    std::vector<std::string> uids;
    for (const auto& member : screen->memberList())
        uids.emplace_back(member->uid());
    // 504 comes in last but has richlevel 2, so it stands ahead of 501, 502 and 503, which share
    // level 1 and keep the order they arrived in.
    EXPECT_EQ(uids, (std::vector<std::string>{"10001", "504", "501", "502", "503"}));
}

TEST_F(MicQueueTest, theQueueIsReplacedAsTheChatAnnouncesIt) {
    enterAndJoin();
    auto orin = member("20001");
    queueSong(*orin, "100", "7");
    ASSERT_TRUE(queueSize(1));
    auto entry = screen->micInfoList().front();
    EXPECT_EQ(entry->nickName.value_or(""), "Orin");
    EXPECT_EQ(entry->songid.value_or(""), "7");
    EXPECT_FALSE(screen->bottomBar()->focusBtn()->isHidden());
    // The bar holds the same entry object as the front of the list, not one that merely looks like
    // it.
    EXPECT_EQ(screen->bottomBar()->micOrderInfo(), entry);
    EXPECT_EQ(screen->getSelfMicOrderList(), 0);

    struct Case {
        const char* what;
        std::string miclist;
        size_t size;
        std::string songid;
        std::string nickName;
    };
    // Each announcement replaces the queue as a whole. The miclist value is JSON text inside the
    // message, so junk there leaves the message itself readable and empties the queue.
    const Case cases[] = {
        {"an entry of somebody not in the room",
         R"([{"uid":999,"nickname":"x","photo":"p","songid":"1","idx":0}])", 1, "1", ""},
        {"not JSON", "[{junk", 0, "", ""},
        {"an empty queue", "[]", 0, "", ""},
        {"this user's own entry", R"([{"uid":10001,"songid":"2","idx":0}])", 1, "2", "Lyra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        announce({{"cmd", "notifymiclist"}, {"type", "1"}, {"miclist", c.miclist}});
        // The size alone would not do: Orin's entry already makes it 1 when the first case expects
        // 1, so the song id tells the new queue from the old.
        ASSERT_TRUE(runUntil([&] {
            return screen->micInfoList().size() == c.size &&
                   (c.size == 0 || screen->micInfoList().front()->songid == c.songid);
        }));
        EXPECT_EQ(screen->bottomBar()->focusBtn()->isHidden(), c.size == 0);
        if (c.size) {
            // The name comes from the room's own members and not from the message: the stranger's
            // "x" is dropped, and the user's entry, sent without a name, still reads Lyra.
            EXPECT_EQ(screen->micInfoList().front()->nickName.value_or(""), c.nickName);
            // The queue shows the picture the room knows of its member, none of a stranger.
            const auto member = c.nickName.empty() ? nullptr : screen->findUserInfoWithUID("10001");
            EXPECT_EQ(screen->micInfoList().front()->photo.value_or(""),
                      member ? std::string(member->photo()) : std::string());
            // Makes sure the comparison of pictures is not one of two empty texts: a known member
            // has to have one. For a stranger the left side is false anyway.
            EXPECT_EQ(member && member->photo().empty(), false) << "the stand-in names the member's picture";
        }
    }
    // The last case left the user's own entry at the front. Places count from 1, and 0, seen
    // earlier, means not in the queue.
    EXPECT_EQ(screen->getSelfMicOrderList(), 1);
    EXPECT_EQ(screen->bottomBar()->focusBtn()->titleForState(UIControlStateNormal), "放麦");
}

// Both sides of the seam are real: the room's queue button opens the song
// library in microphone mode, the song is downloaded and handed back there,
// and the room queues it with the service.
TEST_F(MicQueueTest, aSongPickedInTheLibraryIsQueuedAndTheCallLeftAloneGivesTheTurnUp) {
    readySongDownloads();
    enterAndJoin();
    frame();
    touch.tap(*screen->buttonBarButtons()[2]);
    touch.wait(0.5);
    auto tab = std::dynamic_pointer_cast<VLMusicViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->isFromLiveRoomMic());
    auto library = tab->musicLibraryViewController();
    ASSERT_TRUE(library && library->isFromLiveRoomMic());
    // Stays -1 until the song turns up in the hot list, which is filled some time after the
    // library opens.
    long row = -1;
    ASSERT_TRUE(runWithClockUntil([&] {
        const auto& songs = library->hotSongArray();
        for (size_t i = 0; i < songs.size(); ++i)
            if (songs[i]->rid == content::RoadSong::kRid)
                row = static_cast<long>(i);
        return row >= 0;
    }));
    // A table hands out cells for rows in view, so the row is scrolled there first. The cell is
    // fetched anew for each use, as an earlier one may have been replaced meanwhile.
    auto songRow = [&] {
        library->tableView()->scrollToRowAtIndexPath({VLMusicLibraryViewController::kHotSongSection, row},
                                                     false);
        frame();
        return std::dynamic_pointer_cast<VLMusicTableViewCell>(library->tableView()->cellForRowAtIndexPath(
            {VLMusicLibraryViewController::kHotSongSection, row}));
    };
    ASSERT_TRUE(songRow());
    touch.tap(*songRow()->doneButton());
    ASSERT_TRUE(runWithClockUntil(
        [&] {
            auto song = MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
            return song && song->status == MySongInfo::kStatusDownloaded;
        },
        120));
    settle();
    // The same button now does something else: the first tap started the download, and with the
    // song downloaded this one hands it back and returns to the room.
    touch.tap(*songRow()->doneButton());
    ASSERT_TRUE(runWithClockUntil([&] { return nav->topViewController() == screen; }));
    ASSERT_TRUE(queueSize(1));
    EXPECT_EQ(commandsWith("opmic", "songid=" + std::to_string(content::RoadSong::kRid)), 1u);
    EXPECT_EQ(screen->micInfoList().front()->songid, std::to_string(content::RoadSong::kRid));
    // The queue's only entry is called at once.
    ASSERT_TRUE(runWithClockUntil([&] { return shownAlert() != nullptr; }));
    EXPECT_NE(shownAlert()->message().find("亲，该轮到你上麦了，请在10秒内去演唱"), std::string::npos);
    // Eleven steps of one second go past the ten seconds the alert allows, with nobody answering
    // it.
    for (int second = 0; second < 11; ++second)
        advance(1);
    // Letting the call run out sends optype=2 and no optype=1, and the entry then leaves the
    // queue.
    ASSERT_TRUE(runUntil([&] { return commandsWith("updatemicinfo", "optype=2") == 1; }));
    EXPECT_EQ(commandsWith("updatemicinfo", "optype=1"), 0u);
    ASSERT_TRUE(queueSize(0));
}

TEST_F(MicQueueTest, managingAnEntryFollowsTheRoles) {
    struct Case {
        const char* what;
        std::string sql;
        std::string rid;
        const char* tapped; // whose entry: the first is singing
        bool first;
        const char* expected; // the alert's text, "sheet", or "" for nothing
    };
    const Case cases[] = {
        {"admin on admin", "INSERT INTO live_admins VALUES (101, '10001')", "101", "20002", false, ""},
        {"owner on admin", "INSERT INTO live_admins VALUES (100, '20002')", "100", "20002", false, "sheet"},
        {"owner on the singer", "", "100", "20003", true, "确定踢下麦吗?"},
        {"member on anybody", "", "101", "20003", false, ""},
        {"own queued entry", "", "100", "10001", false, "是否放弃排麦?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stateRun(c.sql);
        enterAndJoin(c.rid);
        auto first = member("20003", c.rid);
        // 20003 is queued first and so is the one singing. When the case taps the singer, 20002
        // fills the second place; otherwise the tapped user does. The std::string makes == compare
        // the text and not two pointers.
        auto second = member(c.tapped == std::string("20003") ? "20002" : c.tapped, c.rid);
        queueSong(*first, c.rid, "1");
        queueSong(*second, c.rid, "2");
        ASSERT_TRUE(queueSize(2));
        frame();
        screen->manageMicOrder(screen->micInfoList()[c.first ? 0 : 1]);
        // Leaves time for a panel to open, without which finding none in the "nothing" cases would
        // mean little.
        settle(0.2);
        const std::string expected = c.expected;
        if (expected.empty()) {
            EXPECT_EQ(platform::AlertStack::shared().count(), 0u);
        } else if (expected == "sheet") {
            EXPECT_TRUE(shownSheet());
        } else {
            ASSERT_TRUE(shownAlert()) << expected;
            EXPECT_EQ(shownAlert()->message(), expected);
        }
        screen->destroy();
        nav->popToRootViewControllerAnimated(false);
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        // Keeps a single admin row, 20002 in room 101, and drops those the cases add. Without this
        // the user would still be an admin of 101 from the first case when the fourth expects a
        // plain member.
        stateRun(
            "DELETE FROM live_mics; DELETE FROM live_calls; DELETE FROM live_admins WHERE uid <> '20002' "
            "OR rid <> 101");
    }
}

TEST_F(MicQueueTest, eachActionOnAnEntryReachesTheService) {
    stateRun("INSERT INTO live_admins VALUES (100, '20002')");
    enterAndJoin();
    auto tao = member("20003");
    auto mira = member("20002");
    queueSong(*tao, "100", "1");
    queueSong(*mira, "100", "2");
    ASSERT_TRUE(queueSize(2));
    frame();
    // To the front, then out of the queue.
    for (long button : {0L, 1L}) {
        // Index 1 fits both rounds: the singer holds index 0, so an entry moved to the front of
        // the waiting ones is still at 1. Button 0 sends optype=1 and button 1 sends optype=2.
        screen->manageMicOrder(screen->micInfoList()[1]);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        // The sheet slides into view, so the tap waits until its buttons have come to rest.
        advance(UIActionSheet::kSlideDuration + 0.1);
        frame();
        touch.tap(*sheet->buttonAtIndex(button));
        touch.wait(0.5);
        ASSERT_TRUE(
            runUntil([&] { return commandsWith("updatemiclist", "optype=" + std::to_string(button + 1)); }));
    }
    ASSERT_TRUE(queueSize(1));
    // The singer off the microphone.
    screen->manageMicOrder(screen->micInfoList()[0]);
    tapAlertButton(1);
    ASSERT_TRUE(runUntil([&] { return commandsWith("kickmic", "tid=") == 1; }));
}

} // namespace
