/*
 * Packs and unpacks archives through the file manager inside a temporary home. Ordinary archives
 * come from ZIPCompress, while those with odd names or links are written entry by entry with
 * minizip, since the manager stores flat file names. The tests compare what lands on disk with the
 * list the call hands back, and expect a refused archive to leave neither.
 */
#include "base/Tools/VLFileManager.h"
#include "base/support/ScopedHome.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using base_test::readFile;
using base_test::writeFile;

namespace {

struct RawEntry {
    std::string name;
    std::string bytes;
    bool link = false;
};

// Writes an archive entry by entry, names as given, to make the archives a
// careless or hostile sender would make.
void writeArchive(const std::string& path, const std::vector<RawEntry>& entries) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        uLong madeBy = 0;
        if (e.link) {
            // The upper 16 bits of the external attributes hold the Unix file mode, so this marks
            // the entry as a symbolic link. Its bytes are then the path the link points to.
            info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
            // The high byte 3 names Unix as the maker, which gives the mode above its meaning; the
            // low byte 20 stands for format version 2.0.
            madeBy = 3 << 8 | 20;
        }
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Lists folders as well as files, relative to the given folder. Sorting is needed because
// directory iteration has no fixed order.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

class ZipArchiveTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return m_home.path() + "/" + name; }
    base_test::ScopedHome m_home;
};

TEST_F(ZipArchiveTest, threeFilesGoInFlatAndComeBackByteEqual) {
    fs::create_directories(at("pack/a")), fs::create_directories(at("pack/b"));
    std::string big(300000, '\0');
    // Scattered bytes make a lost, repeated or shifted block show up in the comparison, which a
    // buffer of equal bytes would hide.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 2654435761u >> 13);
    writeFile(at("pack/a/1.jpg"), big);
    writeFile(at("pack/b/图片.jpg"), "second picture");
    writeFile(at("pack/empty.txt"), "");
    std::vector<std::string> files{at("pack/a/1.jpg"), at("pack/b/图片.jpg"), at("pack/empty.txt")};
    // The sources lie in different folders, but the entries keep only the last part of each path.
    ASSERT_TRUE(VLFileManager::ZIPCompress(files, at("pack.zip")));

    unzFile unzip = unzOpen64(at("pack.zip").c_str());
    ASSERT_NE(unzip, nullptr);
    ASSERT_EQ(unzLocateFile(unzip, "图片.jpg", 1), UNZ_OK);
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(info.flag & (1 << 11)) << "names are marked as UTF-8";
    unzClose(unzip);

    // Starts with a leftover so that the comparison below also proves the list is replaced, not
    // added to.
    std::vector<std::string> listed{"stale entry"};
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("pack.zip"), at("out"), &listed, true));
    EXPECT_EQ(filesBelow(at("out")), (std::vector<std::string>{"1.jpg", "empty.txt", "图片.jpg"}));
    // The list follows the order in the archive, unlike the sorted one above. The empty file
    // counts as extracted too.
    EXPECT_EQ(listed, (std::vector<std::string>{at("out/1.jpg"), at("out/图片.jpg"), at("out/empty.txt")}));
    EXPECT_EQ(readFile(at("out/1.jpg")), big);
    EXPECT_EQ(readFile(at("out/图片.jpg")), "second picture");
}

TEST_F(ZipArchiveTest, overwriteDecidesWhetherExistingFilesAreReplaced) {
    writeFile(at("note.txt"), "from the archive");
    ASSERT_TRUE(VLFileManager::ZIPCompress({at("note.txt")}, at("note.zip")));
    fs::create_directories(at("out"));
    writeFile(at("out/note.txt"), "already here");

    std::vector<std::string> listed;
    // Keeping an existing file is a success, but the list names only what was written, so it stays
    // empty.
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("note.zip"), at("out"), &listed, false));
    EXPECT_EQ(readFile(at("out/note.txt")), "already here");
    EXPECT_TRUE(listed.empty());

    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("note.zip"), at("out"), &listed, true));
    EXPECT_EQ(readFile(at("out/note.txt")), "from the archive");
    EXPECT_EQ(listed, std::vector<std::string>{at("out/note.txt")});

    // Uses the defaults for the list and overwriting, with a target folder that does not exist
    // yet.
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("note.zip"), at("out2")));
    EXPECT_EQ(readFile(at("out2/note.txt")), "from the archive");
}

