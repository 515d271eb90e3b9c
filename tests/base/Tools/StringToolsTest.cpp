/*
 * These tests cover splitting texts, reading key-value lists and percent-encoding. ParseKeyValues
 * shows the pieces together: the text is cut into items, each item into a key and a value, and the
 * values are decoded on request.
 */
#include "base/Tools/StringTools.h"

#include <gtest/gtest.h>

TEST(StringTools, splitStringKeepsNonEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", ",", {"a", "b"}}, {",a,", ",", {"a"}},   {"a::b::::c", "::", {"a", "b", "c"}}, {"", ",", {}},
        {"abc", "", {"abc"}},      {"abc", "|", {"abc"}},
    };
    for (const auto& c : cases) {
        // The entry already present shows that pieces are appended and the vector is not cleared;
        // it is removed again before the comparison. An empty separator leaves the text in one
        // piece.
        std::vector<std::string> pieces{"kept"};
        SplitString(c.text, c.separator, pieces);
        pieces.erase(pieces.begin());
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(StringTools, splitPairNeedsTheSeparatorAndTwoParts) {
    std::string first = "old1";
    std::string second = "old2";
    EXPECT_FALSE(SplitPair("no separator", "=", first, second));
    EXPECT_EQ(first, "old1");
    EXPECT_EQ(second, "old2");
    // The split is at the first separator, so later ones stay in the second part.
    EXPECT_TRUE(SplitPair("k=v=w", "=", first, second));
    EXPECT_EQ(first, "k");
    EXPECT_EQ(second, "v=w");
    EXPECT_FALSE(SplitPair("=v", "=", first, second));
    EXPECT_FALSE(SplitPair("k=", "=", first, second));
}

TEST(StringTools, parseKeyValuesSkipsPiecesWithoutAPairAndDecodesOnRequest) {
    std::map<std::string, std::string> values;
    // "b" has no separator and "=x" has no key, so both are left out.
    ParseKeyValues("a=1&b&c=%E4%BD%A0&=x", values, "&", "=", true);
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "1"}, {"c", "你"}}));
    values.clear();
    ParseKeyValues("c=%E4%BD%A0", values, "&", "=", false);
    EXPECT_EQ(values["c"], "%E4%BD%A0");
    values.clear();
    // Without an item separator the whole text is one pair, cut at its first "=".
    ParseKeyValues("a=1&b=2", values, "", "=", false);
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "1&b=2"}}));
}

TEST(StringTools, urlEncodingEscapesAllButLettersDigitsAndThreeMarks) {
    // The tilde is escaped as well, since only "-", "." and "_" pass beside letters and digits.
    EXPECT_EQ(UrlEncodeNSString("a~b"), "a%7Eb");
    EXPECT_EQ(UrlEncode("a b/c?d=e&f-g.h_i"), "a%20b%2Fc%3Fd%3De%26f-g.h_i");
    EXPECT_EQ(UrlEncode("你"), "%E4%BD%A0");
    // A plus sign stays a plus sign and does not become a space.
    EXPECT_EQ(UrlDecodeNSString("a%7Eb+c"), "a~b+c");
    EXPECT_EQ(UrlDecode("%E4%BD%A0"), "你");
    // Bytes that form no complete UTF-8 character, or digits that are not hexadecimal, empty the
    // whole result.
    EXPECT_EQ(UrlDecode("%E4%BD"), "");
    EXPECT_EQ(UrlDecode("%G1"), "");
    EXPECT_EQ(FormatString("%@/%d", std::string("x"), 5), "x/5");
}
