/*
 * Tests how CLyricInfo turns stored bytes into sentences, and what it answers when it cannot. A
 * load only takes the bytes in and can succeed for a store that will never parse. The parse waits
 * for a query, and its outcome, good or bad, is kept until the next load or clear. The tests
 * therefore load, query, and then look at the answers or at the count of decompression calls.
 */
#include "LyricTestFiles.h"

#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Core/LyricParser/UncompressBlob.h"
#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/FixtureSet.h"
#include "devservice/content/LrcxWriter.h"
#include "devservice/content/LyricContainerWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace lyric_test;

namespace {

using Writer = LyricContainerWriter;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool load(CLyricInfo& lyric, const std::vector<uint8_t>& bytes) {
    return lyric.LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Every query's answer for a lyric that did not parse.
void expectFailureAnswers(CLyricInfo& lyric, const std::string& name) {
    EXPECT_EQ(lyric.GetSentenceCount(), 0u) << name;
    EXPECT_EQ(lyric.GetSentence(0), nullptr) << name;
    EXPECT_EQ(lyric.GetMinPitch(), 0u) << name;
    EXPECT_EQ(lyric.GetMaxPitch(), 100u) << name;
    SentencePitchData data;
    // A value other than 0, so the check after the call proves that a failed call resets the
    // struct and does not just leave it alone.
    data.referenceScale = 3;
    EXPECT_FALSE(lyric.GetSentenceInfo(0, &data)) << name;
    EXPECT_EQ(data.referenceScale, 0) << name;
    LyricPositionInfo position;
    EXPECT_FALSE(lyric.GetPositionInfo(1000, &position)) << name;
    EXPECT_EQ(position.pCurrentSentenceInfo, nullptr) << name;
    LyricDrawWindow window;
    EXPECT_FALSE(lyric.GetDrawWindow(1000, 320, &window)) << name;
    EXPECT_EQ(lyric.FindSentenceAtTime(1000), nullptr) << name;
    EXPECT_EQ(lyric.FindWordAtTime(1000), nullptr) << name;
}

class LyricWithKey : public ::testing::Test {
protected:
    // The key is held by the one shared parser instance, so it would carry over into later tests
    // if TearDown did not replace it.
    void SetUp() override { CLrcxLyricParser::Instance().SetKey(kKey); }
    void TearDown() override { CLrcxLyricParser::Instance().SetKey(""); }
};

} // namespace

TEST(CLyricInfoParse, declaredSizeMustLieBetween100And1MiB) {
    const std::vector<uint8_t> body = KdtxWriter::Write(tinyKdtx());
    // The body must fit the smallest accepted size. Otherwise the 100 case could fail for
    // declaring less than the stream really holds, and would say nothing about the limit.
    ASSERT_LE(body.size(), 100u);
    struct Case {
        int32_t declared;
        // Both limits are inclusive, 1048576 being 1024 * 1024. The field is signed, so -1 stands
        // for a negative size and not for a huge one.
        bool parses;
    } cases[] = {{99, false}, {100, true}, {1048576, true}, {1048577, false}, {-1, false}, {0, false}};
    for (const Case& c : cases) {
        CLyricInfo lyric(false);
        ASSERT_TRUE(load(lyric, Writer::Write(Writer::kKdtx, body, c.declared)));
        EXPECT_EQ(lyric.GetSentenceCount(), c.parses ? 1u : 0u) << c.declared;
    }
}

TEST(CLyricInfoParse, typeWordChoosesTheParser) {
    const std::vector<uint8_t> body = KdtxWriter::Write(tinyKdtx());
    struct Case {
        uint32_t type;
        int reported;
        // The reported type does not depend on a successful parse: 0 and 3 are reported as they
        // stand though this body fails under them, while 7 and 0xFFFFFFFF come back as -1.
        bool parses;
    } cases[] = {{2, 2, true}, {0, 0, false}, {3, 3, false}, {7, -1, false}, {0xFFFFFFFF, -1, false}};
    for (const Case& c : cases) {
        CLyricInfo lyric(false);
        ASSERT_TRUE(load(lyric, Writer::Write(c.type, body)));
        EXPECT_EQ(lyric.GetLyricType(), c.reported) << c.type;
        EXPECT_EQ(lyric.GetSentenceCount() > 0, c.parses) << c.type;
    }
}

TEST(CLyricInfoParse, rawFlagReadsABareBodyAndReportsKdtx) {
    const std::vector<uint8_t> body = KdtxWriter::Write(FixtureLyrics::SmallKdtx());
    CLyricInfo raw(true);
    ASSERT_TRUE(load(raw, body));
    EXPECT_EQ(raw.GetLyricType(), 2);
    EXPECT_EQ(raw.GetSentenceCount(), 4u);
    // The smallest pitch in this body is 40, as KdtxParse in LyricFormatsTest.cpp shows, but a
    // minimum that starts from 0 cannot rise to it.
    EXPECT_EQ(raw.GetMinPitch(), 0u); // the bounds start from 0 after a load
    EXPECT_EQ(raw.GetMaxPitch(), 64u);

    // Without the flag the first eight bytes of the bare body are taken for a container header, so
    // the same bytes give no sentence.
    CLyricInfo container(false);
    ASSERT_TRUE(load(container, body));
    EXPECT_EQ(container.GetSentenceCount(), 0u);

    // The flag may be set between the load and the first query.
    CLyricInfo reused(false);
    ASSERT_TRUE(load(reused, body));
    reused.SetRawKdtx(true);
    EXPECT_EQ(reused.GetSentenceCount(), 4u);

    CLyricInfo anything(true);
    const uint8_t one = 9;
    ASSERT_TRUE(anything.LoadFromMemory(&one, 1));
    EXPECT_EQ(anything.GetLyricType(), 2);
    expectFailureAnswers(anything, "one raw byte");
}

TEST(CLyricInfoParse, badStoresFailEveryQueryWithoutReadingOutsideThem) {
    const std::vector<uint8_t> good =
        Writer::Write(Writer::kKdtx, KdtxWriter::Write(FixtureLyrics::SmallKdtx()));
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int type;
    };
    std::vector<Case> cases;
    // The type word fills the first four of the eight header bytes, so stores of 1 to 3 bytes
    // report -1 and those of 4 to 7 report 2, though none has a whole header.
    for (size_t n = 1; n < 8; ++n)
        cases.push_back(
            {"a store of " + std::to_string(n) + " bytes", {good.begin(), good.begin() + n}, n < 4 ? -1 : 2});
    cases.push_back({"only the header", {good.begin(), good.begin() + 8}, 2});
    std::vector<uint8_t> corrupt = good;
    // Offset 10 lies past the eight header bytes and the two-byte zlib header, so the type is
    // still read as 2 and the damage falls in the data behind them.
    for (size_t i = 10; i < corrupt.size(); i += 3)
        corrupt[i] ^= 0x5A;
    cases.push_back({"a corrupt zlib stream", corrupt, 2});
    // A zlib stream ends in a four-byte checksum, so dropping six bytes also takes the last two
    // bytes of compressed data.
    cases.push_back({"a cut zlib stream", {good.begin(), good.end() - 6}, 2});
    cases.push_back(
        {"LRCX that is not Base64", Writer::Write(Writer::kLrcx, bytesOf("!!!! not base64 at all ...")), 1});
    cases.push_back(
        {"LRC of nine lines", Writer::Write(Writer::kLrc, bytesOf(FixtureLyrics::LrcText(9))), 0});
    for (const Case& c : cases) {
        CLyricInfo lyric(false);
        // A copy of exactly the case's bytes, so that ASan sees any read past them.
        ASSERT_TRUE(load(lyric, c.bytes)) << c.name;
        EXPECT_EQ(lyric.GetLyricType(), c.type) << c.name;
        expectFailureAnswers(lyric, c.name);
    }
}

