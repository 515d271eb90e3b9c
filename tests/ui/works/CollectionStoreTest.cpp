/*
 * Drives the collection store through whole downloads: works are added, fetched from a local media
 * service, cancelled, restarted, refused and deleted. The results are compared in the store's list
 * in memory, the database rows, the files in the download folder and the posted notices. Downloads
 * run in the background, so a test scripts or slows the reply first, starts the download by adding
 * the work or calling startDownloadCollection, and then waits with waitForEnd or runUntil before
 * it reads the outcome. The store, the database and the clock source are shared by the tests.
 */
#include "ui/works/CollectionFixture.h"

#include "platform/foundation/NSDate.h"

#include <gtest/gtest.h>

namespace {

class CollectionStoreTest : public CollectionFixture {
protected:
    void TearDown() override {
        // The clock source set by the restart test refers to a local variable of that test, so it
        // has to be gone before anything else asks for the time.
        NSDate::setNowSourceForTesting(nullptr);
        CollectionFixture::TearDown();
    }
    // Reads the database and not the store's list, and sorts, so that a comparison does not depend
    // on the order of the rows. A row without a wid shows up as an empty string instead of being
    // left out.
    static std::vector<std::string> storedWids() {
        std::vector<std::string> wids;
        for (const auto& row : VLCollectionDBManager::sharedManager()->getCollectionList())
            wids.push_back(row->wid.value_or(""));
        std::sort(wids.begin(), wids.end());
        return wids;
    }
    // Keeps the store's own order, unlike storedWids, because the tests that use it check which
    // work comes first.
    static std::vector<std::string> listedWids() {
        std::vector<std::string> wids;
        for (const auto& info : *store().collectionArray())
            wids.push_back(info->wid.value_or(""));
        return wids;
    }
};

TEST_F(CollectionStoreTest, theHundredthWorkIsTakenAndTheNextRefusedWithNothingStoredOrFetched) {
    // Fills up to one below the limit of 100: wids 9000 to 9098 with rising times, which makes
    // 9098 the newest.
    for (int i = 0; i < 99; ++i)
        storeComplete(9000 + i, 1400000000 + i);
    // The list is read again so that it holds the 99 prepared works before the limit is tried.
    store().reloadForTesting();
    ASSERT_EQ(store().collectionArray()->size(), 99u);
    EXPECT_EQ(store().collectionArray()->front()->wid, "9098") << "newest first";

    EXPECT_TRUE(store().addCollectionItem(workInfo(kLrcWork)));
    EXPECT_EQ(store().collectionArray()->front()->wid, "5001");
    // With 100 works held the add returns false. The checks that follow show that the refusal left
    // no trace in the list, the rows or the requests.
    EXPECT_FALSE(store().addCollectionItem(workInfo(kFreeWork)));
    EXPECT_EQ(hud->texts, (std::vector<std::string>{"已添加到收藏列表", "最多只能收藏100首作品"}));
    EXPECT_EQ(store().collectionArray()->size(), 100u);
    EXPECT_FALSE(store().isCollected("5002"));
    // Waiting for the accepted download to end gives a wrongly started second one time to show up
    // before rows and requests are counted.
    ASSERT_TRUE(waitForEnd("5001"));
    const auto stored = storedWids();
    EXPECT_EQ(stored.size(), 100u);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "5002"), 0);
    EXPECT_EQ(mediaRequests(kFreeWork, false), 0u);
}

TEST_F(CollectionStoreTest, collectingAWorkTwiceSaysSoAndStartsNoSecondDownload) {
    ASSERT_TRUE(store().addCollectionItem(workInfo(kLrcWork)));
    ASSERT_TRUE(waitForEnd("5001"));
    EXPECT_FALSE(store().addCollectionItem(workInfo(kLrcWork)));
    EXPECT_EQ(hud->texts, (std::vector<std::string>{"已添加到收藏列表", "已在收藏列表中"}));
    EXPECT_EQ(store().collectionArray()->size(), 1u);
    // Leaves time for a second request to reach the service, had one been started; counting at
    // once could miss it.
    play(0.5);
    EXPECT_EQ(mediaRequests(kLrcWork, false), 1u);
    EXPECT_TRUE(logText().find("已在收藏列表中") != std::string::npos);
}

