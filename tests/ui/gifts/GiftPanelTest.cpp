/*
 * Drives the gift panel by touches and checks its layout, its tabs, the fan ranking, the detail
 * bar and the ways out to the recharge screen. The panel is a square as wide as the screen,
 * resting on the bottom edge, and most expected frames are derived from that width. The bar, its
 * dimming layer and the count picker sit on the key window rather than in the panel, so tests
 * check separately that they go away. A test shows the panel first, then opens a tab or a gift,
 * and waits out animations and answers before reading frames or lists.
 */
#include "GiftPanelFixture.h"

#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIPasteboard.h"
#include "ui/gifts/VLFansContributeTableViewCell.h"
#include "ui/gifts/VLRechargeViewController.h"
#include "ui/gifts/VLSendGiftHeadView.h"

#include <cmath>

namespace {

using devservice::ScriptedReply;

class GiftPanelTest : public GiftPanelFixture {
protected:
    double screenWidth() { return UIScreen::mainScreen().bounds().size.width; }
    double screenHeight() { return UIScreen::mainScreen().bounds().size.height; }

    // Aims at the middle of a tab by screen position. The panel's top is the screen height less
    // its width, and 20 is half of the 40 point tab strip: on 320 by 568, tab 2 of three is tapped
    // at about (266.7, 268).
    void tapTab(long index) {
        const double width = screenWidth() / static_cast<double>(panel->segmentedCtrl()->numberOfSegments());
        touch.tap(
            CGPointMake(width * (static_cast<double>(index) + 0.5), screenHeight() - screenWidth() + 20));
        wait(0.6);
    }
    std::string balanceShown() { return panel->balanceLabel()->text(); }
    bool keyboardUp() { return platform::KeyboardPresenter::shared().isVisible(); }
    // Measured on the window: the screen height means the picker is away below the edge, and 180
    // less means it is up.
    double pickerTop() { return panel->pickerView()->frame().origin.y; }
};

TEST_F(GiftPanelTest, theCatalogueFillsRowsOfFourTilesAcrossEachScreenWidth) {
    for (double width : {320.0, 375.0}) {
        SCOPED_TRACE(width);
        // The screen changes before the panel is dropped, so that showWorkPanel() makes a new one
        // laid out for this width.
        useScreen(width, width == 320 ? 568 : 667);
        panel.reset();
        showWorkPanel();
        // The 80 is two outer margins of 10 and three gaps of 20. Width 320 gives tiles of 60;
        // width 375 gives 73.75, and the row height 113.75 is floored to 113.
        const double side = (width - 80) / 4;
        EXPECT_EQ(panel->view()->frame(), CGRectMake(0, screenHeight() - width, width, width));
        // The table loses 84 points of the square's height: 40 for the tabs above and 44 for the
        // bottom bar.
        EXPECT_EQ(panel->tableView()->frame(), CGRectMake(0, 40, width, width - 84));
        ASSERT_EQ(panel->giftInfoList().size(), 9u);
        EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 3);
        EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height,
                  std::floor(side + 40));
        auto lastRow = giftRow(2);
        ASSERT_TRUE(lastRow);
        // Nine gifts in rows of four leave one for the third row. Its spare tiles are hidden but
        // keep their frames, and an index past the fourth tile gives null.
        for (long slot = 0; slot < 4; ++slot) {
            auto tile = lastRow->getGiftViewItemWithIndex(slot);
            EXPECT_EQ(tile->isHidden(), slot > 0) << "slot " << slot;
            EXPECT_EQ(tile->frame(),
                      CGRectMake(10 + static_cast<double>(slot) * (side + 20), 0, side, side + 40));
        }
        EXPECT_FALSE(lastRow->getGiftViewItemWithIndex(4));
        EXPECT_EQ(tileOf(3)->titleLabel()->text(), "麦克风");
        EXPECT_EQ(panel->segmentedCtrl()->numberOfSegments(), 3u);
        EXPECT_EQ(panel->segmentedSelectItemBGView()->frame(), CGRectMake(0, 37, width / 3, 2));
        EXPECT_FALSE(panel->segmentedSelectItemBGView()->isHidden());
        closePanel();
    }
}

