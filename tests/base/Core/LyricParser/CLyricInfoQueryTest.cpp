/*
 * Tests what CLyricInfo answers for a moment in the song: the sentence and word at that time, the
 * sung share, the countdown and the words a drawing window spans. Two helpers build the lyric in
 * memory, one as a bare KDTX body and one as an LRCX container, and the tests then run tables of
 * times against it. Many of the times sit just before and on a change, so a rule that shifts by
 * one millisecond shows up.
 */
#include "LyricTestFiles.h"

#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/LrcxWriter.h"
#include "devservice/content/LyricContainerWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace lyric_test;

namespace {

struct SentenceSpec {
    uint32_t start;
    uint32_t end;
    // Word times in units of 100 ms.
    std::vector<std::pair<uint32_t, uint32_t>> words;
    std::string text = "abcd";
};

// A bare KDTX lyric of the given sentences, its words sharing the text evenly.
std::unique_ptr<CLyricInfo> kdtxLyric(const std::vector<SentenceSpec>& specs) {
    KdtxWriter::Body body;
    for (const SentenceSpec& spec : specs) {
        KdtxWriter::Sentence sentence;
        sentence.start = spec.start;
        sentence.end = spec.end;
        sentence.text = spec.text;
        // Integer division gives each word an equal number of bytes, so "abcdef" with three words
        // gives 2 each. The check for no words avoids dividing by zero.
        const uint32_t share =
            spec.words.empty() ? 0 : static_cast<uint32_t>(spec.text.size() / spec.words.size());
        for (auto [start, end] : spec.words)
            sentence.words.push_back({share, start, end, 50});
        // One level per 100 ms, so a sentence of 1000 ms gets ten. The parser refuses a sentence
        // that has fewer levels than its length calls for.
        sentence.referenceLevels.assign((spec.end - spec.start) / 100, 0.5);
        body.sentences.push_back(sentence);
    }
    auto lyric = std::make_unique<CLyricInfo>(true);
    const std::vector<uint8_t> bytes = KdtxWriter::Write(body);
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return lyric;
}

// An LRCX lyric whose lines each hold one word of durationMs at offsetMs.
std::unique_ptr<CLyricInfo> lrcxLyric(const std::vector<std::pair<uint32_t, uint32_t>>& lineAndOffset,
                                      uint32_t durationMs) {
    std::vector<LrcxWriter::Line> lines;
    for (auto [lineStart, offset] : lineAndOffset)
        lines.push_back({lineStart, {LrcxWriter::WordAt(offset, durationMs, "ab")}});
    CLrcxLyricParser::Instance().SetKey(kKey);
    const std::string scrambled = LrcxWriter::Scramble(LrcxWriter::ClearText(lines), kKey);
    auto lyric = std::make_unique<CLyricInfo>(false);
    const std::vector<uint8_t> bytes =
        LyricContainerWriter::Write(LyricContainerWriter::kLrcx, bytesOf(scrambled));
    lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Parsed now, while the key is set.
    lyric->GetSentenceCount();
    // The parse above is kept, so the lyric no longer needs the key, and later tests do not find
    // it in the shared parser.
    CLrcxLyricParser::Instance().SetKey("");
    return lyric;
}

} // namespace

