/*
 * Drives a person's home page against a development service that answers with its own data or with
 * scripted replies. The tests open a page for a user and a segment, wait for the list, then
 * compare rows, footer and empty texts with the requests the service recorded. Together they pin
 * down when a list is fetched, fetched again or left alone, and how the page bears failed, empty
 * or malformed answers. Others cover row heights, scroll effects and the blurred avatar behind the
 * header.
 */
#include "HomePageFixture.h"

#include "app/neighbours/IOpusTableViewCell.h"
#include "app/neighbours/VLPlaceholderGiftTableScreen.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

#include <cmath>

namespace {

class PersonHomePageTest : public HomePageFixture {};

// Mia's 45 fans arrive as 20, 20 and 5. A full page of 20 suggests there may be more and keeps the
// footer, while the 5 show that the list has ended.
TEST_F(PersonHomePageTest, fullPagesKeepTheFooterAndPullingLoadsTheNextPageTwoSecondsLater) {
    auto page = open(kMia, "Mia", Page::kFans);
    EXPECT_EQ(rows(page), 20);
    EXPECT_TRUE(footerPlaced(page));
    EXPECT_EQ(count("/getfans"), 1u);

    pullUp(page);
    EXPECT_TRUE(page->isReloading());
    // pullUp lets 0.1 s pass after the release that starts the two seconds:
    // this looks 1.9 s after it, clear of the moment the page is asked for.
    touch.wait(1.8);
    EXPECT_EQ(count("/getfans"), 1u) << "the next page waits two seconds";
    // Brings the time since the release to about 2.2 seconds, just past the delay.
    touch.wait(0.3);
    ASSERT_TRUE(waitForList(page));
    ASSERT_EQ(count("/getfans"), 2u);
    // The ampersand and page size after the number make sure that this is page 2 and not, say, 20.
    EXPECT_NE(requestsTo("/getfans").back().target.find("page=2&pagesize=20"), std::string::npos);
    EXPECT_EQ(rows(page), 40);
    EXPECT_TRUE(footerPlaced(page));

    pullUp(page);
    touch.wait(2.1);
    ASSERT_TRUE(waitForList(page));
    EXPECT_EQ(rows(page), 45);
    EXPECT_FALSE(footerPlaced(page)) << "a short page ends the list";
    // The value is the page to ask for next: it starts at 1 and moves on with each of the three
    // loads.
    EXPECT_EQ(page->currentPage(Page::kFans), 4);
}

// Here the follows number exactly 20, so the first page looks full and the end shows only when
// page 2 comes back empty. The rows already loaded must survive that answer.
TEST_F(PersonHomePageTest, anEmptyNextPageRemovesTheFooterAndKeepsTheRows) {
    auto page = open(kMia, "Mia", Page::kFollows);
    ASSERT_EQ(rows(page), 20);
    ASSERT_TRUE(footerPlaced(page));
    pullUp(page);
    touch.wait(2.1);
    // The request is awaited before the list, so that the list is not taken as settled while the
    // second page is still to be asked for.
    ASSERT_TRUE(until([&] { return count("/getatts") == 2; }));
    ASSERT_TRUE(waitForList(page));
    EXPECT_EQ(rows(page), 20);
    EXPECT_FALSE(footerPlaced(page));
    EXPECT_TRUE(page->noMore(Page::kFollows));
}

// Works come in pages of 10, not 20 as fans and follows do, so 10 rows are a full page and 9 a
// short one.
TEST_F(PersonHomePageTest, worksPageOfTenKeepsTheFooterAndNineRemovesIt) {
    auto mia = open(kMia, "Mia");
    EXPECT_EQ(mia->segmentedControl()->selectedSegmentIndex(), Page::kWorks);
    EXPECT_EQ(rows(mia), 10);
    EXPECT_TRUE(footerPlaced(mia));
    EXPECT_EQ(requestsTo("/workOperate").back().target.find("sid="), std::string::npos)
        << "another user's works are listed without the session";

    auto nat = open(kNat, "Nat");
    EXPECT_EQ(rows(nat), 9);
    EXPECT_FALSE(footerPlaced(nat));
}

TEST_F(PersonHomePageTest, aFailedFirstLoadShowsFailureAndTheNextSelectionAsksTheSamePage) {
    // The scripted reply serves a single request; the second one gets the service's ordinary list,
    // which is why 20 rows appear at the end.
    scriptApi("/getfans", 200, R"({"status":500,"msg":"busy"})");
    auto page = open(kMia, "Mia", Page::kFans);
    EXPECT_EQ(emptyTitle(page), Page::kLoadFailed);
    EXPECT_EQ(page->loadingStatus(Page::kFans), Page::kFailed);

    // Leaving the segment and coming back is what starts the retry. A failed load must not move
    // the page number on, or the first 20 fans would be skipped.
    selectSegment(page, Page::kFollows);
    selectSegment(page, Page::kFans);
    ASSERT_EQ(count("/getfans"), 2u);
    EXPECT_NE(requestsTo("/getfans").back().target.find("page=1&"), std::string::npos);
    EXPECT_EQ(rows(page), 20);
}

TEST_F(PersonHomePageTest, emptyDataAndAMissingUserShowTheirEmptyRows) {
    // Status 1003 counts as an answer without data, not as a failure, so the empty row carries a
    // different text than after an error.
    scriptApi("/getatts", 200, R"({"status":1003})");
    auto oli = open(kOli, "Oli", Page::kFollows);
    EXPECT_EQ(emptyTitle(oli), Page::kEmptyData);
    EXPECT_FALSE(oli->tableView()->allowsSelection());

    // With no user id there is nobody to load a list for, and both segments show the failure text
    // instead of waiting.
    auto nobody = open("", "", Page::kFans);
    EXPECT_EQ(emptyTitle(nobody), Page::kLoadFailed);
    selectSegment(nobody, Page::kFollows);
    EXPECT_EQ(emptyTitle(nobody), Page::kLoadFailed);
}

// Each count covers the whole visit: fans are selected twice and works are shown twice, yet each
// is asked for once, and so is the owner's record.
TEST_F(PersonHomePageTest, loadedListsAreNotAskedAgainButAchievementsAreAskedEveryTime) {
    auto page = open(kMia, "Mia");
    selectSegment(page, Page::kFans);
    selectSegment(page, Page::kWorks);
    selectSegment(page, Page::kFans);
    EXPECT_EQ(count("/getfans"), 1u);
    EXPECT_EQ(count("/workOperate"), 1u);
    EXPECT_EQ(count("/userindexinfo"), 1u);

    selectSegment(page, Page::kAchievements);
    selectSegment(page, Page::kGifts);
    selectSegment(page, Page::kAchievements);
    // The ranking's address contains the user id. The second request may still be on its way when
    // the segment is shown, hence the wait.
    EXPECT_TRUE(until([&] { return count("/totalranking/" + std::string(kMia) + ".htm") == 2; }));
    EXPECT_FALSE(page->tableView()->allowsSelection()) << "achievement rows cannot be selected";
}

TEST_F(PersonHomePageTest, openingOnGiftsLoadsOnlyTheOwnerAndTheFollowState) {
    // Someone other than the owner is logged in, so there is a follow state to ask for.
    logIn(kLyra, "Lyra");
    auto page = open(kMia, "Mia", Page::kGifts);
    // The view is already loaded here, so this call must leave the selection where it is.
    page->setSegmentedControlClickIndex(Page::kFans);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), Page::kGifts)
        << "the segment is chosen only before the view loads";
    EXPECT_TRUE(until([&] { return count("/payattisexits") == 1; }));
    EXPECT_EQ(count("/userindexinfo"), 1u);
    // Counts cannot be negative, so a sum of 0 means that none of the three lists was asked for.
    EXPECT_EQ(count("/getfans") + count("/getatts") + count("/workOperate"), 0u);
    auto gifts = std::dynamic_pointer_cast<VLPlaceholderGiftTableScreen>(page->giftViewCtrl());
    ASSERT_TRUE(gifts);
    EXPECT_EQ(gifts->curUserID(), kMia);
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The row keeps the proportion 538 to 320 at the screen's width, cut to whole points: 320
    // gives 538, and 375 gives 630.47, cut to 630.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), NSIndexPath{1, 0}),
              std::floor(width * 538 / 320));
    frame();
    EXPECT_FALSE(page->tableView()->allowsSelection()) << "the gifts row cannot be selected";
}

