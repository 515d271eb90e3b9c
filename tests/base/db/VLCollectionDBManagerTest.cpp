/*
 * Stores collected entries in CollectionList and reads them back through VLCollectionDBManager,
 * with wid as the key. A second save under the same wid has to replace the row, and a replacement
 * that fails has to leave the earlier row in place. Inserts are made to fail on purpose through
 * the fixture, using the same DBManager the manager works on.
 */
#include "base/db/VLCollectionDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

VLCollectionInfo entry(const std::string& wid, const std::string& title) {
    VLCollectionInfo info;
    info.wid = wid;
    info.imageUrl = "http://pic/" + wid;
    info.title = title;
    // Both kinds of quotes would break a statement that had the text pasted into it.
    info.artist = "singer's \"nick\"";
    info.sourceUrl = "http://media/" + wid + ".mp4";
    info.downloadProgress = 0.25;
    info.fileName = wid + ".mp4";
    info.isVideo = true;
    info.createDate = 1400000000.5;
    info.isDownLoading = true;
    return info;
}

} // namespace

TEST(VLCollectionDBManager, anEntryComesBackWholeButNotDownloading) {
    DatabaseFile file;
    VLCollectionDBManager manager(file.open());
    // This wid is beyond 32 bits, and the title mixes non-ASCII text with a semicolon and a
    // percent sign.
    VLCollectionInfo stored = entry("10000000000", "中文; 100% + x");
    ASSERT_TRUE(manager.insertCollectionInfo(stored));
    auto list = manager.getCollectionList();
    ASSERT_EQ(list.size(), 1u);
    const auto& back = *list[0];
    EXPECT_EQ(back.wid, stored.wid);
    EXPECT_EQ(back.imageUrl, stored.imageUrl);
    EXPECT_EQ(back.title, stored.title);
    EXPECT_EQ(back.artist, stored.artist);
    EXPECT_EQ(back.sourceUrl, stored.sourceUrl);
    EXPECT_EQ(back.downloadProgress, 0.25);
    EXPECT_EQ(back.fileName, stored.fileName);
    EXPECT_TRUE(back.isVideo);
    EXPECT_EQ(back.createDate, 1400000000.5);
    // The entry went in with isDownLoading true, but the table has no column for it, so it comes
    // back false.
    EXPECT_FALSE(back.isDownLoading);
}

TEST(VLCollectionDBManager, savingAWidAgainReplacesItsRow) {
    DatabaseFile file;
    VLCollectionDBManager manager(file.open());
    VLCollectionInfo first = entry("7", "first");
    ASSERT_TRUE(manager.insertCollectionInfo(first));
    first.downloadProgress = 1;
    first.title = "second";
    ASSERT_TRUE(manager.insertCollectionInfo(first));
    auto list = manager.getCollectionList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->title, "second");
    EXPECT_EQ(list[0]->downloadProgress, 1.0);

    EXPECT_TRUE(manager.deleteCollectionInfo("7"));
    // Deleting a wid that has no row still counts as success.
    EXPECT_TRUE(manager.deleteCollectionInfo("not stored"));
    EXPECT_TRUE(manager.getCollectionList().empty());
}

TEST(VLCollectionDBManager, aFailedReplacementKeepsTheCollectedEntry) {
    DatabaseFile file;
    auto db = file.open();
    VLCollectionDBManager manager(db);
    ASSERT_TRUE(manager.insertCollectionInfo(entry("7", "kept")));
    // A count of 0 lets no insert through, so the very first one of the replacement fails.
    record_tables::failInsertAfter(db, "CollectionList", 0);
    EXPECT_FALSE(manager.insertCollectionInfo(entry("7", "lost")));
    auto list = manager.getCollectionList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->title, "kept");

    VLCollectionInfo noWid = entry("x", "no wid");
    noWid.wid.reset();
    // The forced failure is lifted first, so the refusal below can only come from the missing wid.
    record_tables::dropFailingInsert(db, "CollectionList");
    EXPECT_FALSE(manager.insertCollectionInfo(noWid));
    EXPECT_EQ(manager.getCollectionList().size(), 1u);
}
