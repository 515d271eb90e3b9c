/*
 * Checks the gift tiles and the fan row without opening the panel: a row cell is built directly,
 * fed one entry after another, and its labels, frames and hidden flags are read back. The gift
 * tests depend on the catalogue held by the shared gift manager, which is loaded before each test,
 * because a received gift brings its count but no price.
 */
#include "GiftPanelFixture.h"

#include "ui/Common/Views/VLWebImageView.h"
#include "ui/gifts/VLFansContributeTableViewCell.h"

namespace {

// The tiles and rows on their own, with the work catalogue loaded.
class GiftViewsTest : public GiftPanelFixture {
protected:
    void SetUp() override {
        GiftPanelFixture::SetUp();
        bool done = false;
        // The callback ends the wait on success and on failure alike, since it ignores both
        // arguments.
        VLGiftManager::defaultManager().fetchGiftListWithType(
            VLSendGiftTypeWork,
            [&](std::optional<VLGiftManager::GiftList>, const NSErrorPtr&) { done = true; });
        settle([&] { return done; });
    }

    static std::shared_ptr<ReceiveGiftInfo> received(int64_t id, int64_t count) {
        // The dictionary carries no price, so a price on the tile has to come from the catalogue
        // entry with the same id.
        return ReceiveGiftInfo::initWithGiftDict({{"gid", id}, {"gname", "g"}, {"n", count}});
    }
};

TEST_F(GiftViewsTest, aReceivedTileShowsItsCountOnABadgeAndTheCataloguePrice) {
    struct Case {
        int64_t id;
        int64_t count;
        bool badgeShown;
        const char* badge;
        const char* price;
    };
    // A count of 12000 is capped to "9999+", and a count of zero hides the badge. Id 404 stands
    // for a gift the catalogue lacks: its count still shows, but its price reads 0.
    const Case cases[] = {
        {7, 3, true, "3", "20"},
        {12, 12000, true, "9999+", "300"},
        {11, 0, false, nullptr, "50"},
        {404, 2, true, "2", "0"},
    };
    // One row serves all cases, so the badge hidden for the count of 0 must come back for the case
    // after it.
    VLGiftTableViewCell row(UITableViewCellStyle::Default, "r");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        row.updateContentWithReceiveGiftInfo(received(c.id, c.count), 1);
        auto tile = row.getGiftViewItemWithIndex(1);
        ASSERT_TRUE(tile->msgTipView());
        EXPECT_EQ(!tile->msgTipView()->isHidden(), c.badgeShown);
        if (c.badge) {
            EXPECT_EQ(tile->msgTipView()->messageCountLabel()->text(), c.badge);
            EXPECT_EQ(tile->msgTipView()->frame().origin.x + tile->msgTipView()->frame().size.width,
                      tile->imgView()->frame().size.width)
                << "the badge keeps to the picture's right edge";
        }
        EXPECT_EQ(tile->qcLabel()->titleLabel()->text(), c.price);
    }
}

TEST_F(GiftViewsTest, aSlotGivenNoGiftHidesItsTileUntilItGetsOneAgain) {
    VLGiftTableViewCell row(UITableViewCellStyle::Default, "r");
    const auto& gifts = *VLGiftManager::defaultManager().giftInfoList();
    row.updateContentWithInfo(gifts[0], 2);
    EXPECT_FALSE(row.getGiftViewItemWithIndex(2)->isHidden());
    row.updateContentWithInfo(nullptr, 2);
    EXPECT_TRUE(row.getGiftViewItemWithIndex(2)->isHidden());
    // Both update methods have to accept a null gift, each with the same result.
    row.updateContentWithReceiveGiftInfo(nullptr, 2);
    EXPECT_TRUE(row.getGiftViewItemWithIndex(2)->isHidden());
    row.updateContentWithInfo(gifts[3], 2);
    EXPECT_FALSE(row.getGiftViewItemWithIndex(2)->isHidden());
    EXPECT_EQ(row.getGiftViewItemWithIndex(2)->titleLabel()->text(), "麦克风");
}

TEST_F(GiftViewsTest, aFanRowReadsItsEntryAndMissingKeysReadAsZeroOrEmpty) {
    struct Case {
        nlohmann::json entry;
        const char* name;
        const char* place;
        const char* cost;
    };
    // The name is percent-decoded, so "Bo%20Li" becomes "Bo Li", and a numeric name of 5 is shown
    // as "5". A place of "x" and a null cost both read as 0. An array in place of an object
    // behaves like an entry with no keys.
    const Case cases[] = {
        {{{"uid", 7}, {"USER_NAME", "Bo%20Li"}, {"pm", 3}, {"cost", 1500}, {"RANK_NAME", 4}},
         "Bo Li",
         "第 3 名",
         "消费 1500"},
        {{{"pm", "x"}, {"cost", nullptr}, {"USER_NAME", 5}}, "5", "第 0 名", "消费 0"},
        {nlohmann::json::array(), "", "第 0 名", "消费 0"},
    };
    VLFansContributeTableViewCell row(UITableViewCellStyle::Default, "f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        row.updateTableViewCellWithFansDictionary(c.entry);
        row.layoutSubviews();
        EXPECT_EQ(row.views().name->text(), c.name);
        EXPECT_EQ(row.views().place->text(), c.place);
        EXPECT_EQ(row.views().cost->titleLabel()->text(), c.cost);
        EXPECT_EQ(row.views().avatar->frame(), CGRectMake(10, 10, 60, 60));
    }
}

} // namespace
