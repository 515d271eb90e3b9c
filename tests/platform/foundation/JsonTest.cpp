/*
 * Exercises the reading side of the JSON helper: parsing that hands back a value or an error text,
 * getters that take a key and a fallback, key paths, and dumping. Most tests parse a literal reply
 * and then query it, so a reply must parse before its getters mean anything. The table at the top
 * runs the getters over the same key in many shapes, which shows where a value is converted and
 * where the fallback comes back.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

using platform::Json;

namespace {

// One reply shape and what each getter makes of the key "v" in it.
struct ShapeCase {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which shape broke.
    const char* name;
    std::string reply;
    std::string string;
    int64_t int64;
    double number;
    // The loop passes true as the fallback, so false here means a flag was really read, while true
    // may be either a reading or the fallback.
    bool flag;
    bool isArray;
    bool isObject;
};

// Fallbacks that no real reading produces, so a test sees which one it got.
constexpr const char* kNoString = "fallback";
// Differs from -1, which the huge unsigned row yields as a real reading.
constexpr int64_t kNoInt = -77;
constexpr double kNoDouble = -7.5;

// Text converts by its leading number, so "  -17abc" reads as -17, but "abc" gives the numeric
// fallbacks and still reads as the flag false. The two huge rows differ: 18446744073709551615 is
// 2^64-1, and its bits taken as int64 are -1, while 1e300 saturates at the int64 maximum.
const ShapeCase kShapes[] = {
    {"missing key", R"({"w":1})", kNoString, kNoInt, kNoDouble, true, false, false},
    {"null", R"({"v":null})", kNoString, kNoInt, kNoDouble, true, false, false},
    {"number as text", R"({"v":"42"})", "42", 42, 42, true, false, false},
    {"negative text with blanks", R"({"v":"  -17abc"})", "  -17abc", -17, -17, true, false, false},
    {"text that is no number", R"({"v":"abc"})", "abc", kNoInt, kNoDouble, false, false, false},
    {"integer", R"({"v":42})", "42", 42, 42, true, false, false},
    {"fraction", R"({"v":2.5})", "2.5", 2, 2.5, true, false, false},
    {"zero", R"({"v":0})", "0", 0, 0, false, false, false},
    {"true", R"({"v":true})", "1", 1, 1, true, false, false},
    {"huge unsigned", R"({"v":18446744073709551615})", "18446744073709551615", -1, 18446744073709551615.0,
     true, false, false},
    {"huge float", R"({"v":1e300})", "1e+300", std::numeric_limits<int64_t>::max(), 1e300, true, false,
     false},
    {"array for object", R"({"v":[1,2]})", kNoString, kNoInt, kNoDouble, true, true, false},
    {"object", R"({"v":{"a":1}})", kNoString, kNoInt, kNoDouble, true, false, true},
    {"reply is an array", R"([{"v":1}])", kNoString, kNoInt, kNoDouble, true, false, false},
    {"reply is a text", R"("v")", kNoString, kNoInt, kNoDouble, true, false, false},
};

TEST(Json, gettersReadEveryReplyShapeWithoutThrowing) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        auto parsed = Json::parse(c.reply);
        ASSERT_TRUE(parsed) << parsed.error;
        const nlohmann::json& reply = *parsed.value;
        EXPECT_EQ(Json::getString(reply, "v", kNoString), c.string);
        EXPECT_EQ(Json::getInt64(reply, "v", kNoInt), c.int64);
        EXPECT_EQ(Json::getDouble(reply, "v", kNoDouble), c.number);
        // The fallback true shows through wherever no flag can be read.
        EXPECT_EQ(Json::getBool(reply, "v", true), c.flag);
        // A missing list must come back as an empty value rather than a failure, so only a
        // non-empty array counts as found.
        EXPECT_EQ(Json::getArray(reply, "v").is_array() && !Json::getArray(reply, "v").empty(), c.isArray);
        EXPECT_EQ(!Json::getObject(reply, "v").empty(), c.isObject);
    }
}

TEST(Json, invalidUtf8IsRefusedOnParseAndHarmlessInBuiltValues) {
    // The parser refuses the byte 0xFF, but a value built in code can still hold it: the getter
    // returns it untouched, and dump writes U+FFFD (EF BF BD) in its place.
    EXPECT_FALSE(Json::parse("{\"v\":\"a\xff\"}"));
    nlohmann::json built = {{"v", "a\xff"}};
    EXPECT_EQ(Json::getString(built, "v"), "a\xff");
    EXPECT_EQ(Json::getInt64(built, "v", kNoInt), kNoInt);
    EXPECT_EQ(Json::dump(built), "{\"v\":\"a\xef\xbf\xbd\"}");
}

TEST(Json, intSaturatesAndFallsBack) {
    // Both 99999999999 as text and its negative as a number lie outside a 32-bit int, so each must
    // clamp to the nearer limit instead of wrapping.
    auto reply = *Json::parse(R"({"big":"99999999999","small":-99999999999,"ok":"12"})").value;
    EXPECT_EQ(Json::getInt(reply, "big"), std::numeric_limits<int>::max());
    EXPECT_EQ(Json::getInt(reply, "small"), std::numeric_limits<int>::min());
    EXPECT_EQ(Json::getInt(reply, "ok"), 12);
    EXPECT_EQ(Json::getInt(reply, "none", 5), 5);
}

TEST(Json, keyPathsDescendObjectsAndArrays) {
    auto reply =
        *Json::parse(R"({"msg":{"list":[{"name":"a"},{"name":"b"}],"n":"3"},"a.b":7,"x":{"y.z":8}})").value;
    EXPECT_EQ(Json::getArray(reply, "msg.list").size(), 2u);
    EXPECT_EQ(Json::getString(reply, "msg.list.1.name"), "b");
    EXPECT_EQ(Json::getInt64(reply, "msg.n"), 3);
    // A key that itself contains a dot is still found, both at the top level and, in the next
    // check, as "y.z" after descending into "x".
    EXPECT_EQ(Json::getInt64(reply, "a.b"), 7);
    EXPECT_EQ(Json::getInt64(reply, "x.y.z"), 8);
    // The list has entries 0 and 1, so index 2 is past its end. The checks after it step into a
    // text and through an empty path segment, and both give null as well.
    EXPECT_EQ(Json::find(reply, "msg.list.2"), nullptr);
    EXPECT_EQ(Json::find(reply, "msg.n.deeper"), nullptr);
    EXPECT_EQ(Json::find(reply, "msg..list"), nullptr);
    // An empty path names the root itself; comparing addresses shows that find points into the
    // reply and makes no copy.
    EXPECT_EQ(Json::find(reply, ""), &reply);
}

TEST(Json, parseReportsErrorsInsteadOfThrowing) {
    const char* bad[] = {"", "   ", "{", "{\"a\":}", "[1,2", "{\"a\":1} trailing", "\"\xff\xfe\"", "nul"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto parsed = Json::parse(text);
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(Json, deepNestingIsRefusedButBracketsInTextsDoNotCount) {
    // Depth kMaxDepth is the last one accepted: one more bracket is refused, exactly that many
    // parses.
    std::string deep(Json::kMaxDepth + 1, '[');
    deep += std::string(Json::kMaxDepth + 1, ']');
    EXPECT_FALSE(Json::parse(deep));
    std::string allowed(Json::kMaxDepth, '[');
    allowed += std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::parse(allowed));
    // The text ends in an escaped quote, so a depth count that took it for the closing quote would
    // go wrong from there on.
    std::string quoted = "{\"a\":\"" + std::string(2000, '[') + "\\\"\"}";
    EXPECT_TRUE(Json::parse(quoted)) << Json::parse(quoted).error;
}

TEST(Json, dumpReplacesInvalidUtf8) {
    // The literal is split after \xff because a hex escape swallows every hex digit that follows,
    // and "b" is one.
    nlohmann::json value = {{"name", std::string("a\xff"
                                                 "b")},
                            {"ok", "\xe4\xb8\xad"}};
    EXPECT_EQ(Json::dump(value), "{\"name\":\"a\xef\xbf\xbd"
                                 "b\",\"ok\":\"\xe4\xb8\xad\"}");
    EXPECT_EQ(Json::dump(nlohmann::json::array({1, "x"}), 1), "[\n 1,\n \"x\"\n]");
}

TEST(Json, describesValuesForFormatting) {
    auto reply = *Json::parse(R"({"s":"text","i":-3,"d":0.1,"b":false,"n":null,"a":[1]})").value;
    // A JSON null held in the reply prints as <null>, while the null pointer that find returns for
    // a missing key prints as (null).
    EXPECT_EQ(platform::FormatString("%@|%@|%@|%@|%@|%@|%@", reply["s"], reply["i"], reply["d"], reply["b"],
                                     reply["n"], reply["a"], Json::find(reply, "missing")),
              "text|-3|0.1|0|<null>|[1]|(null)");
}

} // namespace
