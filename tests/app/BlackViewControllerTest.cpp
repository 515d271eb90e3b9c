/*
 * Drives the blocked-users screen against a scripted service and checks what it shows and what it
 * sends. Each test logs a user in, opens the screen, then acts through taps and the action sheet
 * of a row. Results are read from three sides that have to agree: the rows of the table, the
 * requests the service saw, and the blacklist table behind the service. The list and the removals
 * use the same service path, so a scripted reply goes to whichever request comes next.
 */
#include "SettingScreensFixture.h"

#include "app/Setting/VLBlackTableViewCell.h"
#include "app/Setting/VLBlackViewController.h"
#include "base/category/UIImage+Extended.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"

#include <string>
#include <vector>

using devservice::ScriptedReply;

namespace {

class BlackViewControllerTest : public SettingScreensFixture {
protected:
    // The loading page is one view shared through the alert singleton, so its mere existence
    // proves nothing; it counts only while its superview is the view of this very screen.
    bool loadingPageShown(const std::shared_ptr<VLBlackViewController>& screen) {
        auto page = VLAlertView::shareAlertView().lodingImageView();
        return page && page->superview() == screen->view();
    }
    // The list request goes out in here, so the login and a scripted list reply have to be in
    // place before the call. A timeout is recorded as a failure, but the screen is still returned.
    std::shared_ptr<VLBlackViewController> open() {
        auto screen = push(std::make_shared<VLBlackViewController>());
        // Answered or failed, the list takes the loading page away.
        EXPECT_TRUE(waitFor([&] { return !loadingPageShown(screen); }));
        wait(0.3);
        return screen;
    }
    // Each row is scrolled into view first, because a table hands out cells only for visible rows.
    // "<no cell>" keeps a missing cell apart from a cell whose name is blank, which a test below
    // expects.
    std::vector<std::string> shownNames(const std::shared_ptr<VLBlackViewController>& screen) {
        std::vector<std::string> names;
        for (long row = 0; row < screen->tableView()->numberOfRowsInSection(0); ++row) {
            screen->tableView()->scrollToRowAtIndexPath({0, row}, false);
            auto cell = std::dynamic_pointer_cast<VLBlackTableViewCell>(
                screen->tableView()->cellForRowAtIndexPath({0, row}));
            names.push_back(cell ? cell->titleLabel()->text() : "<no cell>");
        }
        return names;
    }
    // Reads the service's own table rather than the screen. Just the three listed ids are looked
    // up, and the result follows the order of that list, so comparisons need no sorting.
    std::vector<std::string> blockedAtTheStandIn(const std::string& uid) {
        std::vector<std::string> tids;
        for (const char* tid : {"10007", "10008", "3000000001"})
            if (stateValue("SELECT 1 FROM blacklist WHERE uid = '" + uid + "' AND tid = '" + tid + "'") ==
                "1")
                tids.push_back(tid);
        return tids;
    }
    // Taps the row and answers its sheet; waits for the removal's answer when one is sent.
    void answerRow(const std::shared_ptr<VLBlackViewController>& screen, long row, long button) {
        // Taken before the tap, so that only a new dismissal or alert ends the wait below. With
        // two dismissals and one alert so far, the wait ends when the sum reaches 4.
        size_t answered = hudCalls("dismiss") + VLAlertView::shownForTesting().size();
        tapRow(screen->tableView(), {0, row});
        auto sheet = screen->actionSheet();
        // Inside a helper this leaves only the helper; the calling test runs on.
        ASSERT_TRUE(sheet);
        // The tag ties the sheet to its row; the late-sheet check below changes it to point at a
        // row that is gone.
        EXPECT_EQ(sheet->tag(), row);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "移出黑名单");
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
        answerSheet(sheet, button);
        // The removal's answer ends in the HUD going away, or in the request layer's error.
        if (button == 0) {
            EXPECT_TRUE(waitFor(
                [&] { return hudCalls("dismiss") + VLAlertView::shownForTesting().size() > answered; }));
        }
        wait(0.3);
    }
};