// A wid names a file: only a decimal number can, so nothing leaves the download folder.
TEST_F(CollectionStoreTest, aRecordWithoutAUsableWidIsRefused) {
    // The last two begin with digits, so looking only at the start of the text would let them
    // through.
    for (const char* wid : {"", "../../escape", "12a", "5001/../x"}) {
        auto info = workInfo(kLrcWork);
        info->wid = wid;
        EXPECT_FALSE(store().addCollectionItem(info)) << wid;
    }
    auto missing = workInfo(kLrcWork);
    missing->wid.reset();
    EXPECT_FALSE(store().addCollectionItem(missing));
    EXPECT_FALSE(store().addCollectionItem(nullptr));
    EXPECT_TRUE(store().collectionArray()->empty());
    EXPECT_TRUE(storedWids().empty());
}

TEST_F(CollectionStoreTest, aDownloadRisesToSuccessAndKeepsTheServedBytesUnderTheWorksOwnName) {
    struct Case {
        int64_t wid;
        bool video;
        const char* file;
    };
    // The audio and the video case differ in the address asked for and in the extension of the
    // stored file.
    for (const Case& c : {Case{kLrcWork, false, "5001.aac"}, Case{kVideoWork, true, "5003.mp4"}}) {
        SCOPED_TRACE(c.file);
        // Served slowly so that more than three progress notices are posted; a reply arriving in
        // one piece could not show a rising fraction.
        trickleWork(c.wid, c.video);
        auto info = workInfo(c.wid, c.video);
        ASSERT_TRUE(store().addCollectionItem(info));
        EXPECT_TRUE(info->isDownLoading);
        ASSERT_TRUE(waitForEnd(info->wid.value()));
        EXPECT_EQ(notices.ends(*info->wid), std::vector<std::string>{"success"});
        auto rising = notices.progress(*info->wid);
        EXPECT_GT(rising.size(), 3u);
        EXPECT_TRUE(std::is_sorted(rising.begin(), rising.end()));
        // Posted fractions stay below 1. Completion is told by the success notice and by the 1.0
        // in the record.
        EXPECT_LT(rising.back(), 1.0);
        EXPECT_EQ(info->downloadProgress, 1.0);
        EXPECT_FALSE(info->isDownLoading);
        EXPECT_EQ(info->fileName, c.file);
        EXPECT_EQ(readFile(downloadFolder() + "/" + c.file), servedWork(c.wid));
        EXPECT_TRUE(VLCollectionManager::isPlayable(*info));
    }
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"5001.aac", "5003.mp4"}));
    for (const auto& row : VLCollectionDBManager::sharedManager()->getCollectionList())
        EXPECT_EQ(row->downloadProgress, 1.0) << row->wid.value_or("");
    EXPECT_EQ(store().runningDownloads(), 0u);
}

// Without a length the client cannot tell a fraction; the file still arrives whole.
TEST_F(CollectionStoreTest, aReplyWithoutALengthIsDownloadedWhole) {
    const std::string bytes = servedWork(kLrcWork);
    // Scripted before the add, because the add starts the download. A chunked reply carries no
    // content length.
    service().scriptNext("media", mediaOf(kLrcWork, false), devservice::ScriptedReply::chunked(4096, bytes));
    auto info = workInfo(kLrcWork);
    ASSERT_TRUE(store().addCollectionItem(info));
    ASSERT_TRUE(waitForEnd("5001"));
    EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"success"});
    EXPECT_EQ(info->downloadProgress, 1.0);
    EXPECT_EQ(readFile(downloadFolder() + "/5001.aac"), bytes);
}

