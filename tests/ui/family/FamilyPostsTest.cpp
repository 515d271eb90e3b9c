#include "FamilyRowsFixture.h"

#include "app/neighbours/IVLChatInputView.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/family/VLFamilyPostTexts.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"

namespace {

// The posts of the family home and the comments of one post, against the
// stand-in's family 1: leader 20001, deputy 20002, members 10001 and 20003;
// post 1 by 10001 with one comment by 20002, post 2 by 20001.
class FamilyPostsTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }
    // The base fixture is set up first. The message neighbours are installed before a screen
    // opens, as send() needs the comment screen's input bar to be a VLChatInputView.
    void SetUp() override {
        FamilyRowsFixture::SetUp();
        MessagesNeighbours::install();
    }

    // Builds the home through VLNeighbours and returns it once the family record is there and the
    // post list is no longer loading. A timeout is reported but does not stop the test.
    std::shared_ptr<VLFamilyHomeViewController> openHome() {
        auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
            VLNeighbours::shared().makeFamilyHomeViewController(kStarRiver));
        nav->pushViewController(home, false);
        EXPECT_TRUE(until([&] { return home->familyInfo() && postsSettled(*home); }));
        settle();
        return home;
    }
    // Any status but Loading counts, so a failed load is settled too. It says nothing about
    // whether a new load has begun; tests that care also count requests.
    static bool postsSettled(VLFamilyHomeViewController& home) {
        return home.posts().status != VLFamilyHomeViewController::Loading;
    }
    // Counts the requests that fetch the list. Deletions use the same path, so the path alone is
    // not enough and the act in the query is checked.
    size_t listLoads() {
        size_t n = 0;
        for (const auto& request : requestsTo("/FamilyActEvent"))
            n += request.query().find("act=family") != std::string::npos;
        return n;
    }
    // Finds a post by its id, or gives -1 if it is not in the list. A row number is valid only
    // until the next reload, so tests look it up again after one.
    long postIndex(VLFamilyHomeViewController& home, int64_t did) {
        const auto& items = home.posts().items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->did == did)
                return static_cast<long>(i);
        return -1;
    }
    // Picks an entry of the filter sheet, counted from its first ordinary button. The ASSERTs
    // leave this helper only, so the calling test goes on after a failure.
    void chooseFilter(VLFamilyHomeViewController& home, long filter) {
        tap(*home.seg()->labelArr()[2]);
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet) << "the filter sheet";
        EXPECT_EQ(sheet->title(), "动态筛选");
        answerSheet(sheet->firstOtherButtonIndex() + filter);
        ASSERT_TRUE(until([&] { return postsSettled(home); }));
        settle();
    }

    std::shared_ptr<VLFamilyHomeDynamicCommentViewController> openComments(const std::string& did) {
        // Counted before the push, since an earlier screen in the same test may already have sent
        // such requests.
        const size_t before = requestsTo("/FmPostComment").size();
        auto screen = std::make_shared<VLFamilyHomeDynamicCommentViewController>(did);
        nav->pushViewController(screen, false);
        EXPECT_TRUE(
            until([&] { return screen->dynamicInfo() && requestsTo("/FmPostComment").size() > before; }));
        settle(0.5);
        // The loading picture may be missing or merely detached from its parent; both mean that no
        // loading HUD covers the screen.
        EXPECT_TRUE(until([&] {
            return !VLAlertView::shareAlertView().lodingImageView() ||
                   !VLAlertView::shareAlertView().lodingImageView()->superview();
        }));
        settle();
        return screen;
    }
    // Types the text and submits it as the return key would. The answer is not awaited, so callers
    // wait for the change they expect.
    void send(VLFamilyHomeDynamicCommentViewController& screen, const std::string& text) {
        auto input = std::dynamic_pointer_cast<VLChatInputView>(screen.chatInputView());
        ASSERT_TRUE(input);
        input->setInputText(text);
        input->textFieldShouldReturn();
        settle();
    }
};

