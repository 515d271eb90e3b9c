/*
 * Runs the LRC, LRCX and KDTX parsers directly, without the container or CLyricInfo around them.
 * The helper parse calls a parser through the common interface and gathers what it gives back:
 * sentences, a flat list of words that the sentences point into, a scale, and two pitch bounds
 * that go in and come back. Good input is checked value by value. Bad input must make the parser
 * return false, and a refused KDTX body must also leave the bounds untouched and no sentence or
 * word behind.
 */
#include "LyricTestFiles.h"

#include "base/Core/LyricParser/CClassLyricParser.h"
#include "base/Core/LyricParser/CKdtxLyricParser.h"
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "devservice/content/FixtureLyrics.h"
#include "devservice/content/LrcWriter.h"
#include "devservice/content/LrcxWriter.h"

#include <gtest/gtest.h>

#include <bit>

using namespace lyric_test;

namespace {

struct Parsed {
    bool ok = false;
    std::vector<SentenceInfo> sentences;
    std::vector<WordInfo> words;
    // Starts at -1, so a scale of 0 written by the parser differs from one that was not written.
    double scale = -1;
    uint32_t low = 0;
    uint32_t high = 0;
};

Parsed parse(ILyricParser& parser, const std::vector<uint8_t>& bytes, uint32_t low = 0, uint32_t high = 0) {
    Parsed out;
    out.low = low;
    out.high = high;
    out.ok = parser.Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()),
                          out.sentences, out.words, out.scale, out.low, out.high);
    // Sentences hold pointers into words. Returning out by move keeps the vector's buffer, so they
    // stay valid; a copy of a Parsed would still point into the one it came from.
    return out;
}

class LrcxParse : public ::testing::Test {
protected:
    void SetUp() override { CLrcxLyricParser::Instance().SetKey(kKey); }
    void TearDown() override { CLrcxLyricParser::Instance().SetKey(""); }

    Parsed parseClear(const std::string& clear) {
        return parse(CLrcxLyricParser::Instance(), bytesOf(LrcxWriter::Scramble(clear, kKey)));
    }
};

} // namespace

TEST(LrcParse, needsTenTimeTaggedLines) {
    EXPECT_FALSE(parse(CClassLyricParser::Instance(), bytesOf(FixtureLyrics::LrcText(9))).ok);
    Parsed ten = parse(CClassLyricParser::Instance(), bytesOf(FixtureLyrics::LrcText(10)));
    ASSERT_TRUE(ten.ok);
    // The empty fourth line ends the third and gives no sentence of its own.
    ASSERT_EQ(ten.sentences.size(), 9u);
    EXPECT_EQ(ten.sentences[0].text, "你好");
    EXPECT_EQ(ten.sentences[0].textLength, 4u); // GB18030 bytes
    EXPECT_EQ(ten.sentences[2].start, 5000u);
    EXPECT_EQ(ten.sentences[2].end, 7000u);
    // Line 7 holds bytes that are not GB18030: a sentence without text.
    EXPECT_FALSE(ten.sentences[5].text.has_value());
    // The length counts the raw bytes, so it is set even where the text could not be converted.
    EXPECT_EQ(ten.sentences[5].textLength, FixtureLyrics::InvalidText().size());
    // Nothing follows the last sentence, so it gets a fixed 1000 ms.
    EXPECT_EQ(ten.sentences.back().end, ten.sentences.back().start + 1000);
    EXPECT_TRUE(ten.words.empty());
    EXPECT_EQ(ten.scale, 0);
    for (uint32_t i = 0; i < ten.sentences.size(); ++i) {
        EXPECT_EQ(ten.sentences[i].index, i);
        EXPECT_FALSE(ten.sentences[i].firstWord);
        EXPECT_FALSE(ten.sentences[i].referenceLevels);
    }
}