TEST_F(CollectionStoreTest, aRestartAsksFromByteZeroAndPutsTheWorkFirstAfterAReload) {
    double now = 1500000000;
    // The test owns the clock and moves it 60 seconds between steps, so the order of the works by
    // time is certain.
    NSDate::setNowSourceForTesting([&] { return now; });
    trickleWork(kLrcWork, false, 20);
    auto first = workInfo(kLrcWork);
    ASSERT_TRUE(store().addCollectionItem(first));
    // The cancel waits for some progress; otherwise a kept fraction could not be told from the
    // starting zero.
    ASSERT_TRUE(runUntil([&] { return first->downloadProgress > 0; }));
    store().cancelDownloadTask("5001");
    EXPECT_GT(first->downloadProgress, 0.0) << "a stopped work keeps its last fraction";
    now += 60;
    ASSERT_TRUE(store().addCollectionItem(workInfo(kFreeWork)));
    ASSERT_TRUE(waitForEnd("5002"));
    store().reloadForTesting();
    EXPECT_EQ(listedWids(), (std::vector<std::string>{"5002", "5001"}));

    // The restart uses the record from the reloaded list. 5001 is last there because 5002 was
    // added 60 seconds after it.
    auto stopped = store().collectionArray()->back();
    now += 60;
    store().startDownloadCollection(stopped);
    ASSERT_TRUE(waitForEnd("5001"));
    // One end in the whole test also shows that the cancel posted none.
    EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"success"});
    std::vector<std::string> ranges;
    for (const auto& request : service().requests().all())
        if (request.path == mediaOf(kLrcWork, false))
            ranges.push_back(request.header("Range"));
    // Two requests without a range: the kept fraction is not used to resume.
    EXPECT_EQ(ranges, (std::vector<std::string>{"", ""})) << "both downloads start at the first byte";
    EXPECT_EQ(readFile(downloadFolder() + "/5001.aac"), servedWork(kLrcWork));
    // The restart happened at 1500000120 and 5002 was added at 1500000060, so 5001 now comes
    // first.
    store().reloadForTesting();
    EXPECT_EQ(listedWids(), (std::vector<std::string>{"5001", "5002"}));
}

TEST_F(CollectionStoreTest, aWorkDeletedWhileDownloadingPostsNothingMoreAndLeavesNoFile) {
    trickleWork(kLrcWork, false, 3);
    auto info = workInfo(kLrcWork);
    ASSERT_TRUE(store().addCollectionItem(info));
    // The delete has to hit a download that is surely under way.
    ASSERT_TRUE(runUntil([&] { return !notices.progress("5001").empty(); }));
    store().deleteCollectionItemWithWid("5001");
    EXPECT_FALSE(store().isCollected("5001"));
    EXPECT_TRUE(storedWids().empty());
    // Counted right after the delete, so a late notice during the following play would raise the
    // number.
    const size_t posted = notices.notices.size();
    play(4);
    // The partial file may go a little after the delete, so its removal is polled here and
    // asserted below.
    runUntil([] { return downloadedFiles().empty(); }, 10);
    EXPECT_EQ(notices.notices.size(), posted);
    EXPECT_TRUE(downloadedFiles().empty());
    // Deleting a work a second time, or one never held, has to pass quietly.
    store().deleteCollectionItemWithWid("5001");
    store().deleteCollectionItemWithWid("no such work");
}

TEST_F(CollectionStoreTest, threeDownloadsRunAtOnce) {
    const int64_t works[] = {kLrcWork, kFreeWork, kNoLyricWork};
    auto asked = [&] {
        size_t count = 0;
        for (int64_t wid : works)
            count += mediaRequests(wid, false);
        return count;
    };
    // Every reply is held until all three works have been asked for: one
    // download after another would never ask for the second.
    for (int64_t wid : works) {
        service().scriptNext("media", mediaOf(wid, false), devservice::ScriptedReply::held("three"));
        ASSERT_TRUE(store().addCollectionItem(workInfo(wid)));
    }
    // A work counts as running from the moment it is added, before the service has seen its
    // request.
    EXPECT_EQ(store().runningDownloads(), 3u);
    const bool allAsked = runUntil([&] { return asked() == 3; }, 60);
    // Released before the assertion, so that a failed check does not leave the replies held.
    service().release("three");
    ASSERT_TRUE(allAsked) << "asked for " << asked() << " of 3 while none had ended";
    ASSERT_TRUE(runUntil([&] { return store().runningDownloads() == 0; }, 60));
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"5001.aac", "5002.aac", "5004.aac"}));
}

