/*
 * Checks the string helpers one by one: the MD5 digest against OpenSSL, then containment, Base64,
 * percent escapes, comparison with JSON values and text measuring. Refused input shows up as an
 * empty result or nullopt, depending on the helper. The measuring test works with ratios and
 * differences of heights, so it does not depend on the exact metrics of the font.
 */
#include "base/category/NSStringExtended.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <openssl/evp.h>

#include <cmath>
#include <random>
#include <string>

TEST(Md5HexDigest, equalsOpenSslForManyTexts) {
    EXPECT_EQ(md5HexDigest(""), "D41D8CD98F00B204E9800998ECF8427E");
    std::mt19937 random(11);
    for (int i = 0; i < 1000; ++i) {
        std::string text(random() % 300, ' ');
        // The characters run from 1 to 255. Zero is left out because md5HexDigest stops there,
        // while EVP_Digest takes the full length.
        for (auto& c : text)
            c = static_cast<char>(1 + random() % 255);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        ASSERT_TRUE(EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr));
        // Holds 32 digits and the closing zero. Each snprintf writes two digits and a zero, which
        // the next one overwrites.
        char hex[33];
        for (unsigned int k = 0; k < size; ++k)
            snprintf(hex + 2 * k, 3, "%02X", digest[k]);
        ASSERT_EQ(md5HexDigest(text), hex) << i;
    }
}

TEST(Md5HexDigest, hashesUpToTheFirstZeroByte) {
    EXPECT_EQ(md5HexDigest(std::string("abc\0def", 7)), md5HexDigest("abc"));
}

TEST(NSStringExtended, emptinessContainmentAndBase64) {
    EXPECT_TRUE(isEmpty(""));
    EXPECT_FALSE(isEmpty(" "));
    EXPECT_TRUE(myContainsString("karaoke", "rao"));
    EXPECT_FALSE(myContainsString("karaoke", "Rao"));
    // The two characters are six bytes in UTF-8, hence eight Base64 characters without padding.
    auto encoded = base64Encode("中文");
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), "5Lit5paH");
    EXPECT_EQ(base64Decode("QUJD"), (std::vector<uint8_t>{'A', 'B', 'C'}));
    // Three characters without their closing "=" are refused as a whole, not decoded in part.
    EXPECT_TRUE(base64Decode("QUJ").empty());
}

TEST(NSStringExtended, percentEscapesKeepOnlyLettersDigitsAndThreeMarks) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"a~b c/d", "a%7Eb%20c%2Fd"},
        {"中", "%E4%B8%AD"},
        {"A-z_0.9", "A-z_0.9"},
        {"+=&?", "%2B%3D%26%3F"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Escaping works on UTF-8 bytes, so one Chinese character becomes three escapes. Each case
        // is also decoded back.
        EXPECT_EQ(stringEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(stringDecode(c.encoded), c.text) << c.encoded;
    }
}

TEST(NSStringExtended, decodingTurnsPlusIntoBlankAndRefusesBrokenEscapes) {
    EXPECT_EQ(stringDecode("a+b%20c"), "a b c");
    // An escaped plus stays a plus, so plus signs must be turned into blanks before the escapes
    // are resolved.
    EXPECT_EQ(stringDecode("%2B"), "+");
    // The escapes themselves are well formed, but E4 B8 is only the start of a three-byte UTF-8
    // character.
    EXPECT_EQ(stringDecode("%E4%B8"), std::nullopt);
    EXPECT_EQ(stringDecode("%zz"), std::nullopt);
    EXPECT_EQ(stringDecode("100%"), std::nullopt);
}

TEST(NSStringExtended, equalityWithNumbersComparesTheirDecimalText) {
    EXPECT_TRUE(isEqualToNumber("42", nlohmann::json(42)));
    EXPECT_FALSE(isEqualToNumber("42.0", nlohmann::json(42)));
    EXPECT_TRUE(isEqualToNumber("2.5", nlohmann::json(2.5)));
    EXPECT_TRUE(isEqualToNumber("abc", nlohmann::json("abc")));
    // A boolean does not count as the number 1, and a null below equals nothing, not even the
    // empty text.
    EXPECT_FALSE(isEqualToNumber("1", nlohmann::json(true)));
    EXPECT_FALSE(isEqualToNumber("", nlohmann::json()));
}

TEST(NSStringExtended, boundingRectWrapsWordsAndAddsTheLineSpacing) {
    const UIFont font = UIFont::systemFontOfSize(15);
    EXPECT_EQ(boundingRectWithSize("", CGSizeMake(100, 1000), font, 4), CGRectZero);

    const std::string text = "one two three four five six seven eight nine ten";
    CGRect oneLine = boundingRectWithSize("one", CGSizeMake(1000, 1000), font, 0);
    CGRect tight = boundingRectWithSize(text, CGSizeMake(80, 1000), font, 0);
    CGRect spaced = boundingRectWithSize(text, CGSizeMake(80, 1000), font, 10);
    EXPECT_EQ(oneLine.origin, (CGPoint{0, 0}));
    EXPECT_GT(oneLine.size.height, 10);
    EXPECT_LE(tight.size.width, 80);
    // The height of a single line serves as the unit, and rounding absorbs small differences in
    // the measured heights.
    int lines = static_cast<int>(std::lround(tight.size.height / oneLine.size.height));
    ASSERT_GT(lines, 2);
    // The spacing is added between lines only: four lines would have three gaps and grow by 30.
    EXPECT_NEAR(spaced.size.height - tight.size.height, (lines - 1) * 10, 0.5);
    // A height limit keeps only the lines that fit.
    CGRect limited = boundingRectWithSize(text, CGSizeMake(80, oneLine.size.height * 2 + 1), font, 0);
    EXPECT_LT(limited.size.height, tight.size.height);
    EXPECT_LE(limited.size.height, oneLine.size.height * 2 + 1);
}