TEST(LrcParse, aLineWithTwoTagsGivesTwoSentencesAfterSorting) {
    std::vector<LrcWriter::Line> lines;
    lines.push_back({{10000, 70000}, "chorus"});
    for (uint32_t i = 0; i < 9; ++i)
        lines.push_back({{20000 + 1000 * i}, "line " + std::to_string(i)});
    // The input has ten tagged lines, just enough to parse, but eleven tags.
    Parsed out = parse(CClassLyricParser::Instance(), bytesOf(LrcWriter::Write(lines)));
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.sentences.size(), 11u);
    EXPECT_EQ(out.sentences.front().start, 10000u);
    EXPECT_EQ(out.sentences.front().end, 20000u);
    EXPECT_EQ(out.sentences.front().text, "chorus");
    EXPECT_EQ(out.sentences.back().start, 70000u);
    EXPECT_EQ(out.sentences.back().text, "chorus");
    // Index 9 is the line at 28000. It ends at the chorus's second start, so ends must be worked
    // out after sorting.
    EXPECT_EQ(out.sentences[9].end, 70000u);
}

TEST(LrcParse, refusesEmptyInputAndKeepsTheCallersPitchBounds) {
    EXPECT_FALSE(parse(CClassLyricParser::Instance(), {}).ok);
    // LRC carries no pitch, so bounds of 7 and 9 come back as they went in.
    Parsed out = parse(CClassLyricParser::Instance(), bytesOf(FixtureLyrics::LrcText(10)), 7, 9);
    EXPECT_EQ(out.low, 7u);
    EXPECT_EQ(out.high, 9u);
    // Only empty lines: nothing to show.
    std::string empties;
    // Twelve lines pass the minimum of ten, so the refusal comes from having no sentence left.
    for (int i = 0; i < 12; ++i)
        empties += LrcWriter::TimeTag(1000 * i) + "\n";
    EXPECT_FALSE(parse(CClassLyricParser::Instance(), bytesOf(empties)).ok);
}

TEST_F(LrcxParse, wordsAreScaledByTheHeaderAndCutWhereTheyOverlap) {
    Parsed out = parseClear(FixtureLyrics::LrcxClearText());
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.sentences.size(), 3u);
    ASSERT_EQ(out.words.size(), 6u);
    EXPECT_EQ(out.sentences[0].text, "你好啊");
    EXPECT_EQ(out.sentences[0].textLength, 6u);
    EXPECT_EQ(out.sentences[0].end, 2000u); // the next sentence's start
    EXPECT_EQ(out.sentences[2].end, 6000u); // the last lasts a second
    EXPECT_EQ(out.words[0].start, 1000u);
    EXPECT_EQ(out.words[0].end, 1400u);
    // Offsets and lengths count GB18030 bytes, two for each of these characters. The converted
    // text has other byte positions, so they must not be used to index into it.
    EXPECT_EQ(out.words[1].textOffset, 2u);
    EXPECT_EQ(out.words[1].textLength, 2u);
    // The third word ran to 3300 ms, past the next word's start, and is cut there.
    EXPECT_EQ(out.words[2].start, 1800u);
    // This is 100 ms past the end of its own sentence, which ends at 2000: a word is cut at the
    // next word's start, not at the sentence's end.
    EXPECT_EQ(out.words[2].end, 2100u);
    EXPECT_EQ(out.words[3].start, 2100u);
    // The word tag <30,10> in the line at 5000 ms.
    EXPECT_EQ(out.words[5].start, 5020u);
    EXPECT_EQ(out.words[5].end, 5030u);
    EXPECT_EQ(out.sentences[0].firstWord, &out.words[0]);
    EXPECT_EQ(out.sentences[0].lastWord, &out.words[2]);
    EXPECT_EQ(out.sentences[2].firstWord, &out.words[5]);
    // The second line's second word is not GB18030, so the line has no text.
    EXPECT_FALSE(out.sentences[1].text.has_value());
    for (const WordInfo& word : out.words)
        EXPECT_EQ(word.pitch, 0u);
}

TEST_F(LrcxParse, headerDigitsSetTheDivisors) {
    // Octal 17 = 15: K1 = 1, K2 = 5, so <30,10> lasts (20 / 5) / 2 = 2 ms.
    Parsed out = parseClear("[zuvo:17]\n[00:05.00]<30,10>a\n");
    // K1 and K2 are the decimal digits of the header value: 15 gives 1 and 5, while 5 gives 0 and
    // 5. K1 acts on the offset and K2 on the length, so between the two headers the start drops
    // from 5020 to 5000 while the length stays 2 ms.
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.words.size(), 1u);
    EXPECT_EQ(out.words[0].start, 5020u);
    EXPECT_EQ(out.words[0].end, 5022u);
    // A divisor of 0 gives 0: octal 5 is K1 = 0, K2 = 5.
    out = parseClear("[zuvo:5]\n[00:05.00]<30,10>a\n");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.words[0].start, 5000u);
    EXPECT_EQ(out.words[0].end, 5002u);
}