TEST(CLyricInfoQuery, findsTheLastSentenceStartingAtOrBeforeATime) {
    auto lyric = kdtxLyric({{2000, 3000, {{20, 30}}}, {4096, 6000, {{41, 60}}}, {6000, 9000, {{60, 90}}}});
    struct Case {
        uint32_t t;
        uint32_t sentence;
    } cases[] = {{0, 0},    {1999, 0}, {2000, 0}, {4095, 0}, {4096, 1},    {4097, 1},
                 {5999, 1}, {6000, 2}, {8191, 2}, {8192, 2}, {1000000, 2}, {0xFFFFFFFF, 2}};
    // A sentence stays current until the next one starts, so 4095 gives index 0 although that
    // sentence ended at 3000. Time 0 also gives index 0, although nothing has started yet.
    for (const Case& c : cases) {
        const SentenceInfo* found = lyric->FindSentenceAtTime(c.t);
        ASSERT_NE(found, nullptr) << c.t;
        EXPECT_EQ(found->index, c.sentence) << c.t;
    }
    // The second sentence starts at 4096 but its word at 4100, as word times are whole hundreds.
    // At 4099 the two lookups therefore disagree: the sentence is index 1, the word still the one
    // from 2000.
    struct WordCase {
        uint32_t t;
        uint32_t start;
    } words[] = {{0, 2000}, {4099, 2000}, {4100, 4100}, {6000, 6000}, {0xFFFFFFFF, 6000}};
    for (const WordCase& c : words)
        EXPECT_EQ(lyric->FindWordAtTime(c.t)->start, c.start) << c.t;
}

