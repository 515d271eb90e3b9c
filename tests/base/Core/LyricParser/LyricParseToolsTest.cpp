/*
 * These tests pin down the readers for bracketed lyric tags and two byte-copy helpers. The tag
 * readers take a text, its length and a start offset, and report through output pointers, so most
 * tests walk a table of texts and compare the result and the outputs with it. The last two tests
 * check alignment and the size limit of the copy helpers.
 */
#include "base/Core/LyricParser/LyricParseTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The length counts both brackets. The time is minutes * 60000 + seconds * 1000 + fraction * 10,
// so "[01:02.50]" gives 60000 + 2000 + 500 = 62500 and "[1:2.5]" gives 60000 + 2000 + 50 = 62050.
TEST(LyricParseTools, timeTagsReadAsWritten) {
    struct Case {
        const char* text;
        bool isTag;
        size_t length;
        uint32_t ms;
    } cases[] = {
        {"[01:02.50]x", true, 10, 62500},
        {"[1:2.5]", true, 7, 62050}, // the fraction counts hundredths as written
        {"[-00:01.00]", true, 11, 1000},
        {"[00:10]", true, 7, 10000}, // no "." means no fraction
        {"[0:0.0]", true, 7, 0},
        {"[123456789]", false, 0, 0}, // no ":" is no time tag
        {"[ti:song]", false, 0, 0},
        {"[]", false, 0, 0},
        {"[00:00.000000]", false, 0, 0}, // more than 9 characters inside
        {"[00:01.00", false, 0, 0},      // never closed
        {"(00:01.00)", false, 0, 0},
        {"[00:01.0a]", false, 0, 0},
    };
    for (const Case& c : cases) {
        size_t tagLength = 0;
        uint32_t ms = 0;
        EXPECT_EQ(ParseTimeTag(c.text, std::strlen(c.text), 0, &tagLength, &ms), c.isTag) << c.text;
        // The outputs are compared only for a recognised tag; what a refused text leaves in them
        // is not part of this contract.
        if (c.isTag) {
            EXPECT_EQ(tagLength, c.length) << c.text;
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

TEST(LyricParseTools, tagReadersNeverLookPastTheGivenLength) {
    const std::string text = "ab[00:01.00]";
    size_t tagLength = 0;
    uint32_t ms = 0;
    // The closing bracket lies just outside the length the reader was given.
    EXPECT_FALSE(ParseTimeTag(text.data(), text.size() - 1, 2, &tagLength, &ms));
    EXPECT_TRUE(ParseTimeTag(text.data(), text.size(), 2, &tagLength, &ms));
    // A start equal to the length leaves nothing to read, so this must be refused without touching
    // the character there.
    EXPECT_FALSE(ParseTimeTag(text.data(), text.size(), text.size(), &tagLength, &ms));
    int32_t a = 0;
    int32_t b = 0;
    const std::string word = "<1,2>";
    // The word is 5 characters long; a length of 4 hides the ">" just as above.
    EXPECT_FALSE(ParseWordTag(word.data(), word.size() - 1, 0, &tagLength, &a, &b));
}

// As with time tags, the length includes both angle brackets and stops before the word itself:
// "<30,10>word" gives 7.
TEST(LyricParseTools, wordTagsGiveTwoSignedNumbers) {
    struct Case {
        const char* text;
        bool isTag;
        size_t length;
        int32_t a, b;
    } cases[] = {
        {"<30,10>word", true, 7, 30, 10},
        {"<800,-400>", true, 10, 800, -400},
        {"<-5,-6>", true, 7, -5, -6},
        {"<12345678901234>", false, 0, 0, 0},  // no ","
        {"<1234567,1234567>", false, 0, 0, 0}, // 15 characters inside
        {"<1,2", false, 0, 0, 0},
        {"<a,b>", false, 0, 0, 0},
        {"<>", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        size_t tagLength = 0;
        int32_t a = 0;
        int32_t b = 0;
        EXPECT_EQ(ParseWordTag(c.text, std::strlen(c.text), 0, &tagLength, &a, &b), c.isTag) << c.text;
        if (c.isTag) {
            EXPECT_EQ(tagLength, c.length) << c.text;
            EXPECT_EQ(a, c.a) << c.text;
            EXPECT_EQ(b, c.b) << c.text;
        }
    }
}

// The octal number is split in decimal: k1 is the value divided by 10 and k2 the remainder. Octal
// 17 is 15, giving 1 and 5; octal 144 is 100, giving 10 and 0.
TEST(LyricParseTools, headerTagDigitsAreOctal) {
    struct Case {
        const char* text;
        uint32_t k1, k2; // 99 when the outputs stay untouched
    } cases[] = {
        {"[zuvo:13]", 1, 1},   // octal 13 = 11
        {"[zuvo:17]", 1, 5},   // octal 17 = 15
        {"[zuvo:144]", 10, 0}, // octal 144 = 100
        {"[zuvo:19]", 0, 1},   // the 9 ends the number: octal 1
        {"[zuvo:0]", 99, 99},  // 0 sets nothing
        {"[zuvo:]", 99, 99},   {"[zuvo:1a]", 99, 99},           {"[zuvo:13", 99, 99},
        {"[zuvx:13]", 99, 99}, {"[zuvo:123456712345]", 99, 99}, // more digits than 32 bits hold
    };
    for (const Case& c : cases) {
        uint32_t k1 = 99;
        uint32_t k2 = 99;
        ParseHeaderTag(c.text, std::strlen(c.text), 0, &k1, &k2);
        EXPECT_EQ(k1, c.k1) << c.text;
        EXPECT_EQ(k2, c.k2) << c.text;
    }
}

TEST(LyricParseTools, alignedCopyServesUnalignedReads) {
    alignas(8) const uint8_t bytes[40] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The array starts on an 8-byte boundary, so bytes + 3 is certain to be misaligned and the
    // helper has to return a different, aligned address.
    const uint8_t* copy = Avoid_EX_ARM_DA_ALIGN(bytes + 3, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 8, 0u);
    EXPECT_EQ(std::memcmp(copy, bytes + 3, 8), 0);
    uint8_t target[7] = {};
    // Four bytes go to target[1] through target[4]; target[5] must stay 0, which shows that
    // nothing is written past the requested count.
    CopyBytesUnaligned(target + 1, bytes + 1, 4);
    EXPECT_EQ(target[1], 1);
    EXPECT_EQ(target[4], 4);
    EXPECT_EQ(target[5], 0);
}

TEST(LyricParseToolsDeathTest, alignedCopyRefusesMoreThan32Bytes) {
    uint8_t bytes[33] = {};
    // The statement runs in a child process that has to die, and the second argument is matched
    // against its error output. The buffer really has 33 bytes, so only the length check can end
    // it.
    EXPECT_DEATH(Avoid_EX_ARM_DA_ALIGN(bytes, 33), "dstLen<=32");
}
