/*
 * Checks percent-escaping in both directions, query strings built from and split into ordered
 * pairs, and UTF-8 validation and repair. Escaping works byte by byte, so one Chinese character
 * becomes three escapes. Unescaping is strict and yields nothing for malformed input, while query
 * splitting is lenient and keeps what it cannot decode.
 */
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/Utf8.h"

#include <gtest/gtest.h>

using platform::PercentEscapes;
using platform::Utf8;

namespace {

TEST(PercentEscapes, escapeKeepsOnlyLettersDigitsAndTheGivenMarks) {
    struct Case {
        const char* text;
        const char* keep;
        const char* escaped;
    } cases[] = {
        {"a b", "-._~", "a%20b"},
        {"a~b", "-._", "a%7Eb"},
        {"a~b", "-._~", "a~b"},
        {"中", "", "%E4%B8%AD"},
        {"x+y/z=1&w?", "", "x%2By%2Fz%3D1%26w%3F"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentEscapes::escape(c.text, c.keep), c.escaped) << c.text;
    // The explicit length keeps the NUL inside the text; a plain literal would end at it.
    EXPECT_EQ(PercentEscapes::escape(std::string_view("a\0b", 3), ""), "a%00b");
}

TEST(PercentEscapes, urlEscapingTakesTheCallersLegalCharacters) {
    const char* url = "http://h/p?a=1 2&b=中#f~%";
    // Reserved marks such as ":", "/", "?" and "&" stay, but "#", "~" and "%" are escaped, so an
    // escape already in the input would be escaped again.
    EXPECT_EQ(PercentEscapes::escapeForUrl(url), "http://h/p?a=1%202&b=%E4%B8%AD%23f%7E%25");
    // Escaping the reserved characters too leaves letters, digits, "-", "_" and ".".
    EXPECT_EQ(PercentEscapes::escapeForUrl("a.b-c_d~e!*'();:@&=+$,/?%#[] ", "!*'();:@&=+$,/?%#[]"),
              "a.b-c_d%7Ee%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    // The third argument lists characters to leave alone, here the blank and "~", which are
    // otherwise escaped.
    EXPECT_EQ(PercentEscapes::escapeForUrl("a b~", "", " ~"), "a b~");
}

TEST(PercentEscapes, unescapeRefusesBrokenEscapesAndNonUtf8) {
    struct Case {
        const char* text;
        bool plusIsSpace;
        // nullopt means refused, which is distinct from the empty text that "" properly unescapes
        // to. %FF and %C0%AF are well-formed escapes, but their bytes are not valid UTF-8.
        std::optional<std::string> plain;
    } cases[] = {
        {"a%20b", false, "a b"},         {"a+b%2B", true, "a b+"},
        {"a+b", false, "a+b"},           {"%e4%B8%ad", false, "中"},
        {"100%", false, std::nullopt},   {"%4", false, std::nullopt},
        {"%zz", false, std::nullopt},    {"%FF", false, std::nullopt},
        {"%C0%AF", false, std::nullopt}, {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentEscapes::unescape(c.text, c.plusIsSpace), c.plain) << c.text;
}

TEST(PercentEscapes, queriesRoundTripInOrder) {
    PercentEscapes::Query pairs = {{"uid", "42"}, {"name", "a b&c=d"}, {"city", "上海"}, {"empty", ""}};
    std::string query = PercentEscapes::buildQuery(pairs);
    EXPECT_EQ(query, "uid=42&name=a%20b%26c%3Dd&city=%E4%B8%8A%E6%B5%B7&empty=");
    EXPECT_EQ(PercentEscapes::splitQuery(query), pairs);
    // Empty pieces between "&" vanish, "flag" without "=" gets an empty value, "b=x=y" splits at
    // the first "=" only, and the broken %zz is kept as it stands.
    PercentEscapes::Query loose = {{"a", "1 2"}, {"flag", ""}, {"b", "x=y"}, {"bad", "%zz"}};
    EXPECT_EQ(PercentEscapes::splitQuery("&a=1+2&&flag&b=x=y&bad=%zz&"), loose);
}

TEST(Utf8, validityAndRepair) {
    // Each rejected byte becomes its own U+FFFD, so the cut-off pair E4 B8 gives two. Also invalid
    // are the overlong C0 AF, the surrogate ED A0 80, and F4 90 80 80, which lies above U+10FFFF.
    struct Case {
        std::string bytes;
        bool valid;
        std::string sanitized;
    } cases[] = {
        {"plain", true, "plain"},
        {"\xe4\xb8\xad\xf0\x9f\x98\x80", true, "\xe4\xb8\xad\xf0\x9f\x98\x80"},
        {"a\xff", false, "a\xef\xbf\xbd"},
        {"\xc0\xaf", false, "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf4\x90\x80\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xe4\xb8", false, "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::isValid(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(Utf8::sanitized(c.bytes), c.sanitized) << c.bytes;
    }
}

} // namespace