TEST(CLyricInfoQuery, anEndFarBeyondTheRestKeepsTheIndexSmallAndTheAnswers) {
    // The last word ends some 49 days in: two-second buckets would be two million.
    auto lyric = kdtxLyric({{2000, 3000, {{20, 30}}}, {4096, 6000, {{41, 42'000'000}}}});
    ASSERT_EQ(lyric->GetSentenceCount(), 2u);
    // 42,000,000 units of 100 ms make 4,200,000,000 ms, which still fits 32 bits. The limit here
    // comes to 1280, which buckets of a fixed two seconds would far exceed.
    EXPECT_LE(lyric->TimeIndexSize(), 64u * 4 + 1024);
    struct Case {
        uint32_t t;
        uint32_t sentence;
        uint32_t wordStart;
    } cases[] = {{0, 0, 2000},          {2999, 0, 2000},          {4095, 0, 2000},
                 {4096, 1, 2000},       {4100, 1, 4100},          {1'000'000, 1, 4100},
                 {4'199'999'999, 1, 4100}, {0xFFFFFFFF, 1, 4100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ASSERT_NE(lyric->FindSentenceAtTime(c.t), nullptr);
        EXPECT_EQ(lyric->FindSentenceAtTime(c.t)->index, c.sentence);
        EXPECT_EQ(lyric->FindWordAtTime(c.t)->start, c.wordStart);
    }
}

TEST(CLyricInfoQuery, lyricsWithoutWordsAnswerNoWord) {
    auto lyric = kdtxLyric({{1000, 2000, {}}, {2000, 3000, {}}});
    EXPECT_EQ(lyric->GetSentenceCount(), 2u);
    EXPECT_EQ(lyric->FindWordAtTime(1500), nullptr);
    LyricDrawWindow window;
    EXPECT_TRUE(lyric->GetDrawWindow(1500, 320, &window));
    EXPECT_EQ(window.pWordCurrent, nullptr);
    EXPECT_EQ(window.pCurrentSentence->index, 0u);
    LyricPositionInfo info;
    ASSERT_TRUE(lyric->GetPositionInfo(1500, &info));
    // With no words to count, the share comes from the time in the sentence: (1500 - 1000) / (2000
    // - 1000) = 0.5.
    EXPECT_FLOAT_EQ(info.fCurrentPercent, 0.5f);
    EXPECT_EQ(info.eumCountDownStage, 0);
}

TEST(CLyricInfoQuery, positionGivesSentencesAndTheSungShare) {
    // Two words of two bytes each; the second sentence has a word that ends where it starts.
    auto lyric = kdtxLyric({{1000, 2000, {{10, 15}, {15, 20}}},
                            {3000, 5000, {{30, 35}, {35, 35}, {40, 50}}, "abcdef"},
                            {6000, 7000, {{60, 70}}, ""}});
    struct Case {
        uint32_t t;
        uint32_t current;
        float percent;
        bool hasPrevious;
        bool hasNext;
    } cases[] = {
        {0, 0, 0, false, true},    // before the first sentence
        {1000, 0, 0, false, true}, // on the first word's start
        {1250, 0, 0.25f, false, true},   {1750, 0, 0.75f, false, true},
        {2000, 0, 1, false, true},       {2500, 0, 1, false, true}, // after the sentence, before the next
        {3700, 1, 4.0f / 6, true, true}, // inside the word of no length: sung through
        {4500, 1, 5.0f / 6, true, true}, {6500, 2, 1, true, false}, // a sentence without text bytes
        {9000, 2, 1, true, false},                                  // after the last sentence
    };
    // The share counts text bytes, and the word being sung counts in part, by time. At 1750 the
    // first word gives 2 bytes and the second, half through, 1 of its 2, so 3 / 4. At 4500 the
    // first two words give 4 and the third 1, so 5 / 6. The sentence without bytes counts as fully
    // sung even at 6500, halfway through its word.
    for (const Case& c : cases) {
        LyricPositionInfo info;
        ASSERT_TRUE(lyric->GetPositionInfo(c.t, &info)) << c.t;
        ASSERT_NE(info.pCurrentSentenceInfo, nullptr) << c.t;
        EXPECT_EQ(info.pCurrentSentenceInfo->index, c.current) << c.t;
        EXPECT_FLOAT_EQ(info.fCurrentPercent, c.percent) << c.t;
        EXPECT_FALSE(std::isnan(info.fCurrentPercent)) << c.t;
        EXPECT_EQ(info.pPreSentenceInfo != nullptr, c.hasPrevious) << c.t;
        EXPECT_EQ(info.pPostSentenceInfo != nullptr, c.hasNext) << c.t;
        EXPECT_EQ(info.eumCountDownStage, 0) << c.t;
    }
}

TEST(CLyricInfoQuery, countDownBeforeAFirstSentenceAfterALongIntro) {
    auto lyric = kdtxLyric({{15000, 17000, {{150, 160}, {160, 170}}}, {17000, 19000, {{170, 190}}}});
    struct Case {
        uint32_t t;
        int stage;
    } cases[] = {{9000, 0},   {9001, 5},   {10000, 5},  {10704, 5}, {10705, 4}, {11728, 4},
                 {11729, 3},  {12000, 3},  {13500, 2},  {13776, 2}, {13777, 1}, {14800, 1},
                 {14801, -1}, {14900, -1}, {14999, -1}, {15000, 0}};
    // The stage follows the time left before 15000. From 5999 ms down to 4296 it is 5, then it
    // falls by one every 1024 ms: 4 covers 4295 to 3272 left, and 1 covers 1223 to 200. Below 200
    // ms it is -1, and on the start itself 0.
    for (const Case& c : cases) {
        LyricPositionInfo info;
        ASSERT_TRUE(lyric->GetPositionInfo(c.t, &info));
        EXPECT_EQ(info.eumCountDownStage, c.stage) << c.t;
        EXPECT_EQ(info.pCurrentSentenceInfo->index, 0u) << c.t;
        EXPECT_EQ(lyric->GetCountDownStage(c.t, info), c.stage) << c.t;
    }
    // A first sentence at 10 s exactly is not after a long intro.
    auto early = kdtxLyric({{10000, 12000, {{100, 120}}}, {12000, 13000, {{120, 130}}}});
    LyricPositionInfo info;
    ASSERT_TRUE(early->GetPositionInfo(8000, &info));
    EXPECT_EQ(info.eumCountDownStage, 0);
}

TEST(CLyricInfoQuery, aPauseOfMoreThanTenSecondsCountsDownToTheNextSentence) {
    struct Case {
        uint32_t nextOffset; // the next line's word starts 10,000 ms + this after the first word ends
        int stage;
        uint32_t current;
        bool nextShown;
    } cases[] = {{0, 0, 0, true}, {1, 1, 1, true}};
    // The length of the pause decides the answer at 14000. With offset 0 it is exactly 10,000 ms,
    // so line one stays current, fully sung. With 1 it is 10,001, so line two becomes current
    // early and unsung, the 1001 ms left give stage 1, and the line shown next is line three.
    for (const Case& c : cases) {
        // Line one's word lasts 1000..5000; line two's starts at 15000 + offset; line three follows.
        auto lyric = lrcxLyric({{1000, 0}, {15000, c.nextOffset}, {17000, 0}}, 4000);
        lyric->GetSentenceCount();
        ASSERT_EQ(lyric->GetSentenceCount(), 3u);
        LyricPositionInfo info;
        ASSERT_TRUE(lyric->GetPositionInfo(14000, &info));
        EXPECT_EQ(info.eumCountDownStage, c.stage) << c.nextOffset;
        EXPECT_EQ(info.pCurrentSentenceInfo->index, c.current) << c.nextOffset;
        EXPECT_FLOAT_EQ(info.fCurrentPercent, c.stage ? 0.0f : 1.0f) << c.nextOffset;
        EXPECT_EQ(info.pPostSentenceInfo != nullptr, c.nextShown) << c.nextOffset;
    }
    // While the next line is more than ten seconds away it is not shown yet.
    auto lyric = lrcxLyric({{1000, 0}, {15000, 1}, {17000, 0}}, 4000);
    LyricPositionInfo info;
    ASSERT_TRUE(lyric->GetPositionInfo(3000, &info));
    EXPECT_EQ(info.pCurrentSentenceInfo->index, 0u);
    EXPECT_EQ(info.pPostSentenceInfo, nullptr);
}

TEST(CLyricInfoQuery, drawWindowSpansThePitchBand) {
    // Each sentence lasts 1000 ms and holds two words of 500 ms, so a word's start divided by 1000
    // is the index of its sentence. The last check in the loop relies on this.
    std::vector<SentenceSpec> specs;
    for (uint32_t i = 0; i < 10; ++i)
        specs.push_back({i * 1000, i * 1000 + 1000, {{i * 10, i * 10 + 5}, {i * 10 + 5, i * 10 + 10}}});
    auto lyric = kdtxLyric(specs);
    struct Case {
        uint32_t t;
        double width;
        uint32_t current, left, right;
    } cases[] = {
        {0, 320, 0, 0, 3000}, // 320 points reach 2550 ms ahead; then the word after
        {600, 320, 500, 0, 3500},      {2000, 320, 2000, 1000, 5000},
        {9500, 320, 9500, 8500, 9500}, // the right edge is past the last word
        {2000, 10, 2000, 1000, 1500},  // narrower than the present's offset
    };
    // At 600 the window reaches to 3150, inside the word from 3000, so the right word is the next
    // one, from 3500. With 10 points the right edge lies before the present, so pWordRight starts
    // at 1500, earlier than the current word at 2000.
    for (const Case& c : cases) {
        LyricDrawWindow window;
        ASSERT_TRUE(lyric->GetDrawWindow(c.t, c.width, &window)) << c.t;
        EXPECT_EQ(window.pWordCurrent->start, c.current) << c.t;
        EXPECT_EQ(window.pWordLeft->start, c.left) << c.t;
        EXPECT_EQ(window.pWordRight->start, c.right) << c.t;
        EXPECT_EQ(window.pCurrentSentence->index, c.current / 1000) << c.t;
    }
}

TEST(CLyricInfoQuery, pitchBoundsStartFromZeroAfterALoad) {
    auto lyric = kdtxLyric({{1000, 2000, {{10, 20}}}});
    EXPECT_EQ(lyric->GetMinPitch(), 0u);
    // 50 is the pitch kdtxLyric gives its words. A maximum that kept the 100 of a fresh lyric
    // would hide it.
    EXPECT_EQ(lyric->GetMaxPitch(), 50u);
    CLyricInfo fresh(false);
    EXPECT_EQ(fresh.GetMaxPitch(), 100u);
    EXPECT_EQ(fresh.GetLyricType(), -1);
}
