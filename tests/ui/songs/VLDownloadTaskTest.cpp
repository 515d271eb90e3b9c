#include "SongDownloadFixture.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/VLLog.h"
#include "devservice/server/ReplyScript.h"
#include "support/PartFiles.h"
#include "ui/songs/VLDownloadTask.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

using devservice::ScriptedReply;

namespace {

// Everything a task told its delegate, in order; consecutive progress calls
// of one kind count once in the order.
class RecordingDelegate : public VLDownloadTaskDelegate {
public:
    // Each value is kept even though the order list merges repeated calls, so the values can be
    // checked for a steady rise.
    void updateProgress(const std::shared_ptr<VLDownloadTask>&, float value) override {
        note("updateProgress");
        accompaniment.push_back(value);
    }
    // Uses note and not end: the original still follows a stored accompaniment, so the run is not
    // over yet.
    void downloadSuccess(const std::shared_ptr<VLDownloadTask>& task) override {
        note("downloadSuccess");
        accompanimentEnded(task);
    }
    // A failed accompaniment is the end of the whole run, as no original is fetched after it.
    void downloadFailed(const std::shared_ptr<VLDownloadTask>& task) override {
        end("downloadFailed");
        accompanimentEnded(task);
    }
    void updateOrSongProgress(const std::shared_ptr<VLDownloadTask>&, float value) override {
        note("updateOrSongProgress");
        original.push_back(value);
    }
    void downloadOrSongSuccess(const std::shared_ptr<VLDownloadTask>&) override {
        end("downloadOrSongSuccess");
    }
    void downloadOrSongFailed(const std::shared_ptr<VLDownloadTask>&) override {
        end("downloadOrSongFailed");
    }

    // Cancels the task as soon as its accompaniment part ends.
    bool stopAfterAccompaniment = false;
    // Stays 0 until the accompaniment part succeeds or fails, so tests wait for it to become
    // something else.
    int64_t accompanimentCode = 0;

