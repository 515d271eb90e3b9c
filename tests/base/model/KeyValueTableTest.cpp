#include "base/model/KeyValueTable.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct Sample {
    int64_t count = 0;
    std::optional<std::string> title;
    std::optional<std::string> raw;
};

const KeyValueTable<Sample>& sampleTable() {
    static const KeyValueTable<Sample> table = KeyValueTable<Sample>()
                                                   .integer("count", &Sample::count)
                                                   .text("title", &Sample::title, ModelReader::decode)
                                                   .text("raw", &Sample::raw)
                                                   .alias("cnt", "count")
                                                   .alias("name", "title")
                                                   .alias("ghost", "no such key");
    return table;
}

} // namespace

TEST(KeyValueTable, setsKnownKeysAndAliasesWithTheirTransformAndIgnoresTheRest) {
    Sample sample;
    sampleTable().setValuesForKeysWithDictionary(
        sample, {{"cnt", "12"}, {"name", "a+b%21"}, {"raw", "a+b%21"}, {"ghost", 1}, {"other", "x"}});
    EXPECT_EQ(sample.count, 12);
    EXPECT_EQ(sample.title, "a b!");
    EXPECT_EQ(sample.raw, "a+b%21");

    EXPECT_TRUE(sampleTable().setValue(sample, "count", json::array()));
    EXPECT_EQ(sample.count, 0);
    EXPECT_FALSE(sampleTable().setValue(sample, "ghost", 5));
    EXPECT_FALSE(sampleTable().setValue(sample, "Count", 5));
    EXPECT_EQ(sample.count, 0);

    for (const json& notObject : {json(), json("text"), json::array({{{"count", 1}}})}) {
        Sample untouched;
        sampleTable().setValuesForKeysWithDictionary(untouched, notObject);
        EXPECT_EQ(untouched.count, 0);
        EXPECT_FALSE(untouched.title);
    }
}