TEST_F(BlackViewControllerTest, listsTheBlockedUsersWithDecodedNamesAndTheirAvatars) {
    logInAs(kLyra);
    // Held back so that the loading page is surely seen before the list.
    service().scriptNext("api", kMessagePath, ScriptedReply::late(1.0));
    // Pushed directly, because open() would return only after the loading page had gone.
    auto screen = push(std::make_shared<VLBlackViewController>());
    EXPECT_TRUE(loadingPageShown(screen)) << "the loading page covers the screen until the list arrives";
    EXPECT_TRUE(screen->tableView()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !screen->tableView()->isHidden(); }));
    EXPECT_FALSE(loadingPageShown(screen));
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"Mo Li", "青鸟", "Orion"}));

    // Each avatar comes from the stand-in's picture host in place of the placeholder.
    auto placeholder = imageFromCacheWithName("defaultImage");
    for (long row = 0; row < 3; ++row) {
        screen->tableView()->scrollToRowAtIndexPath({0, row}, false);
        auto cell = std::dynamic_pointer_cast<VLBlackTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        // Having an image is not enough, since the placeholder is one too; the wait ends when a
        // different image has replaced it.
        EXPECT_TRUE(waitFor([&] {
            return cell->avatarImageView()->image() && cell->avatarImageView()->image() != placeholder;
        })) << "row "
            << row;
        EXPECT_EQ(cell->frame().size.height, VLBlackViewController::kRowHeight);
    }
    // One request per picture, although shownNames() and the loop above both scrolled through the
    // rows: 10007 gives "/pic/u10007s.jpg", seen once.
    for (const char* tid : {"10007", "10008", "3000000001"})
        EXPECT_EQ(seenWith(std::string("/pic/u") + tid + "s.jpg"), 1u) << tid;
}

TEST_F(BlackViewControllerTest, aUserWithoutBlockedUsersGetsTheEmptyPage) {
    logInAs("10002");
    auto screen = open();
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_EQ(screen->errorView()->titleLabel()->text(), "您的黑名单列表为空");
    EXPECT_FALSE(loadingPageShown(screen));
}

TEST_F(BlackViewControllerTest, removalWaitsForTheServiceAndTheLastRemovalLeavesAnEmptyTable) {
    logInAs(kLyra);
    auto screen = open();

    // Cancel sends nothing; the id beyond 32 bits goes out whole and leaves the list.
    answerRow(screen, 2, 1);
    EXPECT_EQ(seenWith("act=cancelblack"), 0u);
    answerRow(screen, 2, 0);
    EXPECT_EQ(hudCalls("loading:删除中"), 1u);
    // 3000000001 is above 2147483647, the largest signed 32-bit number; squeezed into one it would
    // go out as -1294967295.
    EXPECT_EQ(received(kMessagePath, "tid"), "3000000001");
    EXPECT_EQ(blockedAtTheStandIn(kLyra), (std::vector<std::string>{"10007", "10008"}));
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"Mo Li", "青鸟"}));

    // An entry the service no longer holds answers 301: the row stays.
    stateRun("DELETE FROM blacklist WHERE uid = '10001' AND tid = '10008'");
    // Orion has left, so row 1 is the user 10008 whose entry was just deleted. Rows go only after
    // the service confirms, hence both names remain.
    answerRow(screen, 1, 0);
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"Mo Li", "青鸟"}));

    // A sheet answered again after its row went does nothing.
    answerRow(screen, 0, 0);
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"青鸟"}));
    // One row is left, at index 0. Its sheet is cancelled, given tag 1, which is past the end, and
    // then answered with the removal button straight through the delegate call.
    tapRow(screen->tableView(), {0, 0});
    auto late = screen->actionSheet();
    answerSheet(late, 1);
    late->setTag(1);
    size_t sent = seenWith("act=cancelblack");
    screen->clickedButtonAtIndex(*late, 0);
    // A request that must not come cannot be waited for, so a fixed pause gives it time to show up
    // before the counts are compared.
    wait(0.3);
    EXPECT_EQ(seenWith("act=cancelblack"), sent);

    // Puts back the entry deleted above; without it the service would answer 301 again and the
    // last row would stay.
    stateRun("INSERT INTO blacklist VALUES ('10001', '10008')");
    answerRow(screen, 0, 0);
    EXPECT_TRUE(blockedAtTheStandIn(kLyra).empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen->tableView()->isHidden()) << "an emptied list stays a table";
    EXPECT_TRUE(screen->errorView()->isHidden());
}