    std::vector<std::string> order;
    std::vector<float> accompaniment;
    std::vector<float> original;
    // Set by a failure of either part or by the original's success. A cancel reports nothing, so a
    // test that cancels must wait for something else.
    bool ended = false;

private:
    // The code is copied before the cancel, because cancelling can replace it with a code of its
    // own.
    void accompanimentEnded(const std::shared_ptr<VLDownloadTask>& task) {
        accompanimentCode = task->statusCode();
        if (stopAfterAccompaniment)
            task->cancel();
    }
    // Three progress calls followed by a success give two entries, "updateProgress" and
    // "downloadSuccess". The number of progress calls depends on how the data arrives, so it must
    // not show in the order.
    void note(const std::string& call) {
        if (order.empty() || order.back() != call)
            order.push_back(call);
    }
    void end(const std::string& call) {
        note(call);
        ended = true;
    }
};

void expectRunsFromATenthToOne(const std::vector<float>& values) {
    // Stops here on an empty list, since front and back need at least one value.
    ASSERT_FALSE(values.empty());
    EXPECT_GE(values.front(), 0.1f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

class VLDownloadTaskTest : public SongDownloadFixture {
protected:
    void SetUp() override {
        SongDownloadFixture::SetUp();
        // The log is emptied before writing is turned on, so codesLogged finds only the changes of
        // the running test.
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
    }
    void TearDown() override {
        // Writing stops before the reset, so that the base teardown adds no lines to the log for
        // the next test.
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        SongDownloadFixture::TearDown();
    }

    std::shared_ptr<VLDownloadTask> makeTask(int64_t rid) {
        auto task = VLDownloadTask::initWithSongInfo(songOf(rid));
        // The delegate is set before start, so no call of the run is missed. A test that wants a
        // new delegate for each case must replace m_delegate before it calls this.
        task->setDelegate(m_delegate);
        return task;
    }
    void runToTheEnd() {
        // ASSERT leaves only this helper when the time runs out; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(runUntil([&] { return m_delegate->ended; }));
    }

    // The codes the state machine took, as its log lines tell them.
    static std::vector<std::string> codesLogged() {
        std::istringstream log(readFile(VLLog::getLogFilePath()));
        std::vector<std::string> codes;
        // The text that stands in the log line right before the change. The tests depend on this
        // wording: if the task logged it differently, codesLogged would come back empty.
        const std::string marker = "下载状态有";
        for (std::string line; std::getline(log, line);)
            if (auto at = line.find(marker); at != std::string::npos) {
                // What follows the marker is cut at the line end, so a line ending in "0->3" and a
                // carriage return gives "0->3". getline takes off only the newline, and without a
                // carriage return the whole rest is kept.
                std::string change = line.substr(at + marker.size());
                codes.push_back(change.substr(0, change.find_first_of("\r\n")));
            }
        return codes;
    }

    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(VLDownloadTaskTest, aSongsWholeRoadFillsItsFilesInOrder) {
    auto task = makeTask(kLrcSong);
    EXPECT_EQ(task->state(), VLDownloadTask::kStateWaiting);
    EXPECT_EQ(task->mySongInfo()->status, MySongInfo::kStatusWaiting);
    // Creating the task already enters the song in my songs, and the task and the manager share
    // one record, not two equal ones.
    EXPECT_EQ(mySongs().getMySongInfoWithRid(kLrcSong), task->mySongInfo());
    task->start();
    EXPECT_EQ(task->state(), VLDownloadTask::kStateDownloading);
    runToTheEnd();

    // Each change starts at the code where the one before ended, so a skipped or repeated step
    // would show here.
    EXPECT_EQ(codesLogged(), (std::vector<std::string>{"0->3", "3->5", "5->7", "7->1", "1->10"}));
    EXPECT_EQ(m_delegate->order, (std::vector<std::string>{"updateProgress", "downloadSuccess",
                                                           "updateOrSongProgress", "downloadOrSongSuccess"}));
    EXPECT_EQ(task->state(), VLDownloadTask::kStateFinished);
    expectRunsFromATenthToOne(m_delegate->accompaniment);
    expectRunsFromATenthToOne(m_delegate->original);

    const auto& song = *task->mySongInfo();
    // Both sound files lie in the folder of type 6 and the lyric in that of type 7. The prefix
    // keeps the two parts of one song apart, and the song's id keeps the songs apart.
    EXPECT_EQ(song.acSongPath, VLFileManager::getPathWithType(6) + "/ac_1001.mp3");
    EXPECT_EQ(song.orSongPath, VLFileManager::getPathWithType(6) + "/or_1001.mp3");
    EXPECT_EQ(song.aclyricPath, VLFileManager::getPathWithType(7) + "/ac_1001.lrc");
    EXPECT_EQ(readFile(*song.acSongPath), served(kLrcSong, 1));
    EXPECT_EQ(readFile(*song.orSongPath), served(kLrcSong, 2));
    EXPECT_EQ(song.acSongFileSize, static_cast<int64_t>(served(kLrcSong, 1).size()));
    EXPECT_FALSE(song.isPCLyric);
    CLyricInfo lyric(false);
    ASSERT_TRUE(lyric.LoadFromFile(*song.aclyricPath));
    EXPECT_EQ(lyric.GetLyricType(), 0);
    // The lyric is asked for before the accompaniment's media, and the original's address only
    // after that media, so a failure early on costs no needless download.
    EXPECT_EQ(songRequests(), (std::vector<std::string>{"url acc", "lyric", "media", "url ori", "media"}));

    EXPECT_EQ(analytics("VL_GET_SONGURL"), (std::vector<std::string>{"acc 1", "ori 1"}));
    EXPECT_EQ(analytics("VL_DOWN_LYRIC"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(analytics("VL_DOWN_MUSIC"), (std::vector<std::string>{"acc 1", "ori 1"}));
    // The counts are waited for, so the test does not rely on them arriving before the last
    // delegate call.
    ASSERT_TRUE(runUntil([&] {
        return countsOf(VLDownloadTask::kStartCount) == 1 && countsOf(VLDownloadTask::kAccompanyCount) == 1;
    }));
}

TEST_F(VLDownloadTaskTest, aFileIsKeptOnlyAtItsAnnouncedSize) {
    // The sizes announced below are built from the real length of the served file, so "one byte
    // more" and "one byte less" miss it by exactly one. A size of "0" or one that is no number
    // switches the comparison off, and the file is kept.
    const int64_t size = static_cast<int64_t>(served(kLrcSong, 1).size());
    struct Case {
        const char* what;
        int ktype;
        std::string filesize;
        int64_t code;
    };
    const Case cases[] = {
        {"no size announced", 1, "0", VLDownloadTask::kAccompanyStored},
        {"a size that is no number", 1, "many", VLDownloadTask::kAccompanyStored},
        {"the exact size", 1, std::to_string(size), VLDownloadTask::kAccompanyStored},
        {"one byte more", 1, std::to_string(size + 1), VLDownloadTask::kAccompanyFailed},
        {"one byte less", 1, std::to_string(size - 1), VLDownloadTask::kAccompanyFailed},
        {"original, one byte more", 2, std::to_string(served(kLrcSong, 2).size() + 1),
         VLDownloadTask::kOriginalFailed},
        {"original, no size", 2, "0", VLDownloadTask::kOriginalStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Codes and progress left from the case before would end the waits at once, so each case
        // gets a new delegate.
        m_delegate = std::make_shared<RecordingDelegate>();
        // Keeps the accompaniment cases from going on to the original. The failing cases are
        // cancelled as well, yet they still end in kStateFinished: a cancel does not turn a failed
        // task into a cancelled one.
        m_delegate->stopAfterAccompaniment = true;
        auto task = makeTask(kLrcSong);
        scriptAddress(addressReply(kLrcSong, c.ktype, c.filesize, false));
        bool accompaniment = c.ktype == 1;
        if (accompaniment) {
            task->start();
            ASSERT_TRUE(runUntil([&] { return m_delegate->accompanimentCode != 0; }));
            EXPECT_EQ(m_delegate->accompanimentCode, c.code);
        } else {
            // Starts directly at the original, so the scripted address reply is used for that part
            // and no accompaniment is fetched first.
            task->startDownloadOrSong();
            runToTheEnd();
            EXPECT_EQ(task->statusCode(), c.code);
        }
        const auto& path = accompaniment ? task->mySongInfo()->acSongPath : task->mySongInfo()->orSongPath;
        const bool kept =
            c.code == VLDownloadTask::kAccompanyStored || c.code == VLDownloadTask::kOriginalStored;
        EXPECT_EQ(std::filesystem::exists(*path), kept);
        // The partial file must be gone either way, whether it became the final file or was thrown
        // away.
        EXPECT_EQ(partFilesBeside(*path), 0u);
        const auto& progress = accompaniment ? m_delegate->accompaniment : m_delegate->original;
        // A file of the wrong size has arrived in full, but its progress must not reach 1.0, as
        // that value tells the user it was kept.
        EXPECT_EQ(!progress.empty() && progress.back() == 1.0f, kept) << "1.0 only for a kept file";
        // A kept accompaniment is where the delegate stopped the task.
        EXPECT_EQ(task->state(),
                  kept && accompaniment ? VLDownloadTask::kStateCancelled : VLDownloadTask::kStateFinished);
        // Every case uses the same file names, so a file kept by one would make the next case's
        // existence check wrong.
        std::filesystem::remove_all(VLFileManager::getPathWithType(6));
    }
}

TEST_F(VLDownloadTaskTest, theLyricComesFromThePcServerFirstAndTheOldOneSecond) {
    struct Case {
        const char* what;
        int64_t rid;
        bool pcFails;
        bool oldFails;
        std::vector<std::string> asked;
        int64_t code;
    };
    const Case cases[] = {
        {"old server only",
         kLrcSong,
         false,
         false,
         {"url acc", "lyric", "media"},
         VLDownloadTask::kAccompanyStored},
        {"pc server answers",
         kPcLyricSong,
         false,
         false,
         {"url acc", "pc lyric", "media"},
         VLDownloadTask::kAccompanyStored},
        {"pc server fails",
         kPcLyricSong,
         true,
         false,
         {"url acc", "pc lyric", "lyric", "media"},
         VLDownloadTask::kAccompanyStored},
        {"both fail",
         kPcLyricSong,
         true,
         true,
         {"url acc", "pc lyric", "lyric"},
         VLDownloadTask::kLyricFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // songRequests is compared with the whole expected list, so requests of the earlier cases
        // must not be in it.
        service().requests().clear();
        m_delegate = std::make_shared<RecordingDelegate>();
        m_delegate->stopAfterAccompaniment = true;
        auto task = makeTask(c.rid);
        // The address is asked for before the lyric, so it gets its own good reply first and the
        // 500 is left for the lyric request. Scripted alone, the 500 would hit the address.
        if (c.oldFails) {
            scriptAddress(addressReply(c.rid, 1, "0", true));
            service().scriptNext("song_server", "/melno.s", ScriptedReply(500, "busy", "text/plain"));
        }
        if (c.pcFails)
            service().scriptNext("lyric_server", "/wmv.dat", ScriptedReply(503, "down", "text/plain"));
        task->start();
        ASSERT_TRUE(runUntil([&] { return m_delegate->accompanimentCode != 0; }));
        EXPECT_EQ(m_delegate->accompanimentCode, c.code);
        EXPECT_EQ(songRequests(), c.asked);
        // The record must say which server the lyric came from, because the parser has to be told
        // which kind of file it reads. A song with a PC lyric that fell back to the old server
        // counts as not from the PC server.
        const bool fromPc = c.rid == kPcLyricSong && !c.pcFails;
        EXPECT_EQ(task->mySongInfo()->isPCLyric, fromPc);
        if (c.code == VLDownloadTask::kAccompanyStored) {
            CLyricInfo lyric(fromPc);
            EXPECT_TRUE(lyric.LoadFromFile(*task->mySongInfo()->aclyricPath));
        } else {
            // With no lyric from either server the run stops before the media request, so the
            // delegate hears of the failure without any progress.
            EXPECT_EQ(m_delegate->order, std::vector<std::string>{"downloadFailed"});
        }
    }
}

TEST_F(VLDownloadTaskTest, anAddressReplyWithoutUrlStillFetchesTheLyricThenFails) {
    auto task = makeTask(kLrcSong);
    // A reply with a size but no url line. The missing url does not stop the lyric request; the
    // run fails only when the media is due, so no media request appears below.
    scriptAddress("filesize=1000\r\nhaskdatx=0\r\n");
    task->start();
    runToTheEnd();
    EXPECT_EQ(task->statusCode(), VLDownloadTask::kAccompanyFailed);
    EXPECT_EQ(songRequests(), (std::vector<std::string>{"url acc", "lyric"}));
    EXPECT_EQ(m_delegate->order, std::vector<std::string>{"downloadFailed"});
    EXPECT_EQ(analytics("VL_DOWN_MUSIC"), std::vector<std::string>{"acc 0"});
}

TEST_F(VLDownloadTaskTest, aCancelDuringTheOriginalIsFinalAndSilent) {
    const std::string original = served(kLrcSong, 2);
    // Sent in fortieths with 0.05 seconds between them, the original takes about two seconds,
    // which leaves time to cancel in the middle of the file.
    service().scriptNext("song_server", mediaPath(kLrcSong, 2),
                         ScriptedReply::trickle(original.size() / 40, 0.05, original));
    auto task = makeTask(kLrcSong);
    task->start();
    // The first progress value of the original shows that its transfer has begun; cancelling
    // earlier would test another part of the run.
    ASSERT_TRUE(runUntil([&] { return !m_delegate->original.empty(); }));
    task->cancel();
    EXPECT_EQ(task->statusCode(), VLDownloadTask::kCancelledDuringOriginal);
    EXPECT_EQ(task->state(), VLDownloadTask::kStateCancelled);
    // The server has to see the connection close: the cancel breaks off the transfer and does not
    // merely ignore its result.
    EXPECT_TRUE(service().requests().waitForDisconnects(1, 10));

    // A success that arrives afterwards changes nothing.
    const auto order = m_delegate->order;
    // Plays a result that was already on its way when the user cancelled. Neither the code nor the
    // progress may get through, or a cancelled song would turn up as downloaded.
    task->setStatusCode(VLDownloadTask::kOriginalStored);
    task->setProgress(0.5f);
    EXPECT_EQ(task->statusCode(), VLDownloadTask::kCancelledDuringOriginal);
    EXPECT_EQ(task->state(), VLDownloadTask::kStateCancelled);
    EXPECT_EQ(m_delegate->order, order);
    // Lets some time and the main queue run, so that a call still waiting there would show up in
    // the order.
    touch.wait(0.5);
    platform::RunLoop::main().runPending();
    EXPECT_EQ(m_delegate->order, order);
    EXPECT_FALSE(std::filesystem::exists(*task->mySongInfo()->orSongPath));
    EXPECT_EQ(partFilesBeside(*task->mySongInfo()->orSongPath), 0u);
}

TEST_F(VLDownloadTaskTest, anUnknownCodeIsOnlyStoredAndLogged) {
    auto task = makeTask(kLrcSong);
    // A code the state machine has no step for leaves the task waiting: no delegate call and no
    // request follow, only the stored value and its log line.
    task->setStatusCode(13);
    EXPECT_EQ(task->statusCode(), 13);
    EXPECT_EQ(task->state(), VLDownloadTask::kStateWaiting);
    EXPECT_TRUE(m_delegate->order.empty());
    EXPECT_EQ(codesLogged(), std::vector<std::string>{"0->13"});
    EXPECT_TRUE(service().requests().all().empty());
}

TEST_F(VLDownloadTaskTest, resumingAfterAPauseFetchesTheWholeSongAgain) {
    const std::string accompaniment = served(kLrcSong, 1);
    // Only the first request for the accompaniment is slowed down like this, to leave time for the
    // pause; the one after resuming gets the normal reply.
    service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                         ScriptedReply::trickle(accompaniment.size() / 40, 0.05, accompaniment));
    auto task = makeTask(kLrcSong);
    task->start();
    ASSERT_TRUE(runUntil([&] { return !m_delegate->accompaniment.empty(); }));
    task->pause();
    EXPECT_EQ(task->state(), VLDownloadTask::kStatePaused);
    ASSERT_TRUE(task->request());
    // The paused request may still be winding up, so the test waits for its end before it looks
    // for leftover files.
    task->request()->waitUntilFinished();
    EXPECT_EQ(partFilesBeside(*task->mySongInfo()->acSongPath), 0u);
    EXPECT_FALSE(std::filesystem::exists(*task->mySongInfo()->acSongPath));

    // Resuming only puts the task back in the waiting state; nothing is fetched until start is
    // called again.
    task->resume();
    EXPECT_EQ(task->state(), VLDownloadTask::kStateWaiting);
    task->start();
    // This state comes once the accompaniment is stored and before the original changes the code,
    // so kAccompanyStored can still be read below.
    ASSERT_TRUE(runUntil([&] { return task->state() == VLDownloadTask::kStateOriginal; }));
    EXPECT_EQ(task->statusCode(), VLDownloadTask::kAccompanyStored);
    EXPECT_EQ(readFile(*task->mySongInfo()->acSongPath), accompaniment);
    auto asked = songRequests();
    // By now the original's requests may or may not have been sent, so only the first six are
    // compared: two full rounds of address, lyric and media.
    asked.resize(std::min<size_t>(asked.size(), 6));
    EXPECT_EQ(asked, (std::vector<std::string>{"url acc", "lyric", "media", "url acc", "lyric", "media"}));
    // No Range header on any request means the second round starts from the first byte and does
    // not continue the broken file.
    for (const auto& request : service().requests().all())
        EXPECT_EQ(request.header("Range"), "") << request.target;
    // Lets the original finish, so that no transfer is still running when the fixture is taken
    // down.
    runToTheEnd();
}

TEST_F(VLDownloadTaskTest, deletingTheDataRemovesOnlyWhatExists) {
    auto task = makeTask(kLrcSong);
    task->start();
    runToTheEnd();
    const auto song = task->mySongInfo();
    // One of the three files is taken away beforehand, so deleting must pass over a missing file
    // and still remove the other two.
    std::filesystem::remove(*song->orSongPath);
    task->deleteDownloadData();
    for (const auto& path : {song->acSongPath, song->aclyricPath, song->orSongPath})
        EXPECT_FALSE(std::filesystem::exists(*path)) << *path;
}

// The query and the fragment are cut off before the last dot is looked for:
// "1001_1.m4a?sig=a.b&x=1" gives "m4a" and not "b&x=1". Dots in the host do not count either, so
// an address without a path has no extension. The function is static and needs no server, hence
// the plain TEST.
TEST(VLDownloadTaskAddress, theExtensionComesFromThePathAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h.test/media/1001_1.mp3", "mp3"},
        {"http://h.test/media/1001_1.m4a?sig=a.b&x=1", "m4a"},
        {"http://h.test/get.php?file=a.mp3", "php"},
        {"http://h.test/media/song#part.ogg", ""},
        {"http://h.test.example", ""},
        {"", ""},
    };
    for (const auto& [url, extension] : cases)
        EXPECT_EQ(VLDownloadTask::addressExtension(url), extension) << url;
}

} // namespace