TEST_F(FamilyPostsTest, theFilterReloadsTheFirstPageOnlyWhenItChanges) {
    logIn("20001");
    auto home = openHome();
    const size_t before = requestsTo("/FamilyActEvent").size();
    chooseFilter(*home, 0);
    EXPECT_EQ(requestsTo("/FamilyActEvent").size(), before) << "the active filter sends nothing";

    chooseFilter(*home, 2);
    ASSERT_EQ(requestsTo("/FamilyActEvent").size(), before + 1);
    const std::string query = requestsTo("/FamilyActEvent").back().query();
    // The filter's number is not the type of the posts it lets through: type=2 is sent, and the
    // remaining post has type 1.
    EXPECT_NE(query.find("type=2"), std::string::npos);
    EXPECT_EQ(query.find("page="), std::string::npos) << "page 0 is left out";
    EXPECT_EQ(home->seg()->labelArr()[2]->text(), "作品");
    ASSERT_EQ(home->posts().items.size(), 1u);
    EXPECT_EQ(home->posts().items[0]->type, 1);
}

TEST_F(FamilyPostsTest, aPageAnsweredAfterANewerRefreshOrAnotherFilterIsDropped) {
    logIn("20001");
    auto home = openHome();
    const size_t all = home->posts().items.size();
    ASSERT_GT(all, 1u);
    const struct {
        const char* name;
        long filter; // 0: a second refresh of the same list
        size_t items;
    } cases[] = {{"a newer refresh", 0, all}, {"another filter", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the answer to the next list request for one second. It has to be scripted before
        // the refresh that should meet it.
        service().scriptNext("api", "/nvl/mobile/FamilyActEvent", devservice::ScriptedReply::late(1.0));
        const size_t before = listLoads();
        home->refreshData();
        // Waits until the first request has reached the service. Otherwise the second request
        // could take the delayed answer and the two would not overlap.
        ASSERT_TRUE(until([&] { return listLoads() == before + 1; }));
        if (c.filter == 0)
            home->refreshData();
        else
            chooseFilter(*home, c.filter);
        ASSERT_TRUE(until([&] { return postsSettled(*home); }));
        // The held answer of the first load comes now.
        platform::RunLoop::main().runUntil([] { return false; }, 1.5);
        EXPECT_EQ(home->posts().page, 1);
        // The item count shows whether the late page was added: twice the items after a refresh,
        // or other types after filtering, would mean it was not dropped.
        ASSERT_EQ(home->posts().items.size(), c.items);
        if (c.filter == 2) {
            EXPECT_EQ(home->posts().items[0]->type, 1) << "only works";
        }
    }
}

TEST_F(FamilyPostsTest, tipRowsTellLevelUpsAndMembershipEvents) {
    // Level 9 and status 7 are values without a text. They give an empty string, not a failure.
    const struct {
        int64_t type, level, actStatus;
        std::string text;
    } cases[] = {{2, 3, 0, "晋升为部落"},
                 {2, 9, 0, ""},
                 {4, 0, 11, "被提升为长老"},
                 {4, 0, 1, "加入家族"},
                 {4, 0, 7, ""}};
    for (const auto& c : cases) {
        VLFamilyHomeDynamicInfo post;
        post.type = c.type;
        post.level = c.level;
        post.actStatus = c.actStatus;
        EXPECT_EQ(c.type == 2 ? VLFamilyPostTexts::levelText(c.level)
                              : VLFamilyPostTexts::activityText(c.actStatus),
                  c.text);
        EXPECT_TRUE(VLFamilyPostTexts::isTipType(c.type));
    }
    VLFamilyHomeDynamicInfo other;
    other.type = 7;
    // A type the home doesn't know gets a row of height 0, so such a post takes no space in the
    // list.
    EXPECT_EQ(VLFamilyPostTexts::rowHeight(other), 0);

    // A member left: the event shows on the home as a tip row that opens nothing.
    seed("INSERT INTO family_events (fid, uid, status, tm) VALUES (1, '20003', 11, strftime('%s', 'now'))");
    logIn("20001");
    auto home = openHome();
    long row = -1;
    for (size_t i = 0; i < home->posts().items.size(); ++i)
        if (home->posts().items[i]->type == 4)
            row = static_cast<long>(i);
    ASSERT_GE(row, 0);
    // A table view returns cells for visible rows only, so the row is scrolled into view and laid
    // out before it is asked for. The posts are in section 1.
    home->tableView()->scrollToRowAtIndexPath(NSIndexPath{1, row}, false);
    home->tableView()->layoutIfNeeded();
    auto tip = std::dynamic_pointer_cast<VLFamilyHomeDynamicTipMessageCell>(
        home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, row}));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->reuseIdentifier(), "familyHomeDynamicMsgTableViewCellId");
    tap(*tip);
    EXPECT_EQ(top(), home) << "a tip row opens nothing";
}

