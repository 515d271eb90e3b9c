/*
 * Checks a store that keeps one sealed JSON item per service name, together with the private file
 * reads and writes it can be inspected through. The tests write through Keychain, then go beneath
 * it with PrivateFile to look at or replace the raw bytes, and read back through Keychain. An item
 * that is refused shows as an empty result. Each test has its own home folder, so the install key
 * and the items start absent.
 */
#include "platform/system/Keychain.h"
#include "platform/system/PrivateFile.h"
#include "platform/system/SystemTest.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::Keychain;
using platform::PrivateFile;

namespace {

// Masks off the file type bits so that the result compares directly with an octal mode. The struct
// starts zeroed, so a path that stat leaves unfilled gives 0 and matches neither 0600 nor 0700.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

using KeychainTest = SystemTest;

TEST_F(KeychainTest, keepsOneDictionaryPerServiceReadableByTheUserOnly) {
    EXPECT_FALSE(Keychain::read("Lyrano_CREDENTIALS"));
    ASSERT_TRUE(Keychain::write("Lyrano_CREDENTIALS", {{"UUIDKeyChainKey", "ABC"}}));
    ASSERT_TRUE(Keychain::write("other", {{"k", 1}}));
    EXPECT_EQ(*Keychain::read("Lyrano_CREDENTIALS"), (nlohmann::json{{"UUIDKeyChainKey", "ABC"}}));
    std::string path = Keychain::pathForService("Lyrano_CREDENTIALS");
    // rfind with start 0 can match only at the very beginning, so 0 means that the path has this
    // prefix.
    EXPECT_EQ(path.rfind(home() + "/Library/", 0), 0u);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(fs::path(path).parent_path()), 0700u);
    ASSERT_TRUE(Keychain::reset("Lyrano_CREDENTIALS"));
    EXPECT_FALSE(Keychain::read("Lyrano_CREDENTIALS"));
    EXPECT_TRUE(Keychain::read("other"));
}

TEST_F(KeychainTest, itemsAreSealedWithTheInstallKey) {
    const nlohmann::json secret = {{"password", "hunter2-secret"}};
    ASSERT_TRUE(Keychain::write("login", secret));
    auto item = PrivateFile::read(Keychain::pathForService("login"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->find("hunter2-secret"), std::string::npos);
    EXPECT_EQ(item->find("password"), std::string::npos);
    EXPECT_EQ(modeOf(Keychain::installKeyPath()), 0600u);
    EXPECT_EQ(PrivateFile::read(Keychain::installKeyPath())->size(), 32u);

    // Moved to another service's name, flipped in one byte, or with the key
    // gone, an item does not open.
    ASSERT_TRUE(PrivateFile::write(Keychain::pathForService("other"), *item));
    // The bytes are an exact copy of a good item, so the refusal must come from the name they are
    // stored under.
    EXPECT_FALSE(Keychain::read("other"));
    std::string flipped = *item;
    // Changes the lowest bit of the last byte and keeps the length, the smallest damage there can
    // be.
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    ASSERT_TRUE(PrivateFile::write(Keychain::pathForService("flipped"), flipped));
    EXPECT_FALSE(Keychain::read("flipped"));
    // The copies went to other names, so the first item must still open while its key is there.
    EXPECT_EQ(*Keychain::read("login"), secret);
    fs::remove(Keychain::installKeyPath());
    EXPECT_FALSE(Keychain::read("login"));
    // A new key is made for the next write; the old items stay unreadable.
    ASSERT_TRUE(Keychain::write("login", secret));
    EXPECT_EQ(*Keychain::read("login"), secret);
}

TEST_F(KeychainTest, aDamagedItemReadsAsEmpty) {
    // A good write first makes the install key, so the refusals below come from the bytes and not
    // from a missing key.
    ASSERT_TRUE(Keychain::write("k", {{"a", 1}}));
    for (const char* bytes : {"{\"UUIDKeyChainKey\":\"A\"}", "[1,2]", "\xFF\xFE garbage", "", "LKC1 short"}) {
        ASSERT_TRUE(PrivateFile::write(Keychain::pathForService("s"), bytes));
        EXPECT_FALSE(Keychain::read("s")) << bytes;
    }
}

TEST_F(KeychainTest, serviceNamesCannotLeaveTheFolder) {
    ASSERT_TRUE(Keychain::write("../../escape", {{"a", 1}}));
    EXPECT_FALSE(fs::exists(home() + "/escape.item"));
    EXPECT_EQ(fs::path(Keychain::pathForService("../../escape")).parent_path(), home() + "/Library/Keychain");
    EXPECT_EQ(*Keychain::read("../../escape"), (nlohmann::json{{"a", 1}}));
}

TEST_F(KeychainTest, aRewriteLeavesNoTemporaryFilesAndReplacesTheWhole) {
    std::string path = home() + "/Library/x/file";
    ASSERT_TRUE(PrivateFile::write(path, "first, longer content"));
    ASSERT_TRUE(PrivateFile::write(path, "second"));
    EXPECT_EQ(PrivateFile::read(path), "second");
    // A default-made directory_iterator is the end marker, so the distance counts the folder's
    // entries: the file itself and no leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()),
              1);
    // "file" is a regular file here, so no folder of that name can be made to hold the new one.
    EXPECT_FALSE(PrivateFile::write(home() + "/Library/x/file/below-a-file", "no"));
    EXPECT_FALSE(PrivateFile::read(home() + "/missing"));
}