TEST_F(LrcxParse, refusesWhatItCannotRead) {
    // The four @ signs keep the length a multiple of 4, so that case fails on the alphabet alone.
    // The single A added in the next case is a valid character and breaks only the length.
    struct Case {
        const char* name;
        std::string input;
    } cases[] = {
        {"no header before the first line", LrcxWriter::Scramble("[00:01.00]<1,1>a\n[zuvo:13]\n", kKey)},
        {"a zero header", LrcxWriter::Scramble("[zuvo:0]\n[00:01.00]<1,1>a\n", kKey)},
        {"not Base64", "@@@@" + LrcxWriter::Scramble(FixtureLyrics::LrcxClearText(), kKey)},
        {"a length that is no multiple of 4",
         LrcxWriter::Scramble(FixtureLyrics::LrcxClearText(), kKey) + "A"},
        {"scrambled with another key", LrcxWriter::Scramble(FixtureLyrics::LrcxClearText(), "other!!")},
        {"a header and no line", LrcxWriter::Scramble("[zuvo:13]\n", kKey)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parse(CLrcxLyricParser::Instance(), bytesOf(c.input)).ok) << c.name;
}

TEST(LrcxParseWithoutKey, failsEveryParse) {
    CLrcxLyricParser::Instance().SetKey("");
    EXPECT_FALSE(CLrcxLyricParser::Instance().HasKey());
    // The same clear text parses once the key is set, as the first LrcxParse test shows, so only
    // the absent key can make it fail.
    EXPECT_FALSE(parse(CLrcxLyricParser::Instance(),
                       bytesOf(LrcxWriter::Scramble(FixtureLyrics::LrcxClearText(), kKey)))
                     .ok);
}

TEST(KdtxParse, readsSentencesWordsPitchesAndReferenceData) {
    // Starting from 100 and 0 lets both bounds move: the low one falls to 40 and the high one
    // rises to 64. Starting from 0, as after a load in CLyricInfo, the low one would stay 0.
    Parsed out = parse(CKdtxLyricParser::Instance(), KdtxWriter::Write(FixtureLyrics::SmallKdtx()), 100, 0);
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.sentences.size(), 4u);
    ASSERT_EQ(out.words.size(), 8u);
    EXPECT_EQ(out.scale, 9.0);
    EXPECT_EQ(out.low, 40u);
    EXPECT_EQ(out.high, 64u);
    const SentenceInfo& second = out.sentences[1];
    EXPECT_EQ(second.text, "一起唱");
    EXPECT_EQ(second.textLength, 6u);
    EXPECT_EQ(second.start, 4000u);
    ASSERT_TRUE(second.referenceLevels);
    ASSERT_EQ(second.referenceLevels->size(), 25u);
    EXPECT_DOUBLE_EQ((*second.referenceLevels)[0], 0.81);
    ASSERT_TRUE(second.artistSpecData);
    EXPECT_EQ(*second.artistSpecData, (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_EQ(second.firstWord, &out.words[2]);
    EXPECT_EQ(second.lastWord, &out.words[3]);
    // Three bytes into a six-byte text of three characters falls inside the second character, so a
    // word's offset and length may split one.
    EXPECT_EQ(out.words[3].textOffset, 3u);
    EXPECT_EQ(out.words[3].textLength, 3u);
}

TEST(KdtxParse, wordTimesAreHundredsOfMilliseconds) {
    KdtxWriter::Body body = tinyKdtx();
    body.sentences[0].words = {{4, 12, 15, 50}};
    Parsed out = parse(CKdtxLyricParser::Instance(), KdtxWriter::Write(body));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.words[0].start, 1200u);
    EXPECT_EQ(out.words[0].end, 1500u);
}

TEST(KdtxParse, refusesMalformedBodiesWithoutReadingPastThem) {
    // Each sentence built here is valid by itself: 100 ms long with the one level that needs, and
    // one word inside it. Only the count can then decide.
    auto withSentences = [](uint32_t count) {
        KdtxWriter::Body body;
        for (uint32_t i = 0; i < count; ++i)
            body.sentences.push_back({i * 100, i * 100 + 100, {}, "a", {{1, i, i + 1, 1}}, {0.5}});
        return body;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"1000 sentences", KdtxWriter::Write(withSentences(1000)), true});
    cases.push_back({"1001 sentences", KdtxWriter::Write(withSentences(1001)), false});
    cases.push_back({"no sentence", KdtxWriter::Write(withSentences(0)), false});
    KdtxWriter::Body body = tinyKdtx();
    // The declared counts replace the true ones in the written bytes, so this body claims three
    // sentences and holds one.
    body.declaredSentenceCount = 3;
    cases.push_back({"heads past the end", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.declaredWordCount = 0;
    cases.push_back({"more words than declared", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.declaredWordCount = 1000;
    cases.push_back({"a word count past the end", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.sentences[0].start = 2000;
    // The times are unsigned, so subtracting before comparing them would wrap: 1900 - 2000 gives
    // 4294967196.
    body.sentences[0].end = 1900;
    body.sentences[0].referenceLevels.clear();
    cases.push_back({"end before start", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.sentences[0].referenceLevels.pop_back();
    cases.push_back({"fewer levels than the sentence needs", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    // At four bytes an entry this count comes to 2^32 bytes, and at eight to 2^33. Both are 0 in
    // 32 bits, so a size check on a wrapped product would let the table through.
    body.declaredTableCount = 1u << 30;
    cases.push_back({"a level table past the end", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.sentences[0].words[0].textLength = 5;
    cases.push_back({"a word's text past its sentence's", KdtxWriter::Write(body), false});
    body = tinyKdtx();
    body.sentences[0].artistSpecData.assign(3, 1.0);
    std::vector<uint8_t> bytes = KdtxWriter::Write(body);
    bytes[12] = 0xFF; // the artist value count now runs far past the end
    cases.push_back({"artist values past the end", bytes, false});
    bytes = KdtxWriter::Write(tinyKdtx());
    // The text length field of the only sentence (after 56 bytes of heads, table and word count).
    bytes[60] = 0xFF;
    bytes[61] = 0xFF;
    cases.push_back({"a text past the end", bytes, false});
    bytes = KdtxWriter::Write(tinyKdtx());
    for (size_t cut = 1; cut < bytes.size(); cut += 7)
        cases.push_back({"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), false});
    bytes = KdtxWriter::Write(tinyKdtx());
    bytes.push_back(0); // trailing bytes are ignored
    cases.push_back({"one byte more", bytes, true});
    for (const Case& c : cases) {
        // Exactly the bytes of the case, so that a read past them shows under ASan.
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.end());
        Parsed out = parse(CKdtxLyricParser::Instance(), exact, 5, 6);
        EXPECT_EQ(out.ok, c.ok) << c.name;
        // A refusal late in the body must undo what was read before it: both lists come back empty
        // and the bounds keep the caller's 5 and 6.
        if (!out.ok) {
            EXPECT_TRUE(out.sentences.empty()) << c.name;
            EXPECT_TRUE(out.words.empty()) << c.name;
            EXPECT_EQ(out.low, 5u) << c.name;
            EXPECT_EQ(out.high, 6u) << c.name;
        }
    }
}

TEST(KdtxParse, levelsBeforeTheFirstSentenceAreSkipped) {
    KdtxWriter::Body body = tinyKdtx();
    body.sentences[0].start = 1000;
    body.sentences[0].end = 1300;
    // The table starts at time 0 with one level for each 100 ms, so levels of 0.99 fill the time
    // before 1000. The sentence takes the three from 1000 to 1300; reading from the front of the
    // table would give 0.99 instead.
    body.leadingLevel = 0.99;
    Parsed out = parse(CKdtxLyricParser::Instance(), KdtxWriter::Write(body));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(*out.sentences[0].referenceLevels, (std::vector<double>{0.1, 0.2, 0.3}));
}
