/*
 * Checks plain Base64 on caller-supplied buffers, a keyed form that XORs the bytes with a
 * repeating key before encoding, and string wrappers for both. Refusals look different at each
 * level: the plain functions return 0, the keyed ones -1 and the wrappers an empty string. The
 * plain decoder rejects any stray character, whereas the keyed one skips characters outside the
 * alphabet but still insists on complete groups. Much of the checking concerns the last byte of
 * the output, where a terminating zero may or may not fit.
 */
#include "base/base64/Base64.h"
#include "base/base64/VLBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const uint8_t* bytesOf(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// Decodes into a buffer of the given size, prefilled with 0xEE so that a
// written terminator shows.
struct Decoded {
    int result;
    std::vector<uint8_t> buffer;
};

// The buffer has one byte more than the decoder is told about. If the decoder keeps to its limit,
// that byte still holds 0xEE and can be read without leaving the vector.
Decoded strictDecode(const std::string& text, int outputSize) {
    Decoded d{0, std::vector<uint8_t>(static_cast<size_t>(outputSize) + 1, 0xEE)};
    d.result = base64_decode(text.data(), static_cast<int>(text.size()), d.buffer.data(), outputSize);
    return d;
}

} // namespace

TEST(Base64Lengths, followTheirFormulas) {
    struct Case {
        // Encoding takes four characters for each started group of three bytes, so 4 bytes need 8.
        // Decoding gives n * 3 / 4 rounded down and ignores padding: four characters give 3 even
        // when the text is "QQ==" and holds one byte. Negative lengths give 0.
        int n, encoded, decoded;
    } cases[] = {{-3, 0, 0}, {0, 0, 0}, {1, 4, 0}, {2, 4, 1}, {3, 4, 2}, {4, 8, 3}, {8, 12, 6}, {12, 16, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode_length(c.n), c.encoded) << c.n;
        EXPECT_EQ(base64_decode_length(c.n), c.decoded) << c.n;
    }
}

TEST(Base64Encode, writesTheTextAndAZeroOnlyWhenThereIsRoom) {
    struct Case {
        const char* input;
        int outputSize;
        int result;
        const char* text;
        // A zero follows the text only if the output is larger than the text. "ABC" into 4 bytes
        // fits without one, and into 3 bytes is refused. Empty input writes nothing, even with
        // room to spare.
        bool terminated;
    } cases[] = {
        {"A", 8, 4, "QQ==", true},
        {"AB", 8, 4, "QUI=", true},
        {"ABC", 4, 4, "QUJD", false},
        {"ABC", 3, 0, "", false},
        {"", 8, 0, "", false},
        {"\xE4\xB8\xAD\xE6\x96\x87", 9, 8, "5Lit5paH", true},
        {"any carnal pleas", 24, 24, "YW55IGNhcm5hbCBwbGVhcw==", false},
    };
    for (const auto& c : cases) {
        // The spare byte keeps out[n] inside the vector when the text fills the whole output, and
        // the '#' filling reveals whether anything was written there.
        std::vector<char> out(static_cast<size_t>(c.outputSize) + 1, '#');
        int n =
            base64_encode(bytesOf(c.input), static_cast<int>(std::strlen(c.input)), out.data(), c.outputSize);
        EXPECT_EQ(n, c.result) << c.input;
        EXPECT_EQ(std::string(out.data(), static_cast<size_t>(std::max(n, 0))), c.text) << c.input;
        EXPECT_EQ(out[static_cast<size_t>(n)], c.terminated ? '\0' : (n == 0 ? '#' : '#')) << c.input;
    }
    char out[8];
    // Missing pointers and a negative length return 0, the same result as empty input.
    EXPECT_EQ(base64_encode(nullptr, 3, out, 8), 0);
    EXPECT_EQ(base64_encode(bytesOf("abc"), 3, nullptr, 8), 0);
    EXPECT_EQ(base64_encode(bytesOf("abc"), -1, out, 8), 0);
}

