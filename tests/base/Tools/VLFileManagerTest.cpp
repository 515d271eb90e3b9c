/*
 * Checks two sets of path and file helpers next to each other on real files: the static methods of
 * VLFileManager and the free functions. Both turn a folder number into a path, but their tables
 * part at type 8, and they report failure differently. SetUp makes the sandbox folders first, and
 * the tests then add, block or remove entries below them. The source of the file system statistics
 * is shared static state, which TearDown puts back.
 */
#include "base/Tools/VLFileManager.h"
#include "base/Tools/FileFunctions.h"
#include "base/support/ScopedHome.h"

#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <filesystem>

namespace fs = std::filesystem;
using base_test::writeFile;

class VLFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Sandbox::createDirectories(); }
    // A test may install a lambda that refers to its own local variables, so it must not stay
    // installed once that test has ended.
    void TearDown() override { VLFileManager::setFileSystemStatisticsForTesting(nullptr); }

    std::string documents() const { return platform::Sandbox::documents(); }
    std::string caches() const { return platform::Sandbox::caches(); }

    // Built before SetUp runs, so it is already in place when the sandbox folders are created.
    base_test::ScopedHome m_home;
};

TEST_F(VLFileManagerTest, managerTableNamesAndMakesTheAppFolders) {
    struct Case {
        long type;
        std::string path;
    } cases[] = {
        {5, caches() + "/Log"},       {6, documents() + "/LocalMusic"},
        {7, documents() + "/Lyric"},  {8, documents() + "/DownloadWork"},
        {9, caches() + "/BKResouce"}, {10, documents() + "/MyOpus"},
        {11, caches() + "/MyImage"},  {12, caches() + "/User"},
        {13, documents() + "/gift"},  {14, caches() + "/HttpCache"},
    };
    for (const auto& c : cases) {
        // The folder must be absent before the call; otherwise finding it afterwards would not
        // prove that the call made it.
        EXPECT_FALSE(fs::exists(c.path)) << c.type;
        EXPECT_EQ(VLFileManager::getPathWithType(c.type), c.path);
        EXPECT_TRUE(fs::is_directory(c.path)) << c.type;
    }
    EXPECT_EQ(VLFileManager::getPathWithType(0), platform::Sandbox::home());
    EXPECT_EQ(VLFileManager::getPathWithType(1), platform::Sandbox::bundleResources());
    // Numbers on either side of the table, here 15 and -1, give an empty path.
    EXPECT_EQ(VLFileManager::getPathWithType(15), "");
    EXPECT_EQ(VLFileManager::getPathWithType(-1), "");
}

TEST_F(VLFileManagerTest, rootsAreGivenButNotMade) {
    // The folders that SetUp made are removed, so that a call which created a root would be
    // noticed below.
    fs::remove_all(platform::Sandbox::library());
    fs::remove_all(documents());
    EXPECT_EQ(VLFileManager::getPathWithType(2), platform::Sandbox::library());
    EXPECT_EQ(VLFileManager::getPathWithType(3), documents());
    EXPECT_EQ(VLFileManager::getPathWithType(4), caches());
    EXPECT_FALSE(fs::exists(platform::Sandbox::library()));
    EXPECT_FALSE(fs::exists(documents()));
}

TEST_F(VLFileManagerTest, aRemovedFolderIsMadeAgain) {
    std::string music = VLFileManager::getPathWithType(6);
    // The path is the same on both calls, but the folder has to be looked for each time: a result
    // remembered from the first call would leave it missing.
    fs::remove_all(music);
    EXPECT_EQ(VLFileManager::getPathWithType(6), music);
    EXPECT_TRUE(fs::is_directory(music));
}

// The free table has no DownloadWork entry, so what follows sits one number lower: BKResouce is 8
// here and 9 in the manager, gift is 12 here and 13 there. A number meant for one table must not
// be passed to the other.
TEST_F(VLFileManagerTest, freeTableDiffersFromTheManagersFromTypeEight) {
    struct Case {
        unsigned type;
        std::string path;
    } cases[] = {
        {5, caches() + "/Log"},       {6, documents() + "/LocalMusic"}, {7, documents() + "/Lyric"},
        {8, caches() + "/BKResouce"}, {9, documents() + "/MyOpus"},     {10, caches() + "/MyImage"},
        {11, caches() + "/User"},     {12, documents() + "/gift"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathWithType(c.type), c.path);
        EXPECT_TRUE(fs::is_directory(c.path)) << c.type;
    }
    EXPECT_EQ(GetPathWithType(9), documents() + "/MyOpus");
    EXPECT_EQ(VLFileManager::getPathWithType(9), caches() + "/BKResouce");
    // The free table ends at 12, while the manager still has a folder for 13 and 14.
    EXPECT_EQ(GetPathWithType(13), "");
    EXPECT_EQ(GetPathWithType(4), caches());
}