TEST(CLyricInfoParse, aFailedParseIsNotRetried) {
    std::vector<uint8_t> corrupt =
        Writer::Write(Writer::kKdtx, KdtxWriter::Write(FixtureLyrics::SmallKdtx()));
    corrupt[12] ^= 0xFF;
    CLyricInfo lyric(false);
    ASSERT_TRUE(load(lyric, corrupt));
    const uint64_t before = UncompressBlobCallCount();
    EXPECT_EQ(lyric.GetSentenceCount(), 0u);
    EXPECT_EQ(UncompressBlobCallCount(), before + 1);
    // The helper's queries would each start a new parse if the failure were not remembered, and
    // the count would rise.
    expectFailureAnswers(lyric, "again");
    EXPECT_EQ(UncompressBlobCallCount(), before + 1);
    // A new load allows one new attempt.
    ASSERT_TRUE(load(lyric, corrupt));
    EXPECT_EQ(lyric.GetSentenceCount(), 0u);
    EXPECT_EQ(UncompressBlobCallCount(), before + 2);
    // A store too short for a header has no stream; that still counts as the attempt.
    const uint8_t tiny[5] = {2, 0, 0, 0, 1};
    ASSERT_TRUE(lyric.LoadFromMemory(tiny, 5));
    EXPECT_EQ(lyric.GetSentenceCount(), 0u);
    EXPECT_EQ(UncompressBlobCallCount(), before + 2);
}