TEST(Base64Decode, decodesStrictTextAndRefusesEverythingElse) {
    // The text must come in groups of four, with padding only at its very end and no blanks or
    // line breaks. Room is judged by the real byte count: "QUI=" fits into 2 bytes although the
    // length formula says 3.
    struct Case {
        const char* text;
        int outputSize;
        int result;
        const char* bytes;
    } cases[] = {
        {"QQ==", 3, 1, "A"},       {"QUI=", 2, 2, "AB"},
        {"QUJD", 3, 3, "ABC"},     {"5Lit5paH", 6, 6, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"QQ=", 3, 0, ""},         {"QUJDR", 8, 0, ""},
        {"QQ*=", 3, 0, ""},        {"Q=Q=", 3, 0, ""},
        {"QQ==QUI=", 6, 0, ""},    {"Q===", 3, 0, ""},
        {"====", 3, 0, ""},        {"QUJD", 2, 0, ""},
        {"QUJD\nQUJD", 12, 0, ""}, {"QUJ D", 8, 0, ""},
    };
    for (const auto& c : cases) {
        auto d = strictDecode(c.text, c.outputSize);
        EXPECT_EQ(d.result, c.result) << c.text;
        EXPECT_EQ(std::string(d.buffer.begin(), d.buffer.begin() + std::max(d.result, 0)), c.bytes) << c.text;
    }
    uint8_t out[4];
    EXPECT_EQ(base64_decode(nullptr, 4, out, 4), 0);
    EXPECT_EQ(base64_decode("QUJD", 4, nullptr, 4), 0);
    EXPECT_EQ(base64_decode("QUJD", 0, out, 4), 0);
}

TEST(Base64Decode, addsAZeroOnlyWhenThereIsRoom) {
    // Three bytes fill an output of 3, so the next byte is untouched; with an output of 4 it
    // becomes the zero.
    EXPECT_EQ(strictDecode("QUJD", 3).buffer[3], 0xEE);
    EXPECT_EQ(strictDecode("QUJD", 4).buffer[3], 0x00);
    EXPECT_EQ(strictDecode("QQ==", 1).buffer[1], 0xEE);
    EXPECT_EQ(strictDecode("QQ==", 2).buffer[1], 0x00);
}

TEST(Base64WithKey, roundTripsWithKeysOfOneThreeAndEightBytes) {
    // A fixed seed makes a failing length and key come up again on the next run.
    std::mt19937 random(7);
    for (const char* key : {"k", "x#9", "Zx81qPw0"}) {
        // Lengths 0 to 39 reach each of the three padding forms and make every key wrap around.
        for (int length = 0; length < 40; ++length) {
            // One spare byte keeps the data pointer valid for a length of 0.
            std::vector<uint8_t> plain(static_cast<size_t>(length) + 1);
            for (auto& b : plain)
                b = static_cast<uint8_t>(random());
            // Unlike the plain encoder, the keyed one requires room for the terminating zero,
            // hence the extra byte.
            std::vector<char> text(static_cast<size_t>(base64_encode_length(length)) + 1);
            int n =
                base64_encode_with_key(text.data(), static_cast<int>(text.size()), plain.data(), length, key);
            ASSERT_EQ(n, base64_encode_length(length));
            EXPECT_EQ(text[static_cast<size_t>(n)], '\0');
            std::vector<uint8_t> back(static_cast<size_t>(length) + 1);
            // The capacity passed is exactly the plain length, so the keyed decoder must not ask
            // for a spare byte.
            ASSERT_EQ(base64_decode_with_key(back.data(), length, text.data(), key), length) << key << length;
            // The spare bytes are dropped before comparing, since the one in plain is random and
            // the one in back is not part of the result.
            back.resize(static_cast<size_t>(length));
            plain.resize(static_cast<size_t>(length));
            EXPECT_EQ(back, plain) << key << " " << length;
        }
    }
}

TEST(Base64WithKey, xorsFromTheKeysStartEveryKeyLengthBytes) {
    // "ABCD" XOR "ab" repeated = 0x20 0x20 0x22 0x26.
    char text[16];
    // The key position runs on across groups of three: D, the fourth byte, meets b and gives 0x26.
    // Restarting the key with each group would pair it with a and give 0x25.
    ASSERT_EQ(base64_encode_with_key(text, sizeof text, bytesOf("ABCD"), 4, "ab"), 8);
    EXPECT_STREQ(text, "ICAiJg==");
    EXPECT_EQ(VLBase64::Base64Encode("ABCD", "ab"), "ICAiJg==");
    EXPECT_EQ(VLBase64::Base64Decode("ICAiJg==", "ab"), "ABCD");
}

