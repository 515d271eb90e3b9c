/*
 * Drives the announcement list and its detail screen through the chat fixture, and checks the
 * parsing of AnnounceInfo by itself. openList pushes the list and waits until it shows rows or the
 * empty view; openRow taps a row and returns the detail screen that is then on top of the
 * navigation stack. Tests that open several screens in a row pop each one and let the interface
 * settle first, because the next step works with whatever is on top.
 */
#include "ChatScreenFixture.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/messages/AnnounceDetailViewController.h"
#include "ui/messages/AnnounceInfo.h"
#include "ui/messages/AnnounceTableViewCell.h"
#include "ui/messages/AnnounceViewController.h"

namespace {

class AnnounceScreenTest : public ChatScreenFixture {
protected:
    std::shared_ptr<AnnounceViewController> openList() {
        // The cast gives null if the factory returns some other screen, so callers have to assert
        // the result before they use it.
        auto screen = std::dynamic_pointer_cast<AnnounceViewController>(
            VLNeighbours::shared().makeAnnounceViewController());
        EXPECT_TRUE(screen) << "the side menu's entry opens the real list";
        if (!screen)
            return nullptr;
        nav->pushViewController(screen, false);
        // The error view ends the wait as well, because a reply without usable rows would
        // otherwise run into the time limit.
        until([&] { return !screen->announceArray().empty() || !screen->errorView()->isHidden(); });
        settle();
        return screen;
    }
    std::string rowTitle(const std::shared_ptr<AnnounceViewController>& screen, long row) {
        frame();
        auto cell = std::dynamic_pointer_cast<AnnounceTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, row}));
        return cell ? cell->lbTitle()->text() : "<none>";
    }
    // Returns null when the tap leaves anything other than a detail screen on top.
    std::shared_ptr<AnnounceDetailViewController>
    openRow(const std::shared_ptr<AnnounceViewController>& screen, long row) {
        frame();
        tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, row}));
        return std::dynamic_pointer_cast<AnnounceDetailViewController>(top());
    }
};

TEST_F(AnnounceScreenTest, rowsKeepTheRepliesOrderAndEachOpensItsOwnDetail) {
    // The sort values 3, 1, 2 disagree with the reply's order, so sorting by them in either
    // direction would move rows and fail the title checks.
    scriptApi("/AfficheList", 200,
              R"({"status":0,"msg":[
                  {"id":1,"sort":3,"tital":"%E7%AC%AC%E4%B8%80","content":"a+b%2Bc"},
                  {"id":2,"sort":1,"tital":"Second","content":"line one\nline two"},
                  {"id":3,"sort":2,"tital":null,"content":null}]})");
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->announceArray().size(), 3u);
    EXPECT_TRUE(list->errorView()->isHidden());
    EXPECT_EQ(rowTitle(list, 0), "第一");
    EXPECT_EQ(rowTitle(list, 1), "Second");
    // A null title leaves the row blank, while the detail screen of the same row falls back to a
    // title of its own.
    EXPECT_EQ(rowTitle(list, 2), "");

    struct Case {
        long row;
        const char* title;
        const char* body; // nullptr: the no-content view
    };
    // In "a+b%2Bc" the plus becomes a space and %2B becomes a plus, giving "a b+c". The detail
    // screen also doubles each line break, so the body differs from the stored content.
    for (const Case& c :
         {Case{0, "第一", "a b+c"}, Case{1, "Second", "line one\n\nline two"}, Case{2, "公告", nullptr}}) {
        auto detail = openRow(list, c.row);
        ASSERT_TRUE(detail) << c.row;
        EXPECT_EQ(detail->info(), list->announceArray()[static_cast<size_t>(c.row)]);
        EXPECT_EQ(detail->navItem()->title(), c.title);
        if (c.body) {
            EXPECT_EQ(detail->textView()->text(), c.body);
            EXPECT_TRUE(detail->errorView()->isHidden());
        } else {
            EXPECT_FALSE(detail->errorView()->isHidden());
            EXPECT_EQ(detail->errorView()->titleLabel()->text(), AnnounceDetailViewController::kNoContent);
        }
        // Back to the list, so that the next row is tapped there and not beneath an open detail
        // screen.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AnnounceScreenTest, anEmptyListAndAFailureShowTheEmptyView) {
    // An empty array, a failure status inside an HTTP 200 reply, and an array without a single
    // object in it. The elements 1, "x" and null make no rows, so all three end in the same view.
    for (const char* body : {R"({"status":0,"msg":[]})", R"({"status":500,"msg":"down"})",
                             R"({"status":0,"msg":[1,"x",null]})"}) {
        scriptApi("/AfficheList", 200, body);
        auto list = openList();
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->errorView()->isHidden()) << body;
        EXPECT_EQ(list->errorView()->titleLabel()->text(), AnnounceViewController::kEmptyTitle);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AnnounceScreenTest, theSeparatorsReachBothEdges) {
    auto list = openList();
    ASSERT_TRUE(list);
    // No reply is scripted in this test, so the rows come from what the fixture's service answers
    // by default.
    ASSERT_GE(list->announceArray().size(), 2u);
    auto image = frame();
    auto cell = list->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0});
    ASSERT_TRUE(cell);
    // A null target converts to window coordinates, which match the rendered image once they are
    // multiplied by its scale.
    const CGRect inWindow = cell->convertRectToView(cell->bounds(), nullptr);
    // Going up a quarter point from the row's bottom lands inside its last pixel line: at scale 2
    // a bottom of 100 gives 99.75 * 2 = 199.5, cut to 199.
    const double scale = image->scale();
    // The row's last pixel line is darker than white at both edges.
    const int y = static_cast<int>((CGRectGetMaxY(inWindow) - 0.25) * scale);
    // Both columns lie one pixel in from the image's edge. White adds up to 3 * 255 = 765, so a
    // sum below 750 means that a line is drawn there.
    for (int x : {1, image->pixelWidth() - 2}) {
        const auto p = image->pixelAt(x, y);
        EXPECT_LT(p.r + p.g + p.b, 3 * 250) << "x " << x;
    }
}

TEST(AnnounceInfo, readsItsKeysAndDefaultsWrongKinds) {
    // The id comes as text and the sort as a number, and both must be read as numbers.
    auto info = AnnounceInfo::parseWithAnnounceDictionary({{"id", "12"},
                                                           {"sort", 4},
                                                           {"tital", "A%2BB+C"},
                                                           {"content", "%E4%BD%A0"},
                                                           {"u_time", 1.5},
                                                           {"zd", true}});
    EXPECT_EQ(info->id, 12);
    EXPECT_EQ(info->sort, 4);
    // %2B turns into a plus and the bare plus into a space, so a decoded plus is not decoded a
    // second time.
    EXPECT_EQ(info->title, "A+B C");
    EXPECT_EQ(info->content, "你");
    EXPECT_EQ(info->updateTime, 1.5);
    // The dictionary has no creation time, and a missing time reads as 0.
    EXPECT_EQ(info->createTime, 0);
    // {1} builds a JSON array, a kind that gives no id, so the id falls back to 0.
    auto broken = AnnounceInfo::parseWithAnnounceDictionary({{"tital", "%E4%"}, {"content", 7}, {"id", {1}}});
    EXPECT_EQ(broken->title, "%E4%") << "an escape that does not decode is kept as it came";
    EXPECT_EQ(broken->id, 0);
    // An array in place of a dictionary still yields an info object, only with its title unset.
    EXPECT_FALSE(AnnounceInfo::parseWithAnnounceDictionary(nlohmann::json::array())->title);
}

} // namespace
