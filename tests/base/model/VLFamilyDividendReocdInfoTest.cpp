/*
 * Checks how dividend records are read from JSON: identifiers become texts, millisecond times
 * become whole seconds, and a list is produced only when at least one entry is a dictionary.
 */
#include "base/model/VLFamilyDividendReocdInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(VLFamilyDividendReocdInfo, textsAreWrittenAsDescribedAndMissingKeysReadNull) {
    auto record = VLFamilyDividendReocdInfo::recordInfoWithDic({{"id", 5},
                                                                {"fid", "6"},
                                                                {"uid", 7},
                                                                {"touid", 8},
                                                                {"nickname", "lead"},
                                                                {"c_time", 1500000001999LL},
                                                                {"cgeqc", "30"},
                                                                {"cgebk", 12}});
    EXPECT_EQ(record->recordId, "5");
    EXPECT_EQ(record->fid, "6");
    EXPECT_EQ(record->toUid, "8");
    // The dictionary has no value for this field, and the result is the literal text "(null)",
    // neither unset nor empty, so a test for emptiness would not catch it.
    EXPECT_EQ(record->toUname, "(null)");
    EXPECT_EQ(record->uName, "lead");
    // The milliseconds are cut off, not rounded: 1500000001999 gives 1500000001.
    EXPECT_EQ(record->time, 1500000001);
    EXPECT_EQ(record->qc, 30);
    EXPECT_EQ(record->shell, 12);
}

TEST(VLFamilyDividendReocdInfo, timeKeepsWholeSecondsOfAnyMillisecondForm) {
    // Text, fractional and integer forms are all accepted. 999 ms is less than one second and
    // gives 0, the same result as null or unreadable text.
    const struct {
        json value;
        int64_t seconds;
    } cases[] = {
        {"1500000000999", 1500000000}, {1500000000500.7, 1500000000}, {999, 0}, {nullptr, 0}, {"x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VLFamilyDividendReocdInfo::recordInfoWithDic({{"c_time", c.value}})->time, c.seconds)
            << c.value.dump();
}

TEST(VLFamilyDividendReocdInfo, listNeedsAtLeastOneDictionary) {
    EXPECT_FALSE(VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(json::array()));
    EXPECT_FALSE(VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(json::array({1, "a"})));
    EXPECT_FALSE(VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(nullptr));
    // The number is skipped and the one dictionary is enough for a list, which then holds only
    // that record.
    auto list = VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(json::array({1, {{"id", 2}}}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0]->recordId, "2");
}