TEST(Base64WithKey, refusesMissingArgumentsAndTooSmallOutputs) {
    char text[8];
    uint8_t bytes[8];
    EXPECT_EQ(base64_encode_with_key(nullptr, 8, bytesOf("ab"), 2, "k"), -1);
    EXPECT_EQ(base64_encode_with_key(text, 8, nullptr, 2, "k"), -1);
    EXPECT_EQ(base64_encode_with_key(text, 8, bytesOf("ab"), 2, nullptr), -1);
    EXPECT_EQ(base64_encode_with_key(text, 8, bytesOf("ab"), 2, ""), -1);
    EXPECT_EQ(base64_encode_with_key(text, 4, bytesOf("abc"), 3, "k"), -1); // no room for the zero
    // Four characters and the zero fill the 5 bytes exactly; the zero is not counted in the
    // result.
    EXPECT_EQ(base64_encode_with_key(text, 5, bytesOf("abc"), 3, "k"), 4);
    EXPECT_EQ(base64_decode_with_key(nullptr, 8, "QUJD", "k"), -1);
    EXPECT_EQ(base64_decode_with_key(bytes, 8, nullptr, "k"), -1);
    EXPECT_EQ(base64_decode_with_key(bytes, 8, "QUJD", nullptr), -1);
    EXPECT_EQ(base64_decode_with_key(bytes, 8, "QUJD", ""), -1);
    EXPECT_EQ(base64_decode_with_key(bytes, 2, "QUJD", "k"), -1);
    EXPECT_EQ(VLBase64::Base64Encode("abc", ""), "");
}

TEST(Base64WithKey, decodesLenientlyButRefusesMalformedGroups) {
    struct Case {
        const char* text;
        int result;
        // The key flips the lowest bit, so "ABC" decodes to "@CB". In "QQ==QUI=" the padded first
        // group does not end the text: A and AB join to "AAB", which reads "@@C". Skipped
        // characters may even stand between two padding signs.
        const char* plain; // with key "\x01"
    } cases[] = {
        {"QUJD", 3, "@CB"}, {" Q U\nJ*D ", 3, "@CB"}, {"QQ==QUI=", 3, "@@C"}, {"", 0, ""},
        {"=QUJ", -1, ""},   {"Q=UJ", -1, ""},         {"QU=J", -1, ""},       {"QUJ", -1, ""},
        {"QUJDQ", -1, ""},  {"QQ===", -1, ""},        {"QQ=\n=", 1, "@"},
    };
    for (const auto& c : cases) {
        uint8_t out[16] = {};
        int n = base64_decode_with_key(out, sizeof out, c.text, "\x01");
        EXPECT_EQ(n, c.result) << c.text;
        // Without this check a result of -1 would turn into a huge length when converted to
        // size_t.
        if (n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.plain) << c.text;
        }
    }
}

TEST(XorWithKey, choosesTheKeyByteByKeyLength) {
    // XORing zeros leaves the key bytes themselves in the buffer, which shows the index used.
    // Length 3 repeats the first three bytes, -1 uses the first byte throughout, and 0 walks the
    // key without wrapping, so the key must then be at least as long as the data.
    const uint8_t key[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    struct Case {
        int keyLength;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}},
        {-1, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
        {3, {0x01, 0x02, 0x04, 0x01, 0x02, 0x04, 0x01}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(7, 0);
        XorWithKey(buffer.data(), 7, key, c.keyLength);
        EXPECT_EQ(buffer, c.expected) << c.keyLength;
    }
    uint8_t untouched = 5;
    // A data length of zero or below changes nothing.
    XorWithKey(&untouched, 0, key, 3);
    XorWithKey(&untouched, -2, key, 3);
    EXPECT_EQ(untouched, 5);
}

TEST(VLBase64, textMethodsEncodeUtf8AndRefuseLooseInput) {
    EXPECT_EQ(VLBase64::Base64Encode("中文"), "5Lit5paH");
    EXPECT_EQ(VLBase64::Base64Decode("5Lit5paH"), "中文");
    // Without a key the wrapper is as strict as the plain decoder, so a line break makes the whole
    // text fail.
    EXPECT_EQ(VLBase64::Base64Decode("5Lit\n5paH"), "");
    // These four characters hold the bytes 0x41 0x00 0x42, so the B after the zero is lost.
    EXPECT_EQ(VLBase64::Base64Decode("QQBC"), "A"); // up to the first zero byte
    EXPECT_EQ(VLBase64::Base64Decode("/w=="), "");  // 0xFF is not UTF-8
    EXPECT_EQ(VLBase64::Base64Encode(""), "");
}
