/*
 * Exercises the download manager against a scripted service and checks what each call leaves
 * behind: posted notices, the status stored for a song, the queue and the random task array, tips
 * and alerts. The manager, the databases and the alerts are shared by the whole process, so the
 * table-driven tests call freshCase before each entry to undo the previous one. A NoticeLog has to
 * exist before the call whose notices it should hold. Assertions placed directly after a call
 * cover what happens synchronously, while anything that depends on a transfer is awaited with
 * runUntil.
 */
#include "SongDownloadFixture.h"

#include "ui/songs/VLDownloadTask.h"

#include <chrono>
#include <filesystem>
#include <thread>

using devservice::ScriptedReply;

namespace {

using Names = std::vector<std::string>;

const std::string kStart = DownloadRequestManager::kAccompanySongStart;
const std::string kSuccess = DownloadRequestManager::kAccompanySongSuccess;
const std::string kFailed = DownloadRequestManager::kAccompanySongFailed;
const std::string kOrSuccess = DownloadRequestManager::kOriginalSongSuccess;
const std::string kOrFailed = DownloadRequestManager::kOriginalSongFailed;
const std::string kClearSing = DownloadRequestManager::kClearSingClick;

class DownloadRequestManagerTest : public SongDownloadFixture {
protected:
    // The state every case starts from, as SetUp leaves it.
    void freshCase() {
        // The manager is reset before its data is touched, and the table is emptied before the
        // song list is reloaded; reloading first could bring back the previous case's rows.
        downloads().resetForTesting();
        DBManagerFactory::getMySongDBManager()->clearMySongTable();
        mySongs().reloadForTesting();
        // The flag records that the mobile-data warning has been shown. Clearing it makes the
        // warning due again, which the cellular cases depend on.
        DBManagerFactory::getConfigDBManager()->setShowDownMusicTip(false);
        setNetwork("wifi");
        // Well above the 20 MiB limit probed below, so free space does not refuse a download
        // unless a case lowers it.
        setFreeMebibytes(100);
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        service().requests().clear();
        removeFolder(VLFileManager::getPathWithType(6));
        removeFolder(VLFileManager::getPathWithType(7));
    }
    // The last case's cancelled transfer may still be taking its part file away.
    static void removeFolder(const std::string& path) {
        std::error_code error;
        // The comma expression runs remove_all and then tests the error, so the loop stops at the
        // first attempt that succeeds. A folder that does not exist is no error and ends it at
        // once. After 100 failed tries, about a second of sleeping, it gives up silently.
        for (int tries = 0; tries < 100 && (std::filesystem::remove_all(path, error), error); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Gives -1 for a song the list does not hold, instead of dereferencing null.
    static int32_t statusOf(int64_t rid) {
        auto song = mySongs().getMySongInfoWithRid(rid);
        return song ? song->status : -1;
    }
    // An index past the end gives null rather than undefined behaviour. Callers that dereference
    // the result at once count on the queue being long enough.
    static std::shared_ptr<VLDownloadTask> queued(size_t index) {
        const auto& queue = downloads().downloadTaskQueue();
        return index < queue.size() ? queue[index] : nullptr;
    }
    static std::vector<int64_t> ridsOf(const std::vector<std::shared_ptr<VLDownloadTask>>& tasks) {
        std::vector<int64_t> rids;
        for (const auto& task : tasks)
            rids.push_back(task->mySongInfo()->rid);
        return rids;
    }
    // The names of the notices of one song.
    static Names namesFor(const NoticeLog& log, int64_t rid) {
        // Notices with "Progress" anywhere in their name are skipped, so an expected list needs
        // only the start and the outcomes, however many progress notices a transfer posts.
        Names names;
        for (const auto& notice : log.notices)
            if (notice.rid == rid && notice.name.find("Progress") == std::string::npos)
                names.push_back(notice.name);
        return names;
    }
    // A notice that never came gives the log's size, one past the last index. That compares
    // greater than every real position, so an order check alone can pass for a missing notice;
    // pair it with a check that the notice is there, as namesFor gives.
    static size_t positionOf(const NoticeLog& log, const std::string& name, int64_t rid) {
        for (size_t i = 0; i < log.notices.size(); ++i)
            if (log.notices[i].name == name && log.notices[i].rid == rid)
                return i;
        return log.notices.size();
    }
};

TEST_F(DownloadRequestManagerTest, everyQueueEdgeCase) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"A then B on Wi-Fi: B waits for A's accompaniment, then starts while A fetches its original",
         [&] {
             // A's accompaniment has to be still under way while the checks on B's waiting state
             // run.
             trickleAccompaniment(kLrcSong);
             NoticeLog log;
             downloads().createOneDownloadTask(songOf(kLrcSong));
             downloads().createOneDownloadTask(songOf(kLrcxSong));
             EXPECT_EQ(log.names(), Names{kStart});
             // The task and the stored song each carry a state of their own, so both are checked
             // for B.
             EXPECT_EQ(queued(1)->state(), VLDownloadTask::kStateWaiting);
             EXPECT_EQ(statusOf(kLrcxSong), MySongInfo::kStatusWaiting);
             EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusDownloading);
             ASSERT_TRUE(runUntil([&] { return log.has(kSuccess.c_str(), kLrcSong); }));
             // The +1 demands that B's start directly follows A's success: with A's success at
             // index i, B's start must be at i + 1 with no other notice between them.
             EXPECT_EQ(positionOf(log, kStart, kLrcxSong), positionOf(log, kSuccess, kLrcSong) + 1);
             ASSERT_TRUE(runUntil([&] { return downloads().downloadTaskQueue().empty(); }));
             // A's original finishes only after B has started, which shows that the queue does not
             // wait for originals. The namesFor checks below prove that both notices really came.
             EXPECT_GT(positionOf(log, kOrSuccess, kLrcSong), positionOf(log, kStart, kLrcxSong));
             EXPECT_EQ(namesFor(log, kLrcSong), (Names{kStart, kSuccess, kOrSuccess}));
             EXPECT_EQ(namesFor(log, kLrcxSong), (Names{kStart, kSuccess, kOrSuccess}));
             EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusDownloaded);
             EXPECT_EQ(statusOf(kLrcxSong), MySongInfo::kStatusDownloaded);
         }},
        {"20 MiB free passes, 19 refuses",
         [&] {
             // The limit is inclusive, so the two values sit on either side of it: 20 starts and
             // 19 is refused.
             for (uint64_t free : {20u, 19u}) {
                 SCOPED_TRACE(free);
                 // The table loop resets only once per entry, so the second value needs its own
                 // reset; otherwise the song from the first pass would still be queued.
                 freshCase();
                 setFreeMebibytes(free);
                 const bool passes = free == 20;
                 if (passes)
                     stallAccompaniment(kLrcSong);
                 NoticeLog log;
                 downloads().createOneDownloadTask(songOf(kLrcSong));
                 EXPECT_EQ(log.names(), Names{passes ? kStart : kFailed});
                 EXPECT_EQ(tips(), passes ? Names{} : Names{DownloadRequestManager::kNoSpaceTip});
                 // The refused song stays in the queue: its stored status becomes Paused while its
                 // task remains Waiting.
                 EXPECT_EQ(statusOf(kLrcSong),
                           passes ? MySongInfo::kStatusDownloading : MySongInfo::kStatusPaused);
                 EXPECT_EQ(queued(0)->state(),
                           passes ? VLDownloadTask::kStateDownloading : VLDownloadTask::kStateWaiting);
                 if (passes) {
                     // freshCase clears the recorded requests but not the scripted replies, so
                     // this waits until the stalled accompaniment has been asked for before the
                     // next case begins. Other cases that stall a song end the same way.
                     ASSERT_TRUE(runUntil([&] { return accompanimentAsked(kLrcSong); }));
                 }
             }
         }},
        {"the mobile-data warning shows once per installation, also after a restart",
         [&] {
             setNetwork("cellular");
             stallAccompaniment(kLrcSong);
             NoticeLog log;
             downloads().createOneDownloadTask(songOf(kLrcSong));
             ASSERT_TRUE(shownAlert());
             EXPECT_EQ(shownAlert()->message(), DownloadRequestManager::kCellularWarning);
             EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "继续");
             // The flag is set as soon as the warning appears, before any answer, and the start
             // notice comes only once the user chooses to go on.
             EXPECT_TRUE(DBManagerFactory::getConfigDBManager()->isShowDownMusicTip());
             EXPECT_TRUE(log.names().empty());
             tapAlertButton("继续");
             EXPECT_EQ(log.names(), Names{kStart});
             ASSERT_TRUE(runUntil([&] { return accompanimentAsked(kLrcSong); }));
             // Without this the next song would wait behind the first one and post no start.
             downloads().cancelDownloadTask(*songOf(kLrcSong));

             downloads().createOneDownloadTask(songOf(kLrcxSong));
             EXPECT_FALSE(shownAlert());
             EXPECT_EQ(namesFor(log, kLrcxSong), Names{kStart});
             downloads().cancelDownloadTask(*songOf(kLrcxSong));

             // A second manager plays the part of the restarted app: it has no memory of the first
             // one's warning, so only the stored flag can keep the alert away.
             auto restarted = std::make_shared<DownloadRequestManager>();
             EXPECT_TRUE(restarted->downLoadSong(songOf(kOtherLrcSong)));
             EXPECT_FALSE(shownAlert());
             EXPECT_EQ(namesFor(log, kOtherLrcSong), Names{kStart});
             // freshCase resets only the shared manager, so this local one has to drop its running
             // task itself.
             restarted->resetForTesting();
         }},
        {"free singing on the warning posts its notice, then Failed, and changes no status",
         [&] {
             setNetwork("cellular");
             NoticeLog log;
             EXPECT_TRUE(downloads().downLoadSong(songOf(kLrcSong)));
             tapAlertButton("去清唱");
             // Two notices come from one tap, and their order matters: the free-singing notice
             // first, then Failed for the song that will not be fetched.
             EXPECT_EQ(log.names(), (Names{kClearSing, kFailed}));
             EXPECT_EQ(log.notices.back().rid, kLrcSong);
             EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusWaiting);
             // A request that should not happen cannot be awaited, so the case allows half a
             // second for one to turn up.
             touch.wait(0.5);
             EXPECT_FALSE(addressAsked(kLrcSong));
         }},
        {"downLoadSong of a queued song takes it out of the queue and starts it",
         [&] {
             stallAccompaniment(kLrcSong);
             stallAccompaniment(kLrcxSong);
             NoticeLog log;
             downloads().createOneDownloadTask(songOf(kLrcSong));
             downloads().createOneDownloadTask(songOf(kLrcxSong));
             // A direct start does not wait its turn: the song moves from the queue to the random
             // array and starts while the first song is still downloading.
             EXPECT_TRUE(downloads().downLoadSong(songOf(kLrcxSong)));
             EXPECT_EQ(ridsOf(downloads().downloadTaskQueue()), std::vector<int64_t>{kLrcSong});
             EXPECT_EQ(ridsOf(downloads().randomTaskArray()), std::vector<int64_t>{kLrcxSong});
             EXPECT_EQ(namesFor(log, kLrcxSong), Names{kStart});
             ASSERT_TRUE(
                 runUntil([&] { return accompanimentAsked(kLrcSong) && accompanimentAsked(kLrcxSong); }));
         }},
        {"downloadOrSong of a song in either array starts nothing",
         [&] {
             stallAccompaniment(kLrcSong);
             stallAccompaniment(kLrcxSong);
             downloads().createOneDownloadTask(songOf(kLrcSong));
             // This puts one song in the queue and the other in the random array, so the two calls
             // below meet both places where a task may already be.
             EXPECT_TRUE(downloads().downLoadSong(songOf(kLrcxSong)));
             EXPECT_TRUE(downloads().downloadOrSong(songOf(kLrcSong)));
             EXPECT_TRUE(downloads().downloadOrSong(songOf(kLrcxSong)));
             EXPECT_EQ(downloads().downloadTaskQueue().size(), 1u);
             EXPECT_EQ(downloads().randomTaskArray().size(), 1u);
             ASSERT_TRUE(
                 runUntil([&] { return accompanimentAsked(kLrcSong) && accompanimentAsked(kLrcxSong); }));
             // "url ori" is how the request list shows a request for an original's address.
             // Waiting for both accompaniments first makes sure the list is not empty when it is
             // searched.
             for (const auto& asked : songRequests())
                 EXPECT_NE(asked, "url ori");
         }},
        {"cancelling the downloading queued song starts the next",
         [&] {
             stallAccompaniment(kLrcSong);
             stallAccompaniment(kLrcxSong);
             NoticeLog log;
             downloads().createOneDownloadTask(songOf(kLrcSong));
             downloads().createOneDownloadTask(songOf(kLrcxSong));
             // The first song must really be transferring when it is cancelled, not merely marked
             // as started.
             ASSERT_TRUE(runUntil([&] { return accompanimentAsked(kLrcSong); }));
             downloads().cancelDownloadTask(*songOf(kLrcSong));
             EXPECT_EQ(ridsOf(downloads().downloadTaskQueue()), std::vector<int64_t>{kLrcxSong});
             EXPECT_EQ(queued(0)->state(), VLDownloadTask::kStateDownloading);
             // Exactly two starts, the second for the next song: cancelling posts no notice of its
             // own.
             EXPECT_EQ(log.names(), (Names{kStart, kStart}));
             EXPECT_EQ(log.notices.back().rid, kLrcxSong);
             ASSERT_TRUE(runUntil([&] { return accompanimentAsked(kLrcxSong); }));
         }},
        {"nothing is posted when the last queued song finishes its accompaniment",
         [&] {
             NoticeLog log;
             downloads().createOneDownloadTask(songOf(kLrcSong));
             ASSERT_TRUE(runUntil([&] { return downloads().downloadTaskQueue().empty(); }));
             // The exact list is the check. A manager that announced a next song although none is
             // waiting would add an entry after kSuccess.
             EXPECT_EQ(log.names(), (Names{kStart, kSuccess, kOrSuccess}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        c.run();
    }
}

TEST_F(DownloadRequestManagerTest, aRefusedOrDeclinedDirectStartLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::string network;
        const char* answer; // on the mobile-data warning, or none
        // What downLoadSong itself returns. It is true once the warning is up, whatever the user
        // answers later, and false when the missing network refuses the song on the spot.
        bool answersYes;
        Names tips;
    };
    const Case cases[] = {
        {"no network", "none", nullptr, false, {DownloadRequestManager::kNoNetworkTip}},
        {"cancel on the warning", "cellular", "取消", true, {}},
        {"free singing on the warning", "cellular", "去清唱", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        setNetwork(c.network);
        NoticeLog log;
        EXPECT_EQ(downloads().downLoadSong(songOf(kLrcSong)), c.answersYes);
        if (c.answer)
            tapAlertButton(c.answer);
        EXPECT_EQ(tips(), c.tips);
        // Only the last notice is compared, because free singing posts its own notice before
        // Failed.
        EXPECT_EQ(log.names().back(), kFailed);
        EXPECT_TRUE(downloads().randomTaskArray().empty());

        // The same song is started again on Wi-Fi. A task left over from the refused attempt could
        // block this start or hide it.
        setNetwork("wifi");
        EXPECT_TRUE(downloads().downLoadSong(songOf(kLrcSong)));
        EXPECT_EQ(log.names().back(), kStart);
        EXPECT_TRUE(runUntil([&] { return addressAsked(kLrcSong); }));
    }
}

TEST_F(DownloadRequestManagerTest, theWarningWaitsUntilNoOtherChoiceIsOpen) {
    setNetwork("cellular");
    std::vector<long> otherAnswers;
    // Another question takes the alert first, so the warning has nowhere to appear.
    ASSERT_TRUE(VLAlertView::shareAlertView().showChoiceAlert(
        "另一个问题", [&](long index) { otherAnswers.push_back(index); }));
    NoticeLog log;
    // The song is refused as if it had failed, with Failed posted and the status Paused, but
    // without a tip, since the open question is still on screen.
    EXPECT_FALSE(downloads().downLoadSong(songOf(kLrcSong)));
    EXPECT_EQ(shownAlert()->message(), "另一个问题");
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(log.names(), Names{kFailed});
    EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusPaused);
    EXPECT_TRUE(downloads().randomTaskArray().empty());
    // The flag must stay clear when the warning could not be shown; if it were set here, the user
    // would never see the warning.
    EXPECT_FALSE(DBManagerFactory::getConfigDBManager()->isShowDownMusicTip());

    tapAlertButton("取消");
    // The other question still gets its answer, index 0 for its cancel button, so the refused
    // warning did not replace its callback.
    EXPECT_EQ(otherAnswers, std::vector<long>{0});
    EXPECT_TRUE(downloads().downLoadSong(songOf(kLrcSong)));
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), DownloadRequestManager::kCellularWarning);
    EXPECT_TRUE(DBManagerFactory::getConfigDBManager()->isShowDownMusicTip());
    tapAlertButton("继续");
    EXPECT_EQ(log.names().back(), kStart);
    EXPECT_TRUE(runUntil([&] { return addressAsked(kLrcSong); }));
}