TEST_F(GiftPanelTest, eachTabLaysOutTheTableAndTheBottomBarAndLoadsItsList) {
    showWorkPanel();
    const double width = screenWidth();
    tapTab(2);
    settle([&] { return !panel->receiveGiftInfoList().empty(); }, 5);
    drain(0.6);
    EXPECT_TRUE(panel->bottomView()->isHidden());
    // With the bottom bar hidden the table takes over its 44 points; the next tab has to give them
    // back.
    EXPECT_EQ(panel->tableView()->frame(), CGRectMake(0, 40, width, width - 40));
    EXPECT_EQ(panel->segmentedSelectItemBGView()->frame().origin.x, 2 * width / 3);
    ASSERT_EQ(panel->receiveGiftInfoList().size(), 2u) << "the seeded cake and crown";
    EXPECT_EQ(seenWith("/usergift/wg-10002-5001.htm"), 1u);
    auto row = giftRow(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getGiftViewItemWithIndex(0)->msgTipView()->messageCountLabel()->text(), "2");
    // Two received gifts fill slots 0 and 1, so slot 2 is the first hidden one.
    EXPECT_TRUE(row->getGiftViewItemWithIndex(2)->isHidden());

    tapTab(1);
    settle([&] { return !panel->workFansRankingInfoList().empty(); }, 5);
    drain(0.3);
    EXPECT_FALSE(panel->bottomView()->isHidden());
    EXPECT_EQ(panel->tableView()->frame(), CGRectMake(0, 40, width, width - 84));
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 80);
    EXPECT_NE(seenWith("/rankingvipfans?userid=10001&wid=5001&indexstart=0&indexend=100"), 0u);
    ASSERT_TRUE(panel->headBackView());
    // The head view carries the logged-in user's own entry, second with 100 behind Dee's 300,
    // apart from the rows of the list.
    EXPECT_EQ(panel->headBackView()->views().place->text(), "第 2 名");
    EXPECT_EQ(panel->headBackView()->views().cost->titleLabel()->text(), "消费 100");
    auto fan = std::dynamic_pointer_cast<VLFansContributeTableViewCell>(
        panel->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(fan);
    EXPECT_EQ(fan->views().name->text(), "Dee");
    EXPECT_EQ(fan->views().place->text(), "第 1 名");
    EXPECT_EQ(fan->views().cost->titleLabel()->text(), "消费 300");

    tapTab(0);
    EXPECT_FALSE(panel->bottomView()->isHidden());
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(GiftPanelTest, aRoomPanelOffersOnlyTheGiftsTab) {
    showPanel(VLSendGiftTypeLiveRoom, kSinger, kRoom);
    EXPECT_EQ(panel->segmentedCtrl()->numberOfSegments(), 1u);
    EXPECT_EQ(panel->segmentedCtrl()->titleForSegmentAtIndex(0), "送礼物");
    EXPECT_TRUE(panel->segmentedSelectItemBGView()->isHidden());
    EXPECT_EQ(seenWith("/gift/list.htm?userin=2"), 1u);
    // The same gift costs 20 on a work panel, so 10 shows that the room's catalogue was used.
    EXPECT_EQ(tileOf(indexOfGift(7))->qcLabel()->titleLabel()->text(), "10") << "the room's own price";
}

TEST_F(GiftPanelTest, theOwnEntryOutsideTheHundredAndAFanTapReachTheHost) {
    showWorkPanel();
    // The reply mixes a numeric uid with text ones and has a percent-encoded name; the host must
    // get "10004" and "Dee Two". The own place of -1 stands for being outside the hundred.
    service().scriptNext(
        "api", "/nvl/mobile/rankingvipfans",
        ScriptedReply(200,
                      R"({"status":0,"msg":{"ph":[{"uid":10004,"USER_NAME":"Dee%20Two","pm":1,"cost":300},
                              {"uid":"10006","USER_NAME":"Fay","pm":2,"cost":20}],
                              "myph":{"uid":"10001","USER_NAME":"Lyra","ph":-1}}})"));
    tapTab(1);
    settle([&] { return panel->workFansRankingInfoList().size() == 2; }, 5);
    drain(0.3);
    ASSERT_TRUE(panel->headBackView());
    EXPECT_EQ(panel->headBackView()->views().place->text(), "百名开外");
    EXPECT_EQ(panel->headBackView()->views().cost->titleLabel()->text(), "百名开外");
    EXPECT_EQ(panel->headBackView()->views().name->text(), "Lyra");

    struct Case {
        long row;
        std::pair<std::string, std::string> told;
    };
    for (const Case& c : {Case{0, {"10004", "Dee Two"}}, Case{1, {"10006", "Fay"}}}) {
        tap(panel->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(c.row, 0)));
        ASSERT_FALSE(host->fans.empty());
        EXPECT_EQ(host->fans.back(), c.told);
    }
    EXPECT_EQ(host->fans.size(), 2u);

    // A ranking that fails clears the list and the own entry.
    service().scriptNext("api", "/nvl/mobile/rankingvipfans",
                         ScriptedReply(200, R"({"status":500,"msg":"x"})"));
    // Leaving the ranking tab and returning makes the panel ask again, and that request meets the
    // scripted failure.
    tapTab(0);
    tapTab(1);
    settle([&] { return panel->workFansRankingInfoList().empty(); }, 5);
    drain(0.3);
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 0);
    // A cleared own entry reads as place 0, unlike the -1 above, while its cost label shows the
    // same words in both cases.
    EXPECT_EQ(panel->headBackView()->views().place->text(), "第 0 名");
    EXPECT_EQ(panel->headBackView()->views().cost->titleLabel()->text(), "百名开外");
}