TEST(CLyricInfoParse, aGoodParseIsKeptAndAClearForgetsIt) {
    CLyricInfo lyric(false);
    ASSERT_TRUE(load(lyric, Writer::Write(Writer::kKdtx, KdtxWriter::Write(FixtureLyrics::SmallKdtx()))));
    const uint64_t before = UncompressBlobCallCount();
    EXPECT_EQ(lyric.GetSentenceCount(), 4u);
    EXPECT_EQ(lyric.GetSentenceCount(), 4u);
    EXPECT_EQ(UncompressBlobCallCount(), before + 1);
    lyric.Clear();
    // A clear forgets the header too, so the type falls back to -1 and the pitch bounds to 0 and
    // 100.
    EXPECT_EQ(lyric.GetLyricType(), -1);
    expectFailureAnswers(lyric, "cleared");
}

TEST(CLyricInfoParse, sentenceInfoHoldsItsOwnCopies) {
    CLyricInfo lyric(true);
    ASSERT_TRUE(load(lyric, KdtxWriter::Write(FixtureLyrics::SmallKdtx())));
    SentencePitchData data;
    ASSERT_TRUE(lyric.GetSentenceInfo(2, &data));
    // Four sentences have indices 0 to 3, so 4 is out of range. The refused call may have changed
    // data, which is why index 2 is fetched again before the clear.
    EXPECT_FALSE(lyric.GetSentenceInfo(4, &data));
    ASSERT_TRUE(lyric.GetSentenceInfo(2, &data));
    lyric.Clear();
    // The lyric's own sentences are gone by now, so these reads would fail if data only pointed
    // into them.
    ASSERT_TRUE(data.referenceLevels);
    EXPECT_EQ(data.referenceLevels->size(), 25u);
    EXPECT_DOUBLE_EQ(data.referenceLevels->front(), 0.82);
    EXPECT_EQ(data.artistSpecData->size(), 3u);
    EXPECT_EQ(data.referenceScale, 9.0);
}

TEST(CLyricInfoParse, savingAFileLoadedFromDiskWritesItsBytesBack) {
    testing_support::TempHome folder;
    const std::string source = folder.path() + "/in.lrc";
    std::vector<uint8_t> bytes = Writer::Write(Writer::kLrc, bytesOf(FixtureLyrics::LrcText(10)));
    bytes.push_back(0); // stray bytes after the stream are kept as they are
    std::string error;
    ASSERT_TRUE(FixtureSet::WriteFile(source, bytes, error)) << error;
    CLyricInfo lyric(false);
    ASSERT_TRUE(lyric.LoadFromFile(source));
    // Ten lines give nine sentences, because one is an empty line that only ends the sentence
    // before it.
    EXPECT_EQ(lyric.GetSentenceCount(), 9u);
    ASSERT_TRUE(lyric.SaveToFile(folder.path() + "/out.lrc"));
    EXPECT_EQ(readFile(folder.path() + "/out.lrc"), bytes);
    EXPECT_FALSE(lyric.LoadFromFile(folder.path() + "/missing.lrc"));
    EXPECT_TRUE(lyric.Data().empty());
    EXPECT_FALSE(lyric.LoadFromFile(folder.path()));
}

TEST_F(LyricWithKey, everyFixtureFormatLoads) {
    testing_support::TempHome folder;
    std::string error;
    // The LRCX fixture must be scrambled with the key that SetUp gave the parser, or its case
    // would count no sentence.
    ASSERT_TRUE(FixtureSet::WriteAll(folder.path(), kKey, error)) << error;
    struct Case {
        const char* file;
        bool raw;
        int type;
        uint32_t sentences;
    } cases[] = {
        {FixtureSet::kLrc10, false, 0, 9},        {FixtureSet::kLrc9, false, 0, 0},
        {FixtureSet::kLrcx, false, 1, 3},         {FixtureSet::kKdtx, false, 2, 4},
        {FixtureSet::kKdtxBare, true, 2, 4},      {FixtureSet::kScoringLyric, false, 2, 7},
        {FixtureSet::kFiveMinutes, false, 2, 60}, {FixtureSet::kFiveMinutesBare, true, 2, 60},
    };
    for (const Case& c : cases) {
        CLyricInfo lyric(c.raw);
        ASSERT_TRUE(lyric.LoadFromFile(folder.path() + "/" + c.file)) << c.file;
        EXPECT_EQ(lyric.GetLyricType(), c.type) << c.file;
        EXPECT_EQ(lyric.GetSentenceCount(), c.sentences) << c.file;
    }
}