TEST_F(FamilyPostsTest, deletingGoesByThePostsIdAndTheLastLeavesTheEmptyRow) {
    logIn("20001");
    auto home = openHome();
    // The delete is answered after the list was reloaded with a new post on top.
    const long row = postIndex(*home, 1);
    ASSERT_GE(row, 0);
    home->deleteItemWithIndex(row);
    // Scripted after the question appears and before it is confirmed, so the delayed answer goes
    // to the deletion and not to the refresh that follows.
    service().scriptNext("api", "/nvl/mobile/FamilyActEvent", devservice::ScriptedReply::late(1.0));
    answerAlert(1);
    // Ten seconds in the future makes the new post the newest. It goes to the top and moves post 1
    // down a row while its deletion is pending.
    seed("INSERT INTO family_posts (fid, uid, msg, created) VALUES (1, '20003', 'new', strftime('%s', 'now') "
         "+ 10)");
    home->refreshData();
    // Post 1 having a higher index proves that the reload came in before the deletion was
    // answered. Removing by the old index would now hit another post.
    ASSERT_TRUE(until([&] { return postsSettled(*home) && postIndex(*home, 1) > row; }));
    ASSERT_TRUE(until([&] { return hud->has("text:删除成功"); }));
    settle();
    EXPECT_EQ(postIndex(*home, 1), -1) << "the deleted post went";
    EXPECT_GE(postIndex(*home, 2), 0) << "the others stay";
    EXPECT_EQ(home->posts().items[0]->content.value_or(""), "new");

    // Works are listed among the posts, so both tables are cleared to leave post 2 alone.
    seed("DELETE FROM family_works");
    seed("DELETE FROM family_posts WHERE id <> 2");
    home->refreshData();
    ASSERT_TRUE(until([&] { return postsSettled(*home); }));
    ASSERT_EQ(home->posts().items.size(), 1u);
    home->deleteItemWithIndex(0);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return home->posts().items.empty(); }));
    settle();
    EXPECT_EQ(home->tableView()->numberOfRowsInSection(1), 1) << "the single empty row";
}

TEST_F(FamilyPostsTest, aFourthPinIsRefusedWithItsTip) {
    // Fills the three pinned places before the home loads, so that the next pin is one too many.
    for (int i = 0; i < 3; ++i)
        seed("INSERT INTO family_posts (fid, uid, msg, top, created) VALUES (1, '20001', 'top', 1, 0)");
    logIn("20001");
    auto home = openHome();
    const long row = postIndex(*home, 1);
    ASSERT_GE(row, 0);
    const size_t loads = listLoads();
    home->showTopWithIndex(row);
    answerAlert(1);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->message(), "置顶消息超过3条，请先取消其他置顶");
    // A refused pin must not fetch the list again, as nothing changed on the service.
    EXPECT_EQ(listLoads(), loads) << "the list stays";

    answerAlert(0);
    // Unpins in the database, behind the home's back. The home still shows the old list, so the
    // second attempt succeeds because the service decides.
    seed("UPDATE family_posts SET top = 0 WHERE msg = 'top'");
    home->showTopWithIndex(postIndex(*home, 1));
    answerAlert(1);
    ASSERT_TRUE(until([&] { return hud->has("text:置顶成功"); }));
    // The new order comes from a reload, so the test waits for another list request and not just
    // for the success text.
    ASSERT_TRUE(until([&] { return postsSettled(*home) && listLoads() > loads; }));
    EXPECT_EQ(home->posts().items[0]->did, 1) << "the pinned post comes first";
}

