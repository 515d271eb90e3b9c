/*
 * Feeds the play centre failing replies, broken media, a bad index and stray notifications, and
 * checks that it ends in a definite state, often the next work playing or a cleared bar. Replies
 * are scripted before the list opens, because the open starts the load; settleLoads then gives
 * unwanted further requests time to show before they are counted. Tests that loop over cases share
 * one fixture, so their rounds clear the recorded requests and posted states before a new list
 * opens.
 */
#include "PlayCenterFixture.h"

#include "platform/ui/UILabel.h"

#include <algorithm>
#include <chrono>

namespace {

class PlayCenterFailureTest : public PlayCenterFixture {
protected:
    // The bar shows that nothing plays: the centred text, no button.
    bool barCleared() {
        return bar()->workNameLabel()->text() == "你当前没有播放任何作品哦～" &&
               bar()->closeBtn()->isHidden();
    }
    // Lets the loads that are going to happen happen: real time for the
    // network, and the clock for the players.
    void settleLoads(double seconds = 2) {
        // The default makes 20 rounds, settleLoads(0.5) makes 5. Both clocks move in small turns,
        // so a reply that arrives can reach the player within the same call.
        for (int n = 0; n < int(seconds * 10); ++n) {
            runUntil([] { return false; }, 0.05);
            play(0.1);
        }
    }
};

// Information replies that stop a load, and where the list goes from there.
TEST_F(PlayCenterFailureTest, informationFailuresKeepOrMoveTheListAsTheirCodeSays) {
    struct Case {
        const char* name;
        std::vector<int64_t> works;
        long index;
        bool singleRepeat;
        std::function<void()> script;
        std::string plays; // "" when nothing plays afterwards
        std::vector<std::string> listAfter;
    };
    auto none = [] {};
    // A 302 takes the deleted work out of a list that has others: from 5001, 5005, 5002 at index
    // 1, list play goes on to 5002 and single repeat back to 5001. With no work before it, single
    // repeat takes the next, 5002. A list of one keeps its work and stops, and the two connection
    // cases stop with the list unchanged.
    const Case cases[] = {
        {"302 in a one-work list", {kDeletedWork}, 0, false, none, "", {"5005"}},
        {"302 in a list, list play",
         {kLrcWork, kDeletedWork, kFreeWork},
         1,
         false,
         none,
         "5002",
         {"5001", "5002"}},
        {"302 in a list, single repeat",
         {kLrcWork, kDeletedWork, kFreeWork},
         1,
         true,
         none,
         "5001",
         {"5001", "5002"}},
        {"302 first in a two-work list", {kDeletedWork, kFreeWork}, 0, false, none, "5002", {"5002"}},
        {"302 first, single repeat",
         {kDeletedWork, kFreeWork, kLrcWork},
         0,
         true,
         none,
         "5002",
         {"5002", "5001"}},
        {"a failed connection",
         {kLrcWork, kFreeWork},
         0,
         false,
         [this] { scriptApi(kBase, devservice::ScriptedReply::dropped(0, R"({"status":200,"kid":5001})")); },
         "",
         {"5001", "5002"}},
        {"no network",
         {kLrcWork, kFreeWork},
         0,
         false,
         [this] {
             // With a network, a 500 moves on to the next work, as the all-failing list below
             // shows. With the network gone, play stops after one request and both works stay
             // listed.
             scriptApi(kBase, replyWithStatus(500));
             setNetwork("none");
         },
         "",
         {"5001", "5002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service().requests().clear();
        // Must come before the script, which may set the network to none for its case.
        setNetwork("wifi");
        c.script();
        // Cleared before the open, so that the NO awaited below belongs to this case and not to
        // the last round's stop.
        playStates.states.clear();
        open(c.works, c.index);
        if (c.singleRepeat)
            playCenter()->setCycleBtnClick();
        if (c.plays.empty()) {
            ASSERT_TRUE(
                runUntil([&] { return !playStates.states.empty() && playStates.states.back() == "NO"; }));
            settleLoads(1);
            EXPECT_EQ(requestsTo(kBase).size(), 1u) << "nothing more is asked";
            EXPECT_TRUE(barCleared());
            EXPECT_EQ(status(), -1);
        } else {
            ASSERT_TRUE(waitUntilPlaying(std::stoll(c.plays)));
        }
        EXPECT_EQ(playCenter()->playList().wids(), c.listAfter);
        setNetwork("wifi");
        playCenter()->stopPlay();
    }
}

// Every work of the list failing in turn stops the list, in either mode, and
// the user can start again.
TEST_F(PlayCenterFailureTest, aListWhoseWorksAllFailIsAskedOnceForEachWork) {
    for (bool singleRepeat : {false, true}) {
        SCOPED_TRACE(singleRepeat ? "single repeat" : "list play");
        service().requests().clear();
        // Six failures for three works: a list that went round again would meet another 500 and
        // push the count past 3.
        for (int n = 0; n < 6; ++n)
            scriptApi(kBase, replyWithStatus(500));
        playStates.states.clear();
        open({kLrcWork, kFreeWork, kNoLyricWork}, 0);
        if (singleRepeat)
            playCenter()->setCycleBtnClick();
        ASSERT_TRUE(runUntil([&] { return !playStates.states.empty() && playStates.states.back() == "NO"; }));
        settleLoads(1);
        EXPECT_EQ(requestsTo(kBase).size(), 3u);
        EXPECT_TRUE(barCleared());
        service().clearScripts();
    }
}

TEST_F(PlayCenterFailureTest, aFailedDetailLeavesTheWorkWithoutAPlayerAndAsksNoMore) {
    scriptApi(kDetail, replyWithStatus(500));
    open({kLrcWork, kFreeWork}, 0);
    // Waits until the information is held and the detail asked for, so the failure falls on the
    // second request. Unlike failed information, it does not move the list: 5001 stays current
    // although 5002 follows.
    ASSERT_TRUE(runUntil([&] { return requestsTo(kDetail).size() == 1 && playCenter()->opusInfo(); }));
    settleLoads(3);
    EXPECT_FALSE(playCenter()->player());
    EXPECT_EQ(requestsTo(kDetail).size(), 1u);
    EXPECT_EQ(requestsTo(kBase).size(), 1u);
    EXPECT_EQ(currentWid(), "5001");
}

TEST_F(PlayCenterFailureTest, anIndexBeyondTheListFetchesNothing) {
    open({kLrcWork}, 3);
    settleLoads(1);
    EXPECT_TRUE(requestsTo(kBase).empty());
    EXPECT_TRUE(requestsTo(kDetail).empty());
    EXPECT_FALSE(playCenter()->isLoadingOpusInfo());
    EXPECT_NE(logText().find("play opus error"), std::string::npos);
}

// Replies and media the service should never send end in a clear state: the
// next work plays, or nothing plays and the bar says so.
TEST_F(PlayCenterFailureTest, badRepliesAndMediaEndInAClearState) {
    const std::string movie = "/works/5003.mp4";
    struct Case {
        const char* name;
        std::function<void()> script;
        std::vector<int64_t> works;
        int64_t plays; // 0: nothing plays and the bar is cleared
    };
    // Builds a script step for the movie of work 5003. The inner lambda copies the reply, a
    // parameter that is gone by the time the case runs. The path keeps the bad reply away from
    // 5002 in the same list.
    auto media = [this, movie](devservice::ScriptedReply reply) {
        return [this, movie, reply] { service().scriptNext("media", movie, reply); };
    };
    const Case cases[] = {
        {"information with a text status",
         [this] {
             scriptApi(kBase,
                       devservice::ScriptedReply(200, R"({"status":"ok","kid":"x","rid":[1],"title":7})"));
         },
         {kVideoWork},
         0},
        {"information without status",
         [this] { scriptApi(kBase, devservice::ScriptedReply(200, R"({"kid":5003})")); },
         {kVideoWork},
         0},
        {"information that is no JSON",
         [this] { scriptApi(kBase, devservice::ScriptedReply(200, "<html>", "text/html")); },
         {kVideoWork},
         0},
        {"a detail without url",
         [this] { scriptApi(kDetail, devservice::ScriptedReply(200, R"({"status":0,"gift":"many"})")); },
         {kVideoWork},
         0},
        {"media that answers 404",
         media(devservice::ScriptedReply(404, "gone", "text/plain")),
         {kVideoWork},
         0},
        {"an HTML page as media",
         media(devservice::ScriptedReply(200, "<html><body>hello</body></html>", "text/html")),
         {kVideoWork},
         0},
        {"an HTML page as media in a list",
         media(devservice::ScriptedReply(200, "<html><body>hello</body></html>", "text/html")),
         {kVideoWork, kFreeWork},
         kFreeWork},
        {"a truncated movie",
         [this, movie] {
             // The reply claims success and the right type but carries the first quarter of the
             // file, 250 bytes of 1000, so the fault shows only in the media itself.
             devservice::WorkMedia::Entry entry{5003, 1004, true, 20};
             std::string bytes = readFile(devservice::WorkMedia::filePath(service(), entry));
             service().scriptNext(
                 "media", movie,
                 devservice::ScriptedReply(200, bytes.substr(0, bytes.size() / 4), "video/mp4"));
         },
         {kVideoWork, kFreeWork},
         kFreeWork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service().requests().clear();
        c.script();
        playStates.states.clear();
        open(c.works, 0);
        if (c.plays) {
            bool next = false;
            // Up to 40 polls of 0.5 give the list 20 of playing time. Work and status are checked
            // together, because a work can be current before it plays.
            for (int n = 0; n < 40 && !next; ++n) {
                settleLoads(0.5);
                next = currentWid() == std::to_string(c.plays) && status() == 1;
            }
            EXPECT_TRUE(next) << currentWid() << " " << status();
        } else {
            bool cleared = false;
            for (int n = 0; n < 40 && !cleared; ++n) {
                settleLoads(0.5);
                // The empty check guards back(), which is undefined on an empty vector. The posted
                // NO is needed besides the status, or a load that has not started yet would pass
                // as cleared.
                cleared = status() != 1 && !playStates.states.empty() && playStates.states.back() == "NO";
            }
            EXPECT_TRUE(cleared) << (playStates.states.empty() ? "-" : playStates.states.back()) << " "
                                 << status();
            EXPECT_TRUE(barCleared());
        }
        playCenter()->stopPlay();
        // A reply the case did not use up could otherwise answer a request of the next one.
        service().clearScripts();
    }
}

// End notifications that do not come from the play centre's player change nothing.
TEST_F(PlayCenterFailureTest, foreignEndNotificationsAreIgnored) {
    open({kLrcWork, kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    // No tag, a tag as text and a tag as a number. One of them taken for a real end would move the
    // list to 5002 and raise the information requests to 2.
    const auto posts = {std::make_shared<NSUserInfo>(),
                        std::make_shared<NSUserInfo>(NSUserInfo{{"tag", std::string("1000")}}),
                        std::make_shared<NSUserInfo>(NSUserInfo{{"tag", 1000}})};
    for (const auto& info : posts)
        NSNotificationCenter::defaultCenter().postNotificationName(VLVideoPlayer::kPlayStoppedNotification,
                                                                   info);
    settleLoads(1);
    EXPECT_EQ(currentWid(), "5001");
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(requestsTo(kBase).size(), 1u);
}

// The work's media stops coming while it plays: play waits where the sound
// ran out, then the player asks the media host for the rest and play
// goes on from there to the work's end, and the list moves on as after any
// work heard through.
TEST_F(PlayCenterFailureTest, aWorkWhoseMediaStallsMidPlayGoesOnWhereItStopped) {
    const std::string media = "/works/5001.m4a";
    devservice::WorkMedia::Entry entry{kLrcWork, 1001, false, 24};
    const std::string bytes = readFile(devservice::WorkMedia::filePath(service(), entry));
    ASSERT_FALSE(bytes.empty());
    // Early in the work, so that its sound runs out long before the player gives up waiting.
    const size_t stop = bytes.size() / 10;
    // Armed before the open, so that the first request for the media already meets the stall.
    service().mediaStall().arm(media, stop);
    open({kLrcWork, kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    const double duration = playCenter()->player()->GetDuration();
    // The clock and the stepped sound device go on together; the device waits
    // for the player's sound, so a wait for the media stands on the wall clock.
    double reached = 0;
    double longestWait = 0;
    double waitedAt = -1;
    // Ends when the list leaves 5001; the cap of 60 in played time stops the loop if it never
    // does.
    for (double played = 0; played < 60 && currentWid() == "5001"; played += 0.1) {
        const auto began = std::chrono::steady_clock::now();
        const double before = reached;
        play(0.1);
        auto player = playCenter()->player();
        // The step may have moved the list to 5002 or left no player. The old place is kept then,
        // because the next work's early time would look like a jump back.
        const double now = player && currentWid() == "5001" ? player->GetCurrentTime() : reached;
        EXPECT_GE(now + 1, reached) << "never back to an earlier place of the work";
        reached = std::max(reached, now);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // A step plays only 0.1, so one that takes seconds of wall time is the wait for media. The
        // place before it is where the sound ran out.
        if (wall > longestWait) {
            longestWait = wall;
            waitedAt = before;
        }
    }
    EXPECT_GT(longestWait, 5) << "play waited for the media";
    // The stall lies at a tenth of the bytes, so play should halt near a tenth of the duration.
    // For 24 seconds that is about 2.4, and the bounds allow 1.2 to 4.8, since bytes and time need
    // not match exactly.
    EXPECT_GT(waitedAt, duration * 0.05) << "where it stopped coming";
    EXPECT_LT(waitedAt, duration * 0.2) << "where it stopped coming";
    EXPECT_GT(reached, duration - 1000) << "heard to its end";
    EXPECT_TRUE(waitUntilPlaying(kFreeWork)) << "the list moves on";
    std::vector<std::string> ranges;
    for (const auto& request : service().requests().all())
        if (request.role == "media" && request.path == media)
            ranges.push_back(request.header("Range"));
    // For a file of 400000 bytes, stop is 40000 and the header sought is bytes=40000-. A distance
    // of 1 to the end means it was the last request for this media; a missing header gives 0 and
    // fails too.
    const auto rest = std::find(ranges.begin(), ranges.end(), "bytes=" + std::to_string(stop) + "-");
    EXPECT_NE(rest, ranges.end()) << "asked for the rest from where it stopped";
    EXPECT_EQ(ranges.end() - rest, 1) << "and nothing more";
}

} // namespace
