/*
 * Checks the starting values of a gift and how a catalogue dictionary fills one, with numbers
 * accepted as text and flags given as the text "1" or "0".
 */
#include "base/model/GiftInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(GiftInfo, newGiftHasAnEmptyNameAndZeros) {
    GiftInfo gift;
    // A new gift has a name that is present but empty, unlike one parsed without a name, which has
    // none.
    EXPECT_EQ(gift.giftName, "");
    EXPECT_EQ(gift.qc_value, 0);
    EXPECT_FALSE(gift.sort);
}

TEST(GiftInfo, catalogueEntryReadsUpperCaseKeysAndTextFlags) {
    // The values run from 10 to 16 so that two swapped keys would show in the checks.
    auto gift = GiftInfo::initWithGiftDict({{"ID", "12"},
                                            {"GIFT_NAME", "rose%20"},
                                            {"QC_VALUE", 10},
                                            {"WEALTH_VALUE", 11},
                                            {"POPULAR_POINT", 12},
                                            {"FAN_BK", 13},
                                            {"FAN_QC", 14},
                                            {"LIMIT", 15},
                                            {"DAYS", 16},
                                            {"SORT", "1"},
                                            {"IS_LUXURYBI", "0"}});
    EXPECT_EQ(gift->giftID, 12);
    // The name is kept as sent, with its escape not decoded.
    EXPECT_EQ(gift->giftName, "rose%20");
    EXPECT_EQ(gift->qc_value, 10);
    EXPECT_EQ(gift->wealth_value, 11);
    EXPECT_EQ(gift->popular_point, 12);
    EXPECT_EQ(gift->fan_bk, 13);
    EXPECT_EQ(gift->fan_qc, 14);
    EXPECT_EQ(gift->limit, 15);
    EXPECT_EQ(gift->days, 16);
    EXPECT_TRUE(gift->sort);
    // Text "0" must read as false; testing merely for non-empty text would make it true.
    EXPECT_FALSE(gift->is_luxurybi);

    auto bare = GiftInfo::initWithGiftDict(json::object());
    // Parsing replaces the default empty name with an absent one, so code must test the name
    // before using it.
    EXPECT_FALSE(bare->giftName);
    EXPECT_EQ(bare->giftID, 0);
}