TEST_F(DownloadRequestManagerTest, aWaitingSongQueuedAgainIsFetchedOnce) {
    // Without a network the first attempt leaves the song in the queue as Paused, ready to be
    // queued a second time.
    setNetwork("none");
    downloads().createOneDownloadTask(songOf(kLrcSong));
    EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusPaused);
    setNetwork("wifi");
    // Created after the refused attempt, so that attempt's notices stay out of the list compared
    // below.
    NoticeLog log;
    downloads().createOneDownloadTask(songOf(kLrcSong));
    EXPECT_EQ(downloads().downloadTaskQueue().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return downloads().downloadTaskQueue().empty(); }));
    EXPECT_EQ(log.names(), (Names{kStart, kSuccess, kOrSuccess}));
    size_t media = 0;
    for (const auto& asked : songRequests())
        media += asked == "media";
    // One file for the accompaniment and one for the original. A second task for the same song
    // would fetch more than these two.
    EXPECT_EQ(media, 2u);
}

TEST_F(DownloadRequestManagerTest, tasksDroppedFromInsideTheirOwnCallsAreFreedCleanly) {
    // Each song ends at a different point: the first fails on its accompaniment (part 1), the
    // second on its original (part 2), and the third, with nothing scripted, finishes its
    // original.
    service().scriptNext("song_server", mediaPath(kLrcSong, 1), ScriptedReply(404, "gone", "text/plain"));
    service().scriptNext("song_server", mediaPath(kLrcxSong, 2), ScriptedReply(404, "gone", "text/plain"));
    NoticeLog log;
    downloads().createOneDownloadTask(songOf(kLrcSong));
    // Weak pointers watch the tasks without owning them. A shared pointer here would keep a task
    // alive and the expired checks could not succeed.
    std::weak_ptr<VLDownloadTask> failing = queued(0);
    downloads().downloadOrSong(songOf(kLrcxSong));
    std::weak_ptr<VLDownloadTask> originalFailing = downloads().randomTaskArray().front();
    downloads().downloadOrSong(songOf(kOtherLrcSong));
    // The newest task is last in the array, so back() is the one just added, while front() above
    // was taken when the array held a single task.
    std::weak_ptr<VLDownloadTask> originalDone = downloads().randomTaskArray().back();
    ASSERT_TRUE(runUntil(
        [&] { return downloads().randomTaskArray().empty() && downloads().downloadTaskQueue().empty(); }));
    EXPECT_TRUE(failing.expired());
    EXPECT_TRUE(originalFailing.expired());
    EXPECT_TRUE(originalDone.expired());
    EXPECT_TRUE(log.has(kFailed.c_str(), kLrcSong));
    EXPECT_TRUE(log.has(kOrFailed.c_str(), kLrcxSong));
    EXPECT_TRUE(log.has(kOrSuccess.c_str(), kOtherLrcSong));
}