TEST_F(VLFileManagerTest, aFolderThatCannotBeMadeGivesNothingInTheFreeTable) {
    // The free function only needs something to exist at the path, so a plain file there still
    // gives the path back.
    writeFile(caches() + "/Log", "a file where the folder should be");
    EXPECT_EQ(GetPathWithType(5), caches() + "/Log"); // something exists there
    // A file in place of Caches keeps every folder below it from being made.
    fs::remove_all(caches());
    writeFile(caches(), "not a folder");
    EXPECT_EQ(GetPathWithType(11), "");
    // The manager returns the path even though the folder could not be made, so a path from it
    // does not prove that the folder exists. The free function above reports the same failure with
    // an empty string.
    EXPECT_EQ(VLFileManager::getPathWithType(12), caches() + "/User");
    fs::remove(caches());
}

TEST_F(VLFileManagerTest, makeAndDeleteFollowTheirEdgeCases) {
    std::string file = documents() + "/plain.txt";
    writeFile(file, "x");
    // True means that something exists at the path, not that it is a folder: the plain file is
    // left as it was.
    EXPECT_TRUE(VLFileManager::makeDir(file));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(VLFileManager::makeDir(""));
    EXPECT_TRUE(VLFileManager::makeDir(documents() + "/a/b/c"));
    EXPECT_TRUE(fs::is_directory(documents() + "/a/b/c"));

    // Deleting what is not there counts as success, while an empty path counts as failure. A
    // folder goes together with what it holds, as the removal of "a" with b/c inside shows.
    EXPECT_TRUE(VLFileManager::deleteFile(documents() + "/missing"));
    EXPECT_FALSE(VLFileManager::deleteFile(""));
    EXPECT_TRUE(VLFileManager::deleteFile(documents() + "/a"));
    EXPECT_FALSE(fs::exists(documents() + "/a"));
    // The link's target does not exist, so a check that followed the link would call it missing.
    // The manager looks at the link itself and can therefore find and delete it.
    fs::create_symlink(documents() + "/nowhere", documents() + "/dangling");
    EXPECT_TRUE(VLFileManager::fileIsExit(documents() + "/dangling"));
    EXPECT_TRUE(VLFileManager::deleteFile(documents() + "/dangling"));
    // symlink_status looks at the link itself. Plain fs::exists would follow it and report false
    // even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(documents() + "/dangling")));

    EXPECT_FALSE(MakeDir("/"));
    EXPECT_FALSE(MakeDir(""));
    EXPECT_FALSE(RemoveFile(""));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(FileExists(file));
}

TEST_F(VLFileManagerTest, sizesNamesAndExtensions) {
    std::string file = documents() + "/take.m4a";
    writeFile(file, std::string(1234, 'a'));
    EXPECT_EQ(VLFileManager::getFileSize(file), 1234);
    // A folder, a missing file and an empty path all give 0, so a size of 0 does not tell a caller
    // that an empty file exists.
    EXPECT_EQ(VLFileManager::getFileSize(documents()), 0);
    EXPECT_EQ(VLFileManager::getFileSize(documents() + "/missing"), 0);
    EXPECT_EQ(VLFileManager::getFileSize(""), 0);

    // A slash at the end is dropped before the name is taken, so "/a/b/" gives "b". Only the last
    // dot starts an extension, hence "gz" for pack.tar.gz, and a dot that opens the name starts
    // none.
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/a/b/song.m4a", "song.m4a", "m4a"},    {"/a/b/", "b", ""}, {"song", "song", ""},
        {"/a/pack.tar.gz", "pack.tar.gz", "gz"}, {"/", "/", ""},     {"", "", ""},
        {"/a/.hidden", ".hidden", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLFileManager::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(VLFileManager::getFileExtension(c.path), c.extension) << c.path;
    }
    // The free function takes what follows the last slash, so the same "/a/b/" gives an empty name
    // here.
    EXPECT_EQ(GetFileNameFromPath("/a/b/"), "");
    EXPECT_EQ(GetFileNameFromPath("plain"), "plain");
    // Passing true as the second argument asks for a folder, so a plain file passes only with
    // false.
    EXPECT_TRUE(IsPathExist(file, false));
    EXPECT_FALSE(IsPathExist(file, true));
    EXPECT_TRUE(IsPathExist(documents(), true));
    EXPECT_FALSE(IsPathExist(documents() + "/missing", false));
    EXPECT_TRUE(AddSkipBackupAttribute(file));
    EXPECT_FALSE(AddSkipBackupAttribute(documents() + "/missing"));
}