TEST_F(CollectionStoreTest, aFailedDownloadLeavesNoFileAndTheWorkCanBeDownloadedAgain) {
    // Short time-outs let the stalled reply end within the waiting time of the test.
    VLHTTPManager::defaultManager().setTimeoutsForTesting(2, 2);
    struct Case {
        const char* name;
        devservice::ScriptedReply reply;
    };
    const std::string bytes = servedWork(kLrcWork);
    const Case cases[] = {
        {"404", devservice::ScriptedReply(404, "no such work", "text/plain")},
        {"an html page", devservice::ScriptedReply(200, "<html><body>sign in</body></html>", "text/html")},
        {"a connection dropped mid-file", devservice::ScriptedReply::dropped(bytes.size() / 2, bytes)},
        {"a stall past the time-out", devservice::ScriptedReply::stalled(bytes.size() / 3, bytes)},
    };
    // A complete download comes first, so the first failing case also has to get rid of a good
    // file from before.
    auto info = workInfo(kLrcWork);
    ASSERT_TRUE(store().addCollectionItem(info));
    ASSERT_TRUE(waitForEnd("5001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The notices pile up over the cases, and an earlier end would spoil the comparison below.
        notices.notices.clear();
        service().scriptNext("media", mediaOf(kLrcWork, false), c.reply);
        store().startDownloadCollection(info);
        ASSERT_TRUE(waitForEnd("5001"));
        EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"failed"});
        // A failure puts the fraction back to 0, whereas a cancelled download keeps its last one.
        EXPECT_EQ(info->downloadProgress, 0.0);
        EXPECT_FALSE(info->isDownLoading);
        EXPECT_TRUE(store().isCollected("5001"));
        EXPECT_TRUE(runUntil([] { return downloadedFiles().empty(); }, 5));
    }
    notices.notices.clear();
    store().startDownloadCollection(info);
    ASSERT_TRUE(waitForEnd("5001"));
    EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"success"});
    EXPECT_EQ(readFile(downloadFolder() + "/5001.aac"), bytes);
    EXPECT_TRUE(logText().find("收藏下载失败，失败原因:") != std::string::npos);
}

TEST_F(CollectionStoreTest, aMissingOrJunkAddressFailsTheDownloadAndKeepsTheWork) {
    for (const char* address : {"", "not an address", "ftp://example.invalid/x.m4a"}) {
        SCOPED_TRACE(address);
        notices.notices.clear();
        auto info = workInfo(kLrcWork);
        info->sourceUrl = address;
        // The work of the previous round is still collected, and without this the add would be
        // refused as a duplicate. In the first round there is nothing to delete.
        store().deleteCollectionItemWithWid("5001");
        // The address is not checked on adding: a bad one gives a failed download, not a refused
        // work.
        ASSERT_TRUE(store().addCollectionItem(info));
        ASSERT_TRUE(waitForEnd("5001"));
        EXPECT_EQ(notices.ends("5001"), std::vector<std::string>{"failed"});
        EXPECT_TRUE(store().isCollected("5001"));
        EXPECT_TRUE(downloadedFiles().empty());
    }
}

TEST_F(CollectionStoreTest, aNotificationsWidIsReadOnlyAsText) {
    NSNotification note{"x", nullptr, {{"wid", std::string("5001")}, {"progress", 0.5}}};
    EXPECT_EQ(VLCollectionManager::notificationWid(note), "5001");
    EXPECT_EQ(VLCollectionManager::notificationProgress(note), 0.5);
    // The types are swapped: a number under wid gives nothing and a text under progress gives 0.0,
    // as neither is converted.
    note.userInfo = {{"wid", int64_t{5001}}, {"progress", std::string("half")}};
    EXPECT_EQ(VLCollectionManager::notificationWid(note), std::nullopt);
    EXPECT_EQ(VLCollectionManager::notificationProgress(note), 0.0);
    note.userInfo.clear();
    EXPECT_EQ(VLCollectionManager::notificationWid(note), std::nullopt);
}

} // namespace