TEST_F(DownloadRequestManagerTest, badRepliesFailTheSongWithoutLeavingAPartialFile) {
    struct Case {
        const char* what;
        std::function<void()> script;
        int64_t code;
    };
    const Case cases[] = {
        {"junk address reply", [&] { scriptAddress("\x01\x02<html>not an address</html>"); },
         VLDownloadTask::kAccompanyFailed},
        {"404 for the accompaniment",
         [&] {
             service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                                  ScriptedReply(404, "<html>404</html>", "text/html"));
         },
         VLDownloadTask::kAccompanyFailed},
        {"HTML error page for the accompaniment",
         [&] {
             service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                                  ScriptedReply(200, "<html><body>error</body></html>", "text/html"));
         },
         VLDownloadTask::kAccompanyFailed},
        {"connection dropped mid-file",
         [&] {
             // The reply breaks off halfway through the real file: of 1000 bytes, 500 would
             // arrive.
             const std::string bytes = served(kLrcSong, 1);
             service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                                  ScriptedReply::dropped(bytes.size() / 2, bytes));
         },
         VLDownloadTask::kAccompanyFailed},
        {"lyric that does not parse",
         [&] {
             scriptAddress(addressReply(kLrcSong, 1, "0", false));
             service().scriptNext(
                 "song_server", "/melno.s",
                 ScriptedReply(200, "<html><body>" + std::string(200, 'x') + "</body></html>", "text/html"));
         },
         VLDownloadTask::kLyricFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        // The replies must be in place before the download starts, since the task asks for them on
        // its own from then on.
        c.script();
        NoticeLog log;
        downloads().createOneDownloadTask(songOf(kLrcSong));
        // The shared pointer keeps the task alive after the failure has taken it out of the queue,
        // so its status code can still be read.
        auto task = queued(0);
        ASSERT_TRUE(task);
        ASSERT_TRUE(runUntil([&] { return log.has(kFailed.c_str(), kLrcSong); }));
        EXPECT_EQ(task->statusCode(), c.code);
        EXPECT_EQ(log.names(), (Names{kStart, kFailed}));
        EXPECT_EQ(statusOf(kLrcSong), MySongInfo::kStatusPaused);
        // A file that was not kept never marked the song downloaded in the table.
        for (const auto& stored : DBManagerFactory::getMySongDBManager()->getMySongList())
            EXPECT_NE(stored->status, MySongInfo::kStatusDownloaded);
        EXPECT_TRUE(downloads().downloadTaskQueue().empty());
        // This form of directory_iterator throws when the folder is missing, so the folder
        // freshCase removed must exist again by now. Any entry in it counts as a leftover,
        // whatever its name.
        for (const auto& entry : std::filesystem::directory_iterator(VLFileManager::getPathWithType(6)))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

} // namespace
