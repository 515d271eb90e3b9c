/*
 * These tests check conversion from GB18030 and validation of UTF-8. Both functions are strict:
 * input with an invalid or cut sequence gives an empty text instead of a partial or repaired one,
 * and so does a null pointer. A caller therefore cannot tell bad input from empty input.
 */
#include "base/Tools/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, decodesGb18030AndRefusesInvalidBytes) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"\xC4\xE3\xBA\xC3", "你好"},
        {"abc", "abc"},
        {"\x81\x30\x81\x30", "\xC2\x80"},         // a four-byte sequence: U+0080
        {"\x90\x30\x81\x30", "\xF0\x90\x80\x80"}, // U+10000
        {"\xC4", ""},                             // cut in the middle of a character
        {"\x80", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GB18030ToNSString(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(GB18030ToNSString(static_cast<const char*>(nullptr)), "");
    EXPECT_FALSE(GetGB18030Encoding().empty());
    // Compares addresses: repeated calls must return the same object.
    EXPECT_EQ(&GetGB18030Encoding(), &GetGB18030Encoding());
}

TEST(TextEncoding, utf8TextsAreCheckedNotRepaired) {
    EXPECT_EQ(UTF8ToNSString("中文 ok"), "中文 ok");
    EXPECT_EQ(UTF8ToNSString("\xE4\xB8"), "");
    EXPECT_EQ(UTF8ToNSString("\xED\xA0\x80"), ""); // a lone surrogate
    EXPECT_EQ(UTF8ToNSString("\xC0\xAF"), "");     // an overlong form
    EXPECT_EQ(UTF8ToNSString(nullptr), "");
}