TEST_F(FamilyPostsTest, theCommentsOfAPostOpenedFromTheHomeKeepItsCount) {
    logIn("20002");
    auto home = openHome();
    const long row = postIndex(*home, 1);
    ASSERT_GE(row, 0);
    // Keeps the very record the home's list holds. The comment screen has to update this object
    // for the count to be right on return.
    auto post = home->posts().items[static_cast<size_t>(row)];
    home->commentItemWithIndex(row);
    settle(0.5);
    auto screen = std::dynamic_pointer_cast<VLFamilyHomeDynamicCommentViewController>(top());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(until([&] { return screen->commentDataArray().size() == 1; }));
    EXPECT_TRUE(screen->editButton()) << "the deputy administers";

    tap(*screen->commentButton());
    send(*screen, "加油");
    ASSERT_TRUE(until([&] { return screen->commentDataArray().size() == 2; }));
    EXPECT_EQ(post->commentCount, 2);
    // The id comes from the service's answer; without it the new comment could not be deleted.
    EXPECT_GT(screen->commentDataArray()[0]->aid, 0);

    // New comments go in at the top, so index 1 is the seeded one. The count goes from 1 to 2 and
    // back to 1.
    screen->deleteCommentAtIndex(1);
    ASSERT_TRUE(until([&] { return hud->has("text:删除成功"); }));
    EXPECT_EQ(post->commentCount, 1);
}

// The session can end while the comments are open: the deletion is then
// never sent, and its loading HUD must not wait for an answer.
TEST_F(FamilyPostsTest, aDeletionThatCannotBeSentLeavesNoLoadingHud) {
    logIn("20002");
    auto screen = openComments("1");
    ASSERT_EQ(screen->commentDataArray().size(), 1u);
    // Counted before the logout, so any attempt to send the deletion afterwards would show as a
    // difference.
    const size_t sent = requestsTo("/FmPostComment").size();
    LoginManager::defaultManager().logout();
    screen->deleteCommentAtIndex(0);
    ASSERT_TRUE(hud->has("loading:删除中"));
    settle(0.5);
    EXPECT_TRUE(hud->loadingGone()) << "the loading HUD went";
    EXPECT_EQ(requestsTo("/FmPostComment").size(), sent);
    EXPECT_EQ(screen->commentDataArray().size(), 1u) << "the comment stays";
}

TEST_F(FamilyPostsTest, aReplyCarriesTheCommentsIdAndAReplyToOneselfIsAPlainComment) {
    logIn("10001");
    auto screen = openComments("1");
    ASSERT_EQ(screen->commentDataArray().size(), 1u);
    EXPECT_TRUE(screen->isMember());
    EXPECT_FALSE(screen->isAdmin()) << "the author's role is not the viewer's";

    screen->tableView()->layoutIfNeeded();
    // Tapping another user's comment opens the input bar with that user as the target. Comment 1
    // is by 20002, shown as Mira.
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    ASSERT_TRUE(screen->chatInput());
    EXPECT_EQ(screen->chatInput()->placeholder(), "回复Mira：");
    send(*screen, "谢谢");
    ASSERT_TRUE(until([&] { return screen->commentDataArray().size() == 2; }));
    auto reply = requestsTo("/FmPostComment").back();
    EXPECT_NE(reply.query().find("tid=1"), std::string::npos);
    // The reply is the first entry now, and it carries the target's id and name without a reload.
    EXPECT_EQ(screen->commentDataArray()[0]->tuid, 20002);
    EXPECT_EQ(screen->commentDataArray()[0]->tuname.value_or(""), "Mira");

    // The own comment, now on top, opens the bar for the post.
    settle(1);
    screen->tableView()->layoutIfNeeded();
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    EXPECT_EQ(screen->chatInput()->placeholder(), "");
    // The data attached to the bar holds the reply target. It must be cleared, or the next comment
    // would still go out as a reply to Mira.
    EXPECT_TRUE(screen->chatInput()->userDataInfo().is_null());
    send(*screen, "   ");
    // Either the screen or the input bar may turn the blank text down, each with its own message,
    // so one of the two is enough.
    EXPECT_TRUE(hud->has("text:请输入要发表的内容,内容不能全是空格") ||
                hud->has("text:" + std::string(VLChatInputView::kOnlySpaces)));
}