TEST_F(BlackViewControllerTest, twoRemovalsInFlightEachTakeTheirOwnUser) {
    logInAs(kLyra);
    // Has to finish before the held reply is scripted, or the list request would use that reply up
    // instead of the first removal.
    auto screen = open();

    // The first removal's answer is held back, so the second answers first and
    // moves the rows up under it.
    service().scriptNext("api", kMessagePath, ScriptedReply::late(1.0));
    // Row 1 is 10008 and its answer is held; row 0 is 10007 and answers at once. By the time the
    // late answer arrives, row 1 is Orion, so a removal that went by the remembered row would drop
    // the wrong user.
    tapRow(screen->tableView(), {0, 1});
    answerSheet(screen->actionSheet(), 0);
    tapRow(screen->tableView(), {0, 0});
    answerSheet(screen->actionSheet(), 0);
    ASSERT_TRUE(waitFor([&] { return blockedAtTheStandIn(kLyra).size() == 1; }));
    // The service's table can change before the screen hears of it, so both answers are awaited as
    // well before the rows are read.
    ASSERT_TRUE(waitFor([&] { return hudCalls("dismiss") >= 2; }));
    wait(0.3);
    EXPECT_EQ(blockedAtTheStandIn(kLyra), (std::vector<std::string>{"3000000001"}));
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"Orion"}));
}

TEST_F(BlackViewControllerTest, failedOrMalformedListsNeverCrashTheScreen) {
    logInAs(kLyra);
    service().scriptNext("api", kMessagePath, ScriptedReply(500, "oops", "text/plain"));
    auto failed = open();
    EXPECT_FALSE(loadingPageShown(failed));
    // A failed request shows neither the table nor the empty page, so a failure is not mistaken
    // for an empty blacklist.
    EXPECT_TRUE(failed->tableView()->isHidden());
    EXPECT_TRUE(failed->errorView()->isHidden());
    nav->popToRootViewControllerAnimated(false);
    wait(0.3);

    service().scriptNext("api", kMessagePath, ScriptedReply(200, R"({"status":0,"list":"Mo Li"})"));
    auto textList = open();
    EXPECT_FALSE(textList->errorView()->isHidden()) << "a list that is no array is an empty list";
    nav->popToRootViewControllerAnimated(false);
    wait(0.3);

    // Four entries: a number, a string, an object with a broken escape and a numeric picture, and
    // an object whose name decodes to FF FE, bytes that never occur in UTF-8.
    service().scriptNext(
        "api", kMessagePath,
        ScriptedReply(200, R"({"status":0,"list":[7,"x",{"uid":"abc","name":"%E4%B8%AD%ZZ","pic":5},)"
                           R"({"uid":"12","name":"%FF%FE","pic":"%ZZ"}]})"));
    auto odd = open();
    // Bad entries keep their rows, with blank names. "%E4%B8%AD%ZZ" starts with a valid character,
    // yet the whole name is dropped, not just its broken tail.
    EXPECT_EQ(shownNames(odd), (std::vector<std::string>{"", "", "", ""}));
    // A uid that is no number goes out as 0.
    answerRow(odd, 2, 0);
    EXPECT_EQ(received(kMessagePath, "tid"), "0");
}

} // namespace