TEST_F(VLFileManagerTest, findFilesMatchesExtensionsExactly) {
    std::string folder = documents() + "/works";
    // A folder whose name ends like a file's: matching goes by name alone, so it appears in the
    // results too.
    fs::create_directories(folder + "/sub.m4a");
    writeFile(folder + "/b.m4a", "");
    writeFile(folder + "/a.M4A", "");
    writeFile(folder + "/c.mp4", "");
    // Without an extension the result holds bare names; with one it holds full paths. Callers must
    // not join the folder to the second kind again.
    EXPECT_EQ(VLFileManager::findFiles(folder),
              (std::vector<std::string>{"a.M4A", "b.m4a", "c.mp4", "sub.m4a"}));
    EXPECT_EQ(VLFileManager::findFiles(folder, "m4a"),
              (std::vector<std::string>{folder + "/b.m4a", folder + "/sub.m4a"}));
    EXPECT_EQ(VLFileManager::findFiles(folder, "M4A"), (std::vector<std::string>{folder + "/a.M4A"}));
    // A folder that cannot be listed, because it is missing or is a plain file, gives no list at
    // all, so the result must be checked before use.
    EXPECT_EQ(VLFileManager::findFiles(folder + "/none"), std::nullopt);
    EXPECT_EQ(VLFileManager::findFiles(folder + "/none", "m4a"), std::nullopt);
    EXPECT_EQ(VLFileManager::findFiles(folder + "/b.m4a"), std::nullopt);
}

TEST_F(VLFileManagerTest, copyDirCopiesEntriesAndStopsAtAnExistingOne) {
    std::string source = documents() + "/source";
    fs::create_directories(source + "/inner");
    writeFile(source + "/a.txt", "alpha");
    writeFile(source + "/inner/b.txt", "beta");
    // Neither "target" nor "deeper" exists yet; the copy makes both.
    std::string target = documents() + "/target/deeper";
    ASSERT_TRUE(VLFileManager::CopyDir(source, target));
    EXPECT_EQ(base_test::readFile(target + "/a.txt"), "alpha");
    EXPECT_EQ(base_test::readFile(target + "/inner/b.txt"), "beta");

    std::string other = documents() + "/other";
    fs::create_directories(other);
    // A plain file sits where the folder "inner" would have to go, so the copy fails there.
    // Nothing is rolled back: a.txt stays in the target and the file in the way keeps its text.
    writeFile(other + "/inner", "in the way");
    EXPECT_FALSE(VLFileManager::CopyDir(source, other));
    EXPECT_EQ(base_test::readFile(other + "/a.txt"), "alpha"); // copied before the failure
    EXPECT_EQ(base_test::readFile(other + "/inner"), "in the way");

    // An empty source folder gives false just as a missing one does, so false can also mean that
    // there was nothing to copy.
    fs::create_directories(documents() + "/empty");
    EXPECT_FALSE(VLFileManager::CopyDir(documents() + "/empty", documents() + "/copy"));
    EXPECT_FALSE(VLFileManager::CopyDir(documents() + "/missing", documents() + "/copy"));
    EXPECT_FALSE(VLFileManager::CopyDir("", target));
    EXPECT_FALSE(VLFileManager::CopyDir(source, ""));
}

TEST_F(VLFileManagerTest, freeSpaceIsWholeMebibytesOfTheDocumentsVolume) {
    std::string asked;
    // Replaces the system call with fixed numbers and notes the path asked for, which shows that
    // the volume measured is the one holding Documents.
    VLFileManager::setFileSystemStatisticsForTesting([&](const char* path, struct statvfs* statistics) {
        asked = path;
        *statistics = {};
        statistics->f_frsize = 4096;
        statistics->f_bsize = 4096;
        statistics->f_bavail = 384000; // 1,572,864,000 bytes
        statistics->f_bfree = 500000;  // includes blocks kept for the superuser
        return 0;
    });
    // Despite the method's name the result is in mebibytes: 384000 blocks of 4096 bytes, divided
    // by 1,048,576, make 1500. Counting f_bfree instead would give 1953.
    EXPECT_EQ(VLFileManager::freeDiskSpaceInBytes(), 1500);
    EXPECT_EQ(asked, documents());
    // A failed query gives 0, the same as a full volume.
    VLFileManager::setFileSystemStatisticsForTesting([](const char*, struct statvfs*) { return -1; });
    EXPECT_EQ(VLFileManager::freeDiskSpaceInBytes(), 0);
    VLFileManager::setFileSystemStatisticsForTesting(nullptr);
    // This asks the real volume, whose free space varies, so only the sign can be checked.
    EXPECT_GE(VLFileManager::freeDiskSpaceInBytes(), 0);
}