TEST_F(FamilyPostsTest, rightsOfAPostOpenedByIdComeFromTheViewersOwnRelation) {
    const struct {
        const char* uid;
        bool admin, member, edit;
    } cases[] = {
        {"20001", true, true, true},    // the leader viewing a member's post
        {"20004", false, false, false}, // another family's leader
        {"20003", false, true, false},  // a plain member
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto screen = openComments("1");
        EXPECT_EQ(screen->isAdmin(), c.admin) << c.uid;
        EXPECT_EQ(screen->isMember(), c.member) << c.uid;
        EXPECT_EQ(screen->editButton() != nullptr, c.edit) << c.uid;
        // Comment 1 is by 20002 and the post by 10001, neither of them a viewer here, so only the
        // administrator's right can allow the deletion.
        EXPECT_EQ(screen->canDeleteCommentAtIndex(0), c.admin) << c.uid;
        if (!c.member) {
            const size_t sent = requestsTo("/FmPostComment").size();
            tap(*screen->commentButton());
            EXPECT_TRUE(hud->has("text:成为家族成员才能进行评论"));
            // An outsider is told why at the tap, and nothing is sent to the service.
            EXPECT_EQ(requestsTo("/FmPostComment").size(), sent);
        }
        // Leaves the screen before the next login, so that each viewer's rights are worked out on
        // a fresh one.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(FamilyPostsTest, deletePermissionFollowsOfficeAndAuthorship) {
    // The creation time 0 makes this comment older than the seeded one. It is listed second, at
    // index 1.
    seed("INSERT INTO family_comments (id, post, uid, content, created) VALUES (2, 1, '20003', 'hi', 0)");
    const struct {
        const char* uid;
        bool first, second; // comment 1 by 20002, comment 2 by 20003; post 1 by 10001
    } cases[] = {
        {"20001", true, true},   // administrator
        {"10001", true, true},   // post author
        {"20003", false, true},  // comment author
        {"20004", false, false}, // other
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto screen = openComments("1");
        ASSERT_EQ(screen->commentDataArray().size(), 2u) << c.uid;
        EXPECT_EQ(screen->canDeleteCommentAtIndex(0), c.first) << c.uid;
        EXPECT_EQ(screen->canDeleteCommentAtIndex(1), c.second) << c.uid;
        // Index 2 is one past the end of the two comments and has to be refused, not read.
        EXPECT_FALSE(screen->canDeleteCommentAtIndex(2));
        // One comment that may be deleted is enough for the edit button: 20003 may delete just the
        // second and still gets it.
        EXPECT_EQ(screen->editButton() != nullptr, c.first || c.second) << c.uid;
        if (auto edit = screen->editButton()) {
            tap(*edit);
            screen->tableView()->layoutIfNeeded();
            EXPECT_TRUE(screen->tableView()->isEditing());
            auto cell = screen->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 1});
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->isShowingDeleteConfirmation(), c.second) << c.uid;
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(FamilyPostsTest, aDeleteAnsweredAfterANewCommentRemovesTheDeletedOne) {
    logIn("20002");
    auto screen = openComments("1");
    ASSERT_EQ(screen->commentDataArray().size(), 1u);
    // Remembers the comment by id, because its index changes as soon as the new one comes in above
    // it.
    const int64_t target = screen->commentDataArray()[0]->aid;
    screen->deleteCommentAtIndex(0);
    // A comment comes in at the top before the answer.
    tap(*screen->commentButton());
    send(*screen, "新评论");
    ASSERT_TRUE(until([&] { return hud->has("text:删除成功") && screen->commentDataArray().size() >= 1; }));
    ASSERT_TRUE(until([&] { return hud->has("text:发送成功"); }));
    settle();
    ASSERT_EQ(screen->commentDataArray().size(), 1u);
    EXPECT_NE(screen->commentDataArray()[0]->aid, target);
    EXPECT_EQ(screen->commentDataArray()[0]->content.value_or(""), "新评论");
    // The count started at 1, lost the deleted comment and gained the new one, whichever answer
    // came first.
    EXPECT_EQ(screen->dynamicInfo()->commentCount, 1);

    // A comment the service answered without its id cannot be deleted yet.
    scriptApi("/FmPostComment", 200, R"({"status":200})");
    tap(*screen->commentButton());
    send(*screen, "无编号");
    ASSERT_TRUE(until([&] { return screen->commentDataArray().size() == 2; }));
    EXPECT_EQ(screen->commentDataArray()[0]->aid, 0);
    const size_t requests = requestsTo("/FmPostComment").size();
    screen->deleteCommentAtIndex(0);
    settle(0.5);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "刚发送的评论无法删除，请稍后再试");
    // With aid 0 there is nothing to name in a deletion, so the screen answers with the alert and
    // sends no request.
    EXPECT_EQ(requestsTo("/FmPostComment").size(), requests);
}

} // namespace