TEST_F(ZipArchiveTest, failuresAreAnsweredNo) {
    EXPECT_FALSE(VLFileManager::ZIPCompress({at("missing.jpg")}, at("a.zip")));
    // There is nothing to pack here, so the failure comes from the folder that cannot hold the
    // archive.
    EXPECT_FALSE(VLFileManager::ZIPCompress({}, at("no/such/folder/a.zip")));
    std::vector<std::string> listed{"stale"};
    EXPECT_FALSE(VLFileManager::ZIPUnCompress(at("missing.zip"), at("out"), &listed, true));
    EXPECT_TRUE(listed.empty()) << "the list is emptied first";
    // Begins with the signature of a zip entry but has no directory at the end, so a check of the
    // first bytes alone would accept it.
    writeFile(at("junk.zip"), "PK\x03\x04 not really an archive");
    EXPECT_FALSE(VLFileManager::ZIPUnCompress(at("junk.zip"), at("out")));
}

// Each case has an entry that would land outside the target: through "..", also when hidden behind
// a folder or written with a backslash, through an absolute path, or through a link that a later
// entry uses as a folder.
TEST_F(ZipArchiveTest, entriesThatLeaveTheFolderRefuseTheWholeArchive) {
    struct Case {
        const char* label;
        std::vector<RawEntry> entries;
    } cases[] = {
        {"parent", {{"fine.txt", "ok"}, {"../evil.txt", "escaped"}}},
        {"deep parent", {{"a/../../evil.txt", "escaped"}}},
        {"absolute", {{"/tmp/lyrano-evil.txt", "escaped"}}},
        {"backslash parent", {{"..\\evil.txt", "escaped"}}},
        {"link", {{"link", "/etc/passwd", true}, {"link/x", "through the link"}}},
    };
    for (const auto& c : cases) {
        // Clears what an earlier case may have left, so that each result belongs to its own
        // archive.
        fs::remove_all(at("target"));
        fs::remove(at("evil.txt"));
        writeArchive(at("hostile.zip"), c.entries);
        std::vector<std::string> listed;
        EXPECT_FALSE(VLFileManager::ZIPUnCompress(at("hostile.zip"), at("target"), &listed, true)) << c.label;
        EXPECT_TRUE(listed.empty()) << c.label;
        EXPECT_FALSE(fs::exists(at("evil.txt"))) << c.label;
        EXPECT_FALSE(fs::exists("/tmp/lyrano-evil.txt")) << c.label;
        // In the first case a harmless fine.txt comes before the bad entry, and even that must not
        // remain. An extraction that stops at the bad entry without undoing the earlier ones fails
        // here.
        EXPECT_TRUE(!fs::exists(at("target")) || fs::is_empty(at("target"))) << c.label;
    }
}

TEST_F(ZipArchiveTest, foldersInsideTheArchiveAreMadeBelowTheTarget) {
    // Covers a folder entry of its own, a file whose parent folder "dir/inner" has no entry, and a
    // name starting with "./".
    writeArchive(at("nested.zip"), {{"dir/", ""}, {"dir/inner/x.txt", "x"}, {"./y.txt", "y"}});
    std::vector<std::string> listed;
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("nested.zip"), at("out"), &listed, true));
    EXPECT_EQ(readFile(at("out/dir/inner/x.txt")), "x");
    EXPECT_EQ(readFile(at("out/y.txt")), "y");
    // Two files, since the entry "dir/" makes a folder and is not listed.
    EXPECT_EQ(listed.size(), 2u);
}

// The archive is read from memory: bytes before it and a comment after it are
// found past as over a file, and an archive cut anywhere is refused.
TEST_F(ZipArchiveTest, archivesAreFoundInsideOtherBytesAndRefusedWhenCut) {
    writeFile(at("note.txt"), std::string(5000, 'n'));
    ASSERT_TRUE(VLFileManager::ZIPCompress({at("note.txt")}, at("note.zip")));
    const std::string whole = readFile(at("note.zip"));
    // Every offset stored in the archive is now 777 too small, so the reader has to work out the
    // shift from where it finds the end record.
    writeFile(at("prefixed.zip"), std::string(777, 'x') + whole);
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(at("prefixed.zip"), at("out")));
    EXPECT_EQ(readFile(at("out/note.txt")), std::string(5000, 'n'));

    // The lengths are an empty file, a cut near the start, half, and a cut through the end record,
    // which takes at least 22 bytes. All four are size_t because a braced list in a range loop
    // needs one type.
    for (size_t keep : {size_t{0}, size_t{30}, whole.size() / 2, whole.size() - 10}) {
        writeFile(at("cut.zip"), whole.substr(0, keep));
        std::vector<std::string> listed;
        EXPECT_FALSE(VLFileManager::ZIPUnCompress(at("cut.zip"), at("cut"), &listed, true)) << keep;
        EXPECT_TRUE(listed.empty()) << keep;
    }
}
