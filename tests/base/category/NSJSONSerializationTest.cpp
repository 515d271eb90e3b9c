/*
 * Checks the JSON reader's tolerance and its error reports, then the writer. A reply carries a
 * value, an error, or neither when there was no input, and the tests look at both members.
 */
#include "base/category/NSJSONSerialization.h"

#include <gtest/gtest.h>

#include <string>

TEST(NSJSONSerialization, readsRepliesWithNullsAsEmptyTexts) {
    auto reply =
        NSJSONSerialization::ObjectWithString(R"({"name":"a:null","b":null,"list":[null,{"c":null}]})");
    ASSERT_TRUE(reply.value);
    EXPECT_FALSE(reply.error);
    const auto& value = *reply.value;
    // The word null inside a text must survive, which a plain replacement in the raw reply would
    // not ensure.
    EXPECT_EQ(value["name"], "a:null");
    EXPECT_EQ(value["b"], "");
    EXPECT_TRUE(value["list"][0].is_null()); // array elements are not members
    EXPECT_EQ(value["list"][1]["c"], "");
}

TEST(NSJSONSerialization, retriesWithDoubleQuotesAndReportsWhatStaysUnreadable) {
    auto single = NSJSONSerialization::ObjectWithString("{'a':1}");
    ASSERT_TRUE(single.value);
    EXPECT_EQ((*single.value)["a"], 1);

    // Absent input is not a failure, unlike the empty text in the list below.
    auto none = NSJSONSerialization::ObjectWithString(std::nullopt);
    EXPECT_FALSE(none.value);
    EXPECT_FALSE(none.error);

    // In the fourth text the apostrophe of "it's" also becomes a double quote on the retry, giving
    // {"a":"it"s"}, which still cannot be read.
    for (const char* text : {"{\"a\":", "", "not json", "{'a':'it's'}", "\xFF\xFE"}) {
        auto broken = NSJSONSerialization::ObjectWithString(text);
        EXPECT_FALSE(broken.value) << text;
        ASSERT_TRUE(broken.error) << text;
        EXPECT_EQ(broken.error->code, 3840);
    }
}

TEST(NSJSONSerialization, readsUpToAZeroByte) {
    // The explicit length of 13 carries the zero byte and the garbage along; a plain literal would
    // end at the zero.
    auto reply = NSJSONSerialization::ObjectWithString(std::string_view("[1,2]\0garbage", 13));
    ASSERT_TRUE(reply.value);
    EXPECT_EQ(reply.value->size(), 2u);
}

TEST(NSJSONSerialization, writesObjectsAndArraysOnly) {
    nlohmann::json object = {{"b", 1}, {"a", "中"}};
    std::string text = NSJSONSerialization::jsonStringWithObject(object);
    EXPECT_NE(text.find('\n'), std::string::npos);
    // Parsing the text back leaves member order and indentation open.
    EXPECT_EQ(nlohmann::json::parse(text), object);
    EXPECT_EQ(NSJSONSerialization::jsonStringWithObject(nlohmann::json::array({1, 2})).front(), '[');
    EXPECT_EQ(NSJSONSerialization::jsonStringWithObject(nlohmann::json(5)), "");
}