TEST_F(GiftPanelTest, theCountFieldAsksForThePickerAndTheTypingButtonForTheNumberPad) {
    showWorkPanel();
    auto bar = openGift(7);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(onKeyWindow(bar));
    EXPECT_TRUE(onKeyWindow(panel->modelessView()));
    EXPECT_TRUE(onKeyWindow(panel->pickerView()));
    EXPECT_EQ(bar->center(), CGPointMake(screenWidth() / 2, screenHeight() / 2));
    EXPECT_EQ(pickerTop(), screenHeight());
    EXPECT_EQ(bar->giftNameLabel()->text(), "麦克风");
    EXPECT_EQ(bar->giftPriceImgLabel()->titleLabel()->text(), "20");
    EXPECT_EQ(bar->hotLevelLabel()->text(), "人气：每个礼物为对方增加20点人气");
    EXPECT_EQ(bar->wealthLevelLabel()->text(), "财富：每个礼物为自己增加20财富");
    EXPECT_EQ(bar->giftTipsLabel()->text(), "每个礼物会为对方增加8金币+4贝壳");
    EXPECT_EQ(bar->sendGiftCountField()->text(), "1");

    tap(bar->sendGiftCountField());
    wait(0.4);
    EXPECT_FALSE(keyboardUp()) << "the picker gives the count";
    EXPECT_FALSE(bar->sendGiftCountField()->isFirstResponder());
    // The picker is 180 high and the bar's bottom edge rests on its top: on a 568 point screen
    // both are at 388.
    EXPECT_EQ(pickerTop(), screenHeight() - 180);
    EXPECT_EQ(bar->frame().origin.y + bar->frame().size.height, screenHeight() - 180);

    // A drag on the picker's wheel chooses another count.
    const CGRect picker = panel->pickerView()->frame();
    // An upward drag of 88 points turns the wheel to later rows. The checks on the chosen row also
    // keep the lookup in the data source within its ten expected entries.
    touch.pan(CGPointMake(picker.size.width / 2, picker.origin.y + 90),
              CGPointMake(picker.size.width / 2, picker.origin.y + 2));
    wait(1);
    const long picked = panel->pickerView()->selectedRowInComponent(0);
    ASSERT_GT(picked, 0);
    ASSERT_LT(picked, 10);
    EXPECT_EQ(bar->sendGiftCountField()->text(), panel->pickerDataSource()[static_cast<size_t>(picked)]);

    // A tap on the bar's background takes the picker away and centres the bar.
    touch.tap(CGPointMake(bar->frame().origin.x + 140, bar->frame().origin.y + 115));
    wait(0.5);
    EXPECT_EQ(pickerTop(), screenHeight());
    EXPECT_EQ(bar->center(), CGPointMake(screenWidth() / 2, screenHeight() / 2));

    tap(bar->inputNumBtn());
    wait(0.4);
    EXPECT_TRUE(bar->sendGiftCountField()->isFirstResponder());
    EXPECT_TRUE(keyboardUp());
    EXPECT_EQ(pickerTop(), screenHeight()) << "no picker while typing";
    EXPECT_EQ(bar->sendGiftCountField()->tag(), 0);
}

