/*
 * Exercises a table that maps dictionary keys to struct members, with aliases, optional text
 * transforms and custom setters. One sample table serves both tests: the first sets values through
 * it and looks at the fields, and the second checks which properties it reports to the reply
 * census when a dictionary lacks them. The census is shared state, so that test clears it around
 * each case and restores its switch.
 */
#include "base/model/KeyValueTable.h"

#include "platform/foundation/ReplyCensus.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct Sample {
    int64_t count = 0;
    std::optional<std::string> title;
    std::optional<std::string> raw;
};

const KeyValueTable<Sample>& sampleTable() {
    // The "name" alias goes through the decoding of "title", while "heading" brings its own
    // setter. The "ghost" alias points to a key that was never registered. Only "count" and
    // "title" are listed as read, so a missing "raw" is not reported.
    static const KeyValueTable<Sample> table = KeyValueTable<Sample>()
                                                   .integer("count", &Sample::count)
                                                   .text("title", &Sample::title, ModelReader::decode)
                                                   .text("raw", &Sample::raw)
                                                   .alias("cnt", "count")
                                                   .alias("name", "title")
                                                   .alias("ghost", "no such key")
                                                   .alias("heading", "title",
                                                          [](Sample& sample, const json& value) {
                                                              // Stores the text without decoding it, bypassing the
                                                              // transform registered for "title".
                                                              sample.title = ModelReader::textOf(value);
                                                          })
                                                   .read({"count", "title"});
    return table;
}

} // namespace

TEST(KeyValueTable, setsKnownKeysAndAliasesWithTheirTransformAndIgnoresTheRest) {
    Sample sample;
    // The same text is sent as "name" and "raw" to show the difference: the first becomes "a b!",
    // the second stays "a+b%21".
    sampleTable().setValuesForKeysWithDictionary(
        sample, {{"cnt", "12"}, {"name", "a+b%21"}, {"raw", "a+b%21"}, {"ghost", 1}, {"other", "x"}});
    EXPECT_EQ(sample.count, 12);
    EXPECT_EQ(sample.title, "a b!");
    EXPECT_EQ(sample.raw, "a+b%21");

    // True means the key is known, not that the value was usable: an array still counts as set and
    // writes zero over the 12.
    EXPECT_TRUE(sampleTable().setValue(sample, "count", json::array()));
    EXPECT_EQ(sample.count, 0);
    // An alias with no real target counts as unknown, and so does a key that differs only in case.
    EXPECT_FALSE(sampleTable().setValue(sample, "ghost", 5));
    EXPECT_FALSE(sampleTable().setValue(sample, "Count", 5));
    EXPECT_EQ(sample.count, 0);

    // Anything but an object is ignored as a whole, even an array whose element has a known key.
    for (const json& notObject : {json(), json("text"), json::array({{{"count", 1}}})}) {
        Sample untouched;
        sampleTable().setValuesForKeysWithDictionary(untouched, notObject);
        EXPECT_EQ(untouched.count, 0);
        EXPECT_FALSE(untouched.title);
    }
}

// A dictionary sets only the keys it has, so the census hears of a property a
// screen reads only from the table: each one a reply gave under none of its keys.
TEST(KeyValueTable, countsEachReadPropertyAReplyGaveUnderNoneOfItsKeys) {
    using platform::ReplyCensus;
    // The census switch outlives this test, so its earlier state is kept and put back at the end.
    const bool wasEnabled = ReplyCensus::enabled();
    ReplyCensus::enable();
    struct Case {
        json dic;
        std::vector<std::string> missed;
    };
    // Expected entries join the property's key and its aliases with bars. For the first
    // dictionary, "cnt" supplies count but nothing supplies title, which gives
    // "title|heading|name"; the third has neither, so both are listed.
    const std::vector<Case> cases = {
        {{{"cnt", 3}, {"raw", "x"}}, {"title|heading|name"}},
        {{{"heading", "h"}}, {"count|cnt"}},
        {{{"raw", "y"}}, {"count|cnt", "title|heading|name"}},
        // A dictionary no reply held is never counted.
        {{{"other", 1}}, {}},
    };
    for (const Case& one : cases) {
        // Entries of the previous case would otherwise be compared as part of this one.
        ReplyCensus::clear();
        // The reply must be noted before the dictionary is applied, because only dictionaries
        // found in a noted reply are counted.
        ReplyCensus::noteReply("/families", R"({"list":[{"cnt":3,"raw":"x"},{"heading":"h"},{"raw":"y"}]})");
        Sample sample;
        sampleTable().setValuesForKeysWithDictionary(sample, one.dic);
        std::vector<std::string> missed;
        for (const auto& entry : ReplyCensus::entries()) {
            EXPECT_EQ(entry.route, "/families");
            missed.push_back(entry.key);
        }
        EXPECT_EQ(missed, one.missed) << one.dic.dump();
    }
    ReplyCensus::clear();
    if (!wasEnabled)
        ReplyCensus::disable();
}