TEST_F(PersonHomePageTest, aFanRowOpensItsUsersPageAndBackSkipsTheOneItWasOpenedFrom) {
    auto page = open(kMia, "Mia", Page::kFans);
    const auto fan = (*page->hpDataMgr()->getFansInfoList())[0];
    ASSERT_NE(fan->tid, 0);
    // A frame is drawn first so that the table has laid out the row whose cell is asked for and
    // tapped.
    frame();
    auto cell = page->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0});
    ASSERT_TRUE(cell);
    tap(*cell);
    auto opened = std::dynamic_pointer_cast<Page>(top());
    ASSERT_TRUE(opened);
    // The page on top has the same type as the one it came from, so only comparing the objects
    // shows that a new one was opened.
    ASSERT_NE(opened, page);
    EXPECT_EQ(opened->curUID(), std::to_string(fan->tid));
    EXPECT_EQ(opened->curNickName(), fan->nickName.value_or(""));
    // The two are the root and the new page, so going back once lands on the root.
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "the earlier home page left the stack";
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(top(), root);
}

// Below ten thousand the number is written out. From there it is given in 万: 12345 is 1.2345 万 and
// keeps one decimal, while 123456 is 12.3456 万 and keeps none.
TEST_F(PersonHomePageTest, segmentTitlesCountInTenThousands) {
    struct Case {
        int64_t fans;
        const char* title;
    };
    for (const Case& c : {Case{12345, "粉丝 1.2万"}, Case{123456, "粉丝 12万"}, Case{9999, "粉丝 9999"}}) {
        scriptApi("/userindexinfo", 200,
                  nlohmann::json{{"status", 0}, {"msg", {{"id", 30001}, {"fanscot", c.fans}}}}.dump());
        auto page = open(kMia, "Mia", Page::kGifts);
        auto title = page->segmentedControl()->labelArr()[0]->attributedText();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->string(), c.title);
        // The page is closed after each case so that the next one opens afresh and reads its own
        // scripted record.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// Heights are compared with one another rather than with fixed numbers, so the test does not
// depend on the exact font metrics.
TEST_F(PersonHomePageTest, workRowsGrowWithTheirIntroductionAndAreTallerOnTheOwnPage) {
    const nlohmann::json shortIntro = {{"id", 1}, {"intro", "a"}};
    const nlohmann::json longIntro = {{"id", 2}, {"intro", std::string(300, 'x')}};
    const nlohmann::json empty = {{"id", 3}, {"intro", ""}};
    const nlohmann::json lazy = {{"intro", "作者太懒，什么都没有留下"}};
    auto other = open(kNat, "Nat");
    const double otherShort = other->opusRowHeight(shortIntro);
    EXPECT_GT(other->opusRowHeight(longIntro), otherShort + 20);
    // An empty introduction is measured as the sentence that stands in for it, so both give the
    // same height.
    EXPECT_EQ(other->opusRowHeight(empty), other->opusRowHeight(lazy));
    // A height equal to its own floor is a whole number of points.
    EXPECT_EQ(other->opusRowHeight(empty), std::floor(other->opusRowHeight(empty)));
    // The page is asked directly instead of the table, so the row need not be on the screen.
    auto cell = other->cellForRowAtIndexPath(*other->tableView(), NSIndexPath{1, 0});
    auto opus = std::dynamic_pointer_cast<IOpusTableViewCell>(cell);
    ASSERT_TRUE(opus);
    EXPECT_TRUE(opus->deleteButton()->isHidden());
    // The tag carries the row as 451 plus its number: row 0 has 451 here, and row 3 has 454 on the
    // own page.
    EXPECT_EQ(opus->deleteButton()->tag(), 451);

    // The log-in comes before the page is opened, since a page counts as one's own when its user
    // is the one logged in.
    logIn(kNat, "Nat");
    auto own = open(kNat, "Nat");
    ASSERT_TRUE(own->isMineHomePage());
    EXPECT_EQ(own->opusRowHeight(shortIntro) - otherShort, 20);
    cell = own->cellForRowAtIndexPath(*own->tableView(), NSIndexPath{1, 3});
    opus = std::dynamic_pointer_cast<IOpusTableViewCell>(cell);
    ASSERT_TRUE(opus);
    EXPECT_FALSE(opus->deleteButton()->isHidden());
    EXPECT_EQ(opus->deleteButton()->tag(), 454);
    EXPECT_NE(requestsTo("/workOperate").back().target.find("sid="), std::string::npos)
        << "the own works are listed with the session";
}

// Scroll effects, as a table of offsets.
TEST_F(PersonHomePageTest, scrollingHidesTheStatusBarDarkensTheBarAndZoomsThePullDown) {
    auto page = open(kOli, "Oli", Page::kGifts);
    auto table = page->tableView();
    auto& app = UIApplication::sharedApplication();
    // A control without a background colour counts as fully transparent.
    auto barAlpha = [&] {
        return page->segmentedControl()->backgroundColor().value_or(UIColor::clearColor()).alpha();
    };

    // The limit itself still shows the status bar; one point further hides it.
    table->setContentOffset(CGPointMake(0, 160), false);
    EXPECT_FALSE(app.isStatusBarHidden());
    table->setContentOffset(CGPointMake(0, 161), false);
    EXPECT_TRUE(app.isStatusBarHidden());

    table->setContentOffset(CGPointMake(0, 200), false);
    EXPECT_NEAR(barAlpha(), 114 / 255.0, 1e-6) << "(20 / 80 + 0.2) x 255 cut to an integer";
    // Past 220 the darkness stays at its upper end, 0.7 x 255 = 178.5 cut to 178; carrying the
    // slope on to 221 would give 181. Below 180 it rests at 0.2 x 255 = 51. The waits let a change
    // at either end finish.
    table->setContentOffset(CGPointMake(0, 221), false);
    touch.wait(0.6);
    EXPECT_NEAR(barAlpha(), 178 / 255.0, 1e-6);
    table->setContentOffset(CGPointMake(0, 179), false);
    touch.wait(0.6);
    EXPECT_NEAR(barAlpha(), 51 / 255.0, 1e-6);

    const double height = UIScreen::mainScreen().bounds().size.height;
    // At -20 the scale is exactly 1, and each further point pulled adds one part of the screen
    // height: -120 gives 1 + 100 / height.
    for (double y : {-20.0, -120.0}) {
        table->setContentOffset(CGPointMake(0, y), false);
        EXPECT_NEAR(page->headerZoomScale(), 1 - (y + 20) / height, 1e-9) << y;
    }
    auto background = page->headerBackgroundView();
    const CGRect zoomed = background->frame();
    // The bottom edge expected is 220 plus the 120 points pulled down, whatever the zoom adds
    // above it.
    EXPECT_NEAR(CGRectGetMaxY(zoomed), 220 + 120, 1e-6) << "zoomed about its bottom centre";
    EXPECT_NEAR(CGRectGetMidX(zoomed), UIScreen::mainScreen().bounds().size.width / 2, 1e-6);
    table->setContentOffset(CGPointMake(0, 0), false);
}

TEST_F(PersonHomePageTest, theAvatarIsBlurredOnceIntoTheBackgroundAndEndsTheZoom) {
    const std::string pic = service().baseUrl("image") + "/pic/u10002s.jpg";
    scriptApi("/userindexinfo", 200,
              nlohmann::json{{"status", 0}, {"msg", {{"id", 30001}, {"pic", pic}}}}.dump());
    auto page = open(kMia, "Mia", Page::kGifts);
    ASSERT_TRUE(until([&] { return page->blurredBackgroundView() != nullptr; }));
    EXPECT_EQ(page->blurRenderCount(), 1);
    // Still early in its fade: the first frames may already have passed on a busy machine.
    EXPECT_LT(page->blurredBackgroundView()->layer()->presentationLayer()->opacity(), 0.5);
    // Taken while the blurred view is still fading in, as the picture to compare the finished one
    // with.
    const auto before = frame();
    // Just over a second lets the fade end, after which the default background must be gone.
    touch.wait(1.05);
    const auto after = frame();
    EXPECT_FALSE(page->headerBackgroundView()) << "the default background is dropped";
    EXPECT_NEAR(page->blurredBackgroundView()->alpha(), 1, 1e-9);
    // The header's middle now shows the blurred picture, not the default background.
    const auto a = before->pixelAt(20, 200), b = after->pixelAt(20, 200);
    EXPECT_TRUE(a.r != b.r || a.g != b.g || a.b != b.b);

    // The same pull would zoom the default background to 1 + 100 / height; with the blurred
    // picture in place the scale stays 1.
    page->tableView()->setContentOffset(CGPointMake(0, -120), false);
    EXPECT_EQ(page->headerZoomScale(), 1);
    // The blurred result serves as a second, different picture. Its first delivery raises the
    // count from 1 to 2 and its repetition leaves it there.
    const auto another = page->blurredBackgroundView()->image();
    page->personHPHeaderView(*page->hpHeaderView(), another);
    page->personHPHeaderView(*page->hpHeaderView(), another);
    EXPECT_EQ(page->blurRenderCount(), 2) << "one picture is blurred once";
}

TEST_F(PersonHomePageTest, ownerRecordsAndListsOfWrongKindsGiveDefaults) {
    scriptApi("/userindexinfo", 200, R"({"status":0,"msg":{"id":"x","fanscot":[1],"nickname":7}})");
    // Of the four entries only the last is an object, so one row remains, and its tid falls back
    // to 0 because a text is no number.
    scriptApi("/getfans", 200, R"({"status":0,"msg":[1,"a",null,{"tid":"q","USER_NAME":5}]})");
    auto page = open(kMia, "Mia", Page::kFans, false);
    EXPECT_EQ(rows(page), 1);
    EXPECT_EQ((*page->hpDataMgr()->getFansInfoList())[0]->tid, 0);
    // An object where the array of works should be is treated as an empty list, not as a failed
    // load.
    scriptApi("/workOperate", 200, R"({"status":0,"list":{"a":1}})");
    selectSegment(page, Page::kWorks);
    EXPECT_EQ(emptyTitle(page), Page::kEmptyData);
    // Here wealth is a bare number and the value of point is an array, so neither gives a usable
    // amount and richValue stays 0.
    service().scriptNext(
        "pay", "/beltopay/ranking/totalranking/30001.htm",
        devservice::ScriptedReply(200, R"({"status":0,"msg":{"wealth":3,"point":{"value":[9]}}})"));
    selectSegment(page, Page::kAchievements);
    settle(0.5);
    EXPECT_EQ(page->hpDataMgr()->getUserInfo()->richValue, 0);
}

// A web page where the owner's record should be (a portal in the way): the
// person is told, the header keeps the name the page was opened with and
// the record stays as it was; the next selection asks again and fills both.
TEST_F(PersonHomePageTest, anOwnerRecordThatIsNoJsonIsToldAndOverwritesNothing) {
    service().scriptNext("api", "/nvl/mobile/userindexinfo",
                         devservice::ScriptedReply(200, "<html><body>portal</body></html>", "text/html"));
    // Alerts shown earlier may still be in the list, so the test waits for it to grow rather than
    // to be non-empty.
    const size_t shownBefore = VLAlertView::shownForTesting().size();
    auto page = open(kMia, "Mia", Page::kFans, false);
    ASSERT_TRUE(until([&] { return VLAlertView::shownForTesting().size() > shownBefore; }));
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "数据获取失败");
    EXPECT_EQ(page->hpDataMgr()->getUserInfo()->uid, 0) << "the empty record of the opening stays";
    EXPECT_EQ(page->curNickName(), "Mia");

    // Choosing another segment is enough to ask for the owner again, because no record has been
    // obtained so far.
    selectSegment(page, Page::kFollows);
    ASSERT_TRUE(until([&] { return page->hpDataMgr()->getUserInfo()->uid == 30001; }));
    EXPECT_EQ(page->hpDataMgr()->getUserInfo()->nickName.value_or(""), "Mia");
    // One request got the web page and one the record; no further retry may happen in between.
    EXPECT_EQ(count("/userindexinfo"), 2u);
}

} // namespace
