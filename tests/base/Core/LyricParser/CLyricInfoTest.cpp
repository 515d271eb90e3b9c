/*
 * Checks that CLyricInfo keeps its own copy of the bytes it is given and writes exactly those
 * back, and that empty input and unwritable paths make it return false.
 */
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Core/LyricParser/LyricContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string home() {
    // LYRANO_HOME must be set in the environment; it names the folder the tests write to.
    return std::getenv("LYRANO_HOME");
}

std::vector<uint8_t> lyricFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(CLyricInfo, loadingNothingFails) {
    CLyricInfo lyric(false);
    uint8_t byte = 1;
    EXPECT_FALSE(lyric.LoadFromMemory(nullptr, 5));
    EXPECT_FALSE(lyric.LoadFromMemory(&byte, 0));
    EXPECT_FALSE(lyric.SaveToFile(home() + "/nothing.lrc"));
}

TEST(CLyricInfo, savesTheLoadedBlobByteForByte) {
    std::vector<uint8_t> blob(8);
    // Type 2 and an inflated size of 4096 go in front of bytes that are no real stream, since a
    // save needs no parse.
    LyricContainerHeader{2, 4096}.write(blob.data());
    for (int i = 0; i < 3000; ++i)
        blob.push_back(static_cast<uint8_t>(i * 7));
    CLyricInfo lyric(false);
    ASSERT_TRUE(lyric.LoadFromMemory(blob.data(), static_cast<uint32_t>(blob.size())));
    const std::vector<uint8_t> loaded = blob;
    blob[9] ^= 0xFF; // the lyric keeps its own copy
    std::string path = home() + "/song.lrc";
    // The old file is longer than the 3008 bytes saved, so a save that did not truncate would
    // leave its tail behind.
    std::ofstream(path) << "an older, longer file that must be replaced entirely" << std::string(5000, '.');
    ASSERT_TRUE(lyric.SaveToFile(path));
    EXPECT_EQ(lyricFileBytes(path), loaded);

    auto header = LyricContainerHeader::read(blob.data(), blob.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, 2u);
    EXPECT_EQ(header->inflatedSize, 4096);
    // 4096 is 0x1000, stored with its low byte first.
    EXPECT_EQ(blob[4], 0x00);
    EXPECT_EQ(blob[5], 0x10);
    // Seven bytes are one short of a header.
    EXPECT_FALSE(LyricContainerHeader::read(blob.data(), 7));
}

TEST(CLyricInfo, aPathInAMissingFolderFails) {
    CLyricInfo lyric(true);
    const char bytes[] = "KDTX";
    ASSERT_TRUE(lyric.LoadFromMemory(bytes, 4));
    EXPECT_TRUE(lyric.IsRawKdtx());
    EXPECT_FALSE(lyric.SaveToFile(home() + "/missing/folder/song.lrc"));
}

TEST(CLyricInfo, aFailedLoadForgetsTheEarlierBlob) {
    CLyricInfo lyric(false);
    const char bytes[] = "abc";
    ASSERT_TRUE(lyric.LoadFromMemory(bytes, 3));
    EXPECT_FALSE(lyric.LoadFromMemory(bytes, 0));
    EXPECT_TRUE(lyric.Data().empty());
}
