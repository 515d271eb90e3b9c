/*
 * Checks the text helpers for payment answers, media addresses and emoji, mostly through tables of
 * input and expected result. The payment and media helpers take their key or base address either
 * as an argument or, when it is left out, from the current ServiceProfile. That profile is shared
 * by the whole process, so a test that relies on it sets or reloads it first.
 */
#include "base/Tools/VLGlobalFunc.h"
#include "base/ServiceProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// XOR with a repeating key undoes itself, so this makes the scrambled input from the text wanted
// back. The key must not be empty, as its size is the divisor.
std::vector<uint8_t> scramble(const std::string& plain, const std::string& key) {
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<uint8_t>(key[i % key.size()]);
    return bytes;
}

const std::string kPayKey = "Xq3Ln8Tz0Wb5Vk2Jd7Fs1Hc"; // 23 letters and digits, as the pay server's

} // namespace

TEST(VLGlobalFuncPayment, descramblesCutsAtZeroDecodesGb18030AndEndsAtTheLastBrace) {
    // The order of the steps matters: the text is cut at the first zero byte before the last brace
    // is looked for. Otherwise the fourth part of this table's rule would fail, and {"c":3} behind
    // the zero would be kept. That row gives its length of 15, because a plain literal would stop
    // at the zero.
    struct Case {
        std::string plain;
        std::string text;
    } cases[] = {
        {"{\"a\":\"\xD6\xD0\"}", "{\"a\":\"中\"}"},
        {"{\"a\":1}trailing bytes", "{\"a\":1}"},
        {std::string("{\"b\":2}\0{\"c\":3}", 15), "{\"b\":2}"},
        {"no braces", "no braces"},
        {"{\"x\":\"\x81\"}", ""}, // not GB18030
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLGlobalFunc::decryptAlipayString(scramble(c.plain, kPayKey), kPayKey), c.text) << c.plain;
    // An empty key gives an empty result.
    EXPECT_EQ(VLGlobalFunc::decryptAlipayString(scramble("{}", kPayKey), ""), "");
}

TEST(VLGlobalFuncPayment, takesItsKeyFromTheServiceProfile) {
    // The key is spliced into the JSON between two raw strings, so it must hold no quotes or
    // backslashes.
    ServiceProfile::setCurrent(ServiceProfile::fromText(R"({"constants": {"payment_order_key": ")" + kPayKey +
                                                        R"(", "media_cdn_base": "http://media.test"}})"));
    EXPECT_EQ(VLGlobalFunc::decryptAlipayString(scramble("{\"ok\":1}", kPayKey)), "{\"ok\":1}");
    EXPECT_EQ(VLGlobalFunc::trimSafetyChainWithOriUrl("http://media.test/x/resource/a.m4a?k=1"),
              "http://media.test/resource/a.m4a?k=1");
    // Drops the test profile, so that its key and base do not reach later tests.
    ServiceProfile::setCurrent(nullptr);
}

TEST(VLGlobalFuncMedia, keepsTheCdnBaseAndThePathFromResource) {
    const std::string base = "http://media.test";
    // The result is the base followed by the address from "/resource/" on, which removes
    // "/sign/abc" in the first row. An address on another host or without that part gives an empty
    // string.
    struct Case {
        const char* url;
        const char* result;
    } cases[] = {
        {"http://media.test/sign/abc/resource/2026/a.m4a", "http://media.test/resource/2026/a.m4a"},
        {"http://other.test/resource/a.m4a", ""},
        {"http://media.test/a.m4a", ""},
        {"media.test/resource/", ""}, // 19 characters: too short
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLGlobalFunc::trimSafetyChainWithOriUrl(c.url, base), c.result) << c.url;
    EXPECT_EQ(VLGlobalFunc::trimSafetyChainWithOriUrl("http://media.test/resource/a", ""), "");
}

TEST(VLGlobalFuncEmoji, findsPictographsKeycapsAndTheListedSymbols) {
    // The helper goes by ranges of code points: U+1D000, a musical sign, counts because it lies
    // inside one, while U+1F780 lies past its end. A combining accent does not count, though the
    // combining keycap does.
    struct Case {
        const char* text;
        bool emoji;
    } cases[] = {
        {"©", true},
        {"a®b", true},
        {"1\xE2\x83\xA3", true},             // 1 and the combining keycap
        {"#\xEF\xB8\x8F\xE2\x83\xA3", true}, // with the presentation selector
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xF0\x9D\x80\x80", true},          // U+1D000
        {"\xF0\x9F\x9E\x80", false},         // U+1F780, past the range
        {"\xE2\x84\xA2", true},              // ™, U+2122
        {"\xE3\x80\xBD", true},              // U+303D
        {"中文歌名 and Latin", false},
        {"", false},
        {"e\xCC\x81", false}, // e and a combining accent
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLGlobalFunc::stringContainsEmoji(c.text), c.emoji) << c.text;
}

TEST(VLGlobalFuncMedia, theShippedProfileNamesTheMediaCdn) {
    ServiceProfile::reload();
    std::string base = ServiceProfile::current()->constant("media_cdn_base");
    ASSERT_FALSE(base.empty());
    // The shipped profile names the media address in two places, and they have to agree.
    EXPECT_EQ(base, ServiceProfile::current()->baseUrl("media"));
    EXPECT_EQ(VLGlobalFunc::trimSafetyChainWithOriUrl(base + "/sign/abc/resource/2026/a.m4a"),
              base + "/resource/2026/a.m4a");
}