TEST_F(GiftPanelTest, theBarLiftsAboveTheKeyboardOnAPhoneOnly) {
    struct Case {
        platform::DeviceIdiom idiom;
        double expectedY; // NAN: where it was
    };
    // On the phone the 240 point bar ends two points above the keyboard: 352 - 2 - 240 = 110. On
    // the tablet it must not move.
    for (const Case& c : {Case{platform::DeviceIdiom::Phone, 110}, Case{platform::DeviceIdiom::Pad, NAN}}) {
        SCOPED_TRACE(c.idiom == platform::DeviceIdiom::Phone ? "phone" : "tablet");
        UIScreen::mainScreen().setProfile({{320, 568}, 2, c.idiom});
        panel.reset();
        showWorkPanel();
        auto bar = openGift(7);
        // Read before typing starts, while the bar is still centred, at (568 - 240) / 2 = 164.
        const double before = bar->frame().origin.y;
        tap(bar->inputNumBtn());
        wait(0.4);
        ASSERT_TRUE(keyboardUp());
        ASSERT_EQ(platform::KeyboardPresenter::shared().frame().origin.y, 352);
        // NAN compares unequal even to itself, so it needs isnan to select the earlier position.
        EXPECT_EQ(bar->frame().origin.y, std::isnan(c.expectedY) ? before : c.expectedY);
        EXPECT_EQ(bar->frame().size.height, 240);
        closeBar();
        closePanel();
    }
}

TEST_F(GiftPanelTest, aTapOutsideTheOpenBarOnlyClosesIt) {
    showWorkPanel();
    auto bar = openGift(7);
    // The last row's tile lies under the dimming layer now, beside the bar.
    touch.tap(*tileOf(8));
    wait(0.5);
    EXPECT_FALSE(panel->isGiftDetailViewShown());
    EXPECT_FALSE(bar->superview());
    EXPECT_FALSE(panel->modelessView()->superview());
    EXPECT_FALSE(panel->pickerView()->superview());
    // Opening another gift proves that the layer no longer catches taps and that the bar is filled
    // afresh.
    openGift(9);
    EXPECT_EQ(panel->giftDetailView()->giftNameLabel()->text(), "跑车");
    // Removing the panel's view does not by itself remove views on the window, so the panel has to
    // take the bar and the layer down when it goes.
    closePanel();
    EXPECT_FALSE(panel->isGiftDetailViewShown()) << "the bar goes with the panel";
    wait(0.5);
    EXPECT_FALSE(panel->modelessView()->superview());
}

TEST_F(GiftPanelTest, bothRechargeButtonsCloseTheBarAndOpenTheStoreRecharge) {
    showWorkPanel();
    openGift(7);
    tap(panel->giftDetailView()->gotoRechargeBtn());
    wait(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLRechargeViewController>(top()));
    // Left on the window, the bar and its layer would cover the pushed screen, which belongs to
    // the navigation beneath them.
    EXPECT_FALSE(panel->giftDetailView()->superview()) << "nothing of the panel over the recharge screen";
    EXPECT_FALSE(panel->modelessView()->superview());
    nav->popViewControllerAnimated(false);
    wait(0.3);
    // The panel is still on the host screen after the pop, so its own button can be tried without
    // opening a gift.
    tap(panel->rechargeButton());
    wait(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLRechargeViewController>(top()));
}

} // namespace
