#include "MessageScreensFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"

#include "platform/net/WebImageCache.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/messages/VLMessageGiftTableViewCell.h"
#include <sqlite3.h>

#include <map>
#include <string>

namespace {

class MessageListScreenTest : public MessageScreensFixture {
protected:
    // Drags 200 points down along the middle of the table, starting 20 points below its top edge
    // so that the touch begins inside it. A table at y 64 in the window gets a drag from 84 to
    // 284.
    void pullDown(const std::shared_ptr<VLMessageListViewController>& list) {
        frame();
        auto& table = *list->tableView();
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        touch.pan({x, rect.origin.y + 20}, {x, rect.origin.y + 220}, 0.4, 12);
        settle(0.2);
    }
    size_t noticeRequests(int32_t kind) {
        size_t found = 0;
        // Looks in target, because path carries no query and the kind stands only in the query.
        for (const auto& request : requestsTo("/NoticeNew"))
            if (request.target.find("act=list&type=" + std::to_string(kind)) != std::string::npos)
                ++found;
        return found;
    }
    // A notice at the stand-in for the logged-in user.
    void serviceNotice(int kind, const std::string& from, int64_t created) {
        store().execute(
            "INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, ?, ?, 0, '', ?)",
            {kLyra, std::to_string(kind), from, std::to_string(created)});
    }
    // Needs two rows: the notice itself, of kind 7, and a family_notices row that refers to it by
    // id.
    void serviceFamilyNotice(int64_t ftype, int64_t fid, int64_t created) {
        serviceNotice(7, "", created);
        // Picks up the row inserted just above, so no other notice may be inserted between the two
        // statements.
        const std::string id = store().scalar("SELECT MAX(id) FROM notices");
        service().state().withDatabase([&](sqlite3* db) {
            const std::string sql = "INSERT INTO family_notices (notice, ftype, fid, fname) VALUES (" + id +
                                    ", " + std::to_string(ftype) + ", " + std::to_string(fid) +
                                    ", 'Harbour')";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        });
    }
    // Goes by the list's notices rather than the cells on screen, so rows below the visible part
    // count as well.
    static std::vector<std::string> titles(const std::shared_ptr<VLMessageListViewController>& list) {
        std::vector<std::string> found;
        for (long i = 0; i < static_cast<long>(list->notices().size()); ++i)
            found.push_back(title(row(list, i)));
        return found;
    }
};

using Fill = std::function<void(MessageInfo&)>;

// One table holds the stored notices and the texts expected of them. The notices are stored first,
// then each kind's list is walked beside the cases of that kind.
TEST_F(MessageListScreenTest, noticeRowsSayWhatTheirNoticeIsAbout) {
    struct Case {
        int32_t kind;
        // An empty function leaves the notice as notice() makes it, sent by Bo.
        Fill fill;
        std::string title;
        std::string content; // "-": the row has no content line
    };
    // Sets the same name, reason and count whatever the type, so a row shows which of them its
    // text picks: type 1 uses the count 3, type 3 the reason. The inner lambda captures by value
    // because it is called after this one has returned.
    const auto family = [](int64_t ftype, int64_t transtype = 0) {
        return [=](MessageInfo& n) {
            n.ftype = ftype;
            n.ftranstype = transtype;
            n.fname = "Harbour";
            n.reason = "too short";
            n.fnum = 3;
        };
    };
    // Within a kind the order counts, since rows are matched by position. An empty title stands
    // for a combination that has no text, such as family type 6 with a transfer type of 3. For
    // kind 100, mtype decides further: 5 reads like a level-up, 6 shows the content as it is, and
    // 100 needs a commentType of 1.
    const std::vector<Case> cases = {
        {1, {}, "Bo开始关注了你, 快去看看吧~", "-"},
        {2, [](MessageInfo& n) { n.commentType = 1, n.content = "brave [微笑]"; }, "作品评论",
         "Bo:brave [微笑]"},
        {2, [](MessageInfo& n) { n.commentType = 2, n.content = "thanks"; }, "评论回复", "Bo:thanks"},
        {4, [](MessageInfo& n) { n.wname = "Moon River"; }, "Bo分享了您的作品《Moon River》, 快去看看吧~",
         "-"},
        {5, [](MessageInfo& n) { n.gradeType = 1, n.level = 7; }, "您的人气值已成功升级至\"LV7\"", "-"},
        {5, [](MessageInfo& n) { n.gradeType = 2, n.level = 12; }, "您的财富值已成功升级至\"LV12\"", "-"},
        {7, family(1), "有3个用户申请加入你的家族，快去处理吧", "-"},
        {7, family(2), "恭喜你，你创建家族成功!你现在可以查看你的家族了", "-"},
        {7, family(3), "很抱歉通知你，你创建的家族没有通过申请，原因是:too short,有任何问题你可以联系客服",
         "-"},
        {7, family(4), "Harbour家族同意你的申请请求,你现在已经是Harbour家族中的一员了", "-"},
        {7, family(5), "Harbour拒绝了你的申请,你可以尝试加入其他家族", "-"},
        {7, family(6, 1), "您已成为Harbour家族的族长！", "-"},
        {7, family(6, 2), "家族长移交成功！", "-"},
        {7, family(7), "抱歉！家族长移交未被审核通过！理由:too short", "-"},
        {7, family(8), "Bo评论了你在家族的发帖，去看看吧", "-"},
        {7, family(9), "Bo回复了你的评论，去看看吧", "-"},
        {7, family(10), "Bo发来一条家族群消息，点击查看详情", "-"},
        {7, family(11), "恭喜你获得家族分红，点击查看分红详情", "-"},
        {7, family(6, 3), "", "-"},
        {7, family(12), "", "-"},
        {100, [](MessageInfo& n) { n.mtype = 5, n.gradeType = 1, n.level = 3; },
         "您的人气值已成功升级至\"LV3\"", "-"},
        {100, [](MessageInfo& n) { n.mtype = 5, n.gradeType = 0, n.level = 4; },
         "您的财富值已成功升级至\"LV4\"", "-"},
        {100, [](MessageInfo& n) { n.mtype = 6, n.content = "Welcome"; }, "Welcome", "-"},
        {100, [](MessageInfo& n) { n.mtype = 100, n.commentType = 1, n.wname = "Moon"; },
         "你在《Moon》的贵宾席已经被无情占领", "-"},
        {100, [](MessageInfo& n) { n.mtype = 100, n.commentType = 0; }, "", "-"},
        {100, [](MessageInfo& n) { n.mtype = 7; }, "", "-"},
    };
    // Each kind's notices are stored newest first in the order of the table.
    double date = 1418000000;
    // The date drops before it is used, so the first case gets 1417999940 and the second
    // 1417999880. Lists show the newest first, which puts the rows in the order of the table.
    for (const auto& c : cases)
        keep(notice(c.kind, date -= 60, c.fill));

    // Kind 3 is left out because its rows use a cell type of their own, which the next test
    // covers.
    for (int32_t kind : {1, 2, 4, 5, 7, 100}) {
        auto list = openList(kind);
        // Counts only the cases of this kind: the share notice is the fourth case but row 0 of its
        // list.
        long index = 0;
        for (const auto& c : cases) {
            if (c.kind != kind)
                continue;
            auto cell = row(list, index++);
            ASSERT_TRUE(cell);
            // index has already moved on to the next row, hence the minus one in the message.
            EXPECT_EQ(title(cell), c.title) << kind << " row " << index - 1;
            // A row without a content line hides its date as well.
            const bool titleOnly = c.content == "-";
            EXPECT_EQ(cell->messageContentLabel()->isHidden(), titleOnly) << c.title;
            EXPECT_EQ(cell->messageDateLabel()->isHidden(), titleOnly) << c.title;
            if (!titleOnly) {
                EXPECT_EQ(cell->messageContentLabel()->text(), c.content);
            }
        }
        // Catches surplus rows, which the loop over the cases would not notice.
        EXPECT_EQ(index, static_cast<long>(list->notices().size()));
        backTo(root);
    }
}

// Work names are cut after ten units with "..." added. The first name has exactly ten and stays
// whole, the second has eleven and loses its last one. In the third, nine digits and a face of two
// units put the cut inside the face, so the whole face goes and nine digits remain.
TEST_F(MessageListScreenTest, giftRowsNameTheWorkTheGiftAndTheGain) {
    const double now = NSDate::now();
    keep(notice(3, now - 30, [](MessageInfo& n) {
        n.wname = "0123456789";
        n.gname = "花";
        n.gnum = 3;
        n.fqc = 30;
        n.fbk = 6;
    }));
    // No coins or shells are set here, and the row still names both gains, as 0. Its age of 7200
    // seconds reads as two hours, while the 30 seconds above read as just now.
    keep(notice(3, now - 7200, [](MessageInfo& n) {
        n.wname = "0123456789A";
        n.gname = "花";
        n.gnum = 3;
    }));
    keep(notice(3, now - 9000, [](MessageInfo& n) {
        n.wname = "012345678\U0001F3A4X"; // a face of two units across the cut
        n.gname = "花";
        n.gnum = 1;
    }));
    auto list = openList(3);
    ASSERT_EQ(list->notices().size(), 3u);
    std::vector<std::vector<std::string>> shown;
    for (long i = 0; i < 3; ++i) {
        auto cell = std::dynamic_pointer_cast<VLMessageGiftTableViewCell>(
            list->cellForRowAtIndexPath(*list->tableView(), {0, i}));
        // Gift rows have labels that the common cell lacks, so another cell type has to end the
        // test here.
        ASSERT_TRUE(cell);
        shown.push_back({cell->titleLabel()->text(), cell->opusLabel()->text(), cell->messageLabel()->text(),
                         cell->messageDateLabel()->text()});
    }
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Bo给你的作品", "《0123456789》送了3个花",
                                                  "你的账号获得了30个金币+6个贝壳", "刚刚"}));
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Bo给你的作品", "《0123456789...》送了3个花",
                                                  "你的账号获得了0个金币+0个贝壳", "2小时前"}));
    EXPECT_EQ(shown[2][1], "《012345678...》送了1个花");
}

// The stand-in's own seeded notices, counted and listed as the side menu and
// the lists ask for them: every kind says what it is about with its figures.
TEST_F(MessageListScreenTest, theSeededNoticesOfEveryKindShowTheirTextsAndFigures) {
    bool counted = false;
    notices()->updateMessageNotice([&](const NSErrorPtr&) { counted = true; });
    ASSERT_TRUE(until([&] { return counted; }));
    struct Case {
        int32_t kind;
        std::string title;
    } cases[] = {
        {7, "Orin发来一条家族群消息，点击查看详情"},
        {100, "Welcome to the stand-in"},
    };
    for (const auto& c : cases) {
        EXPECT_GT(notices()->getUnreadCount(c.kind), 0) << c.kind;
        auto list = openList(c.kind);
        // Waits for both conditions, because the list is still empty while its fetch is under way.
        ASSERT_TRUE(until([&] { return !list->reloading() && !list->notices().empty(); })) << c.kind;
        EXPECT_EQ(titles(list), std::vector<std::string>{c.title}) << c.kind;
        backTo(root);
    }

    EXPECT_GT(notices()->getUnreadCount(3), 0);
    // Checked apart from the loop, since titles() reads the common cell's title and a gift row
    // spreads its text over several labels.
    auto gifts = openList(3);
    ASSERT_TRUE(until([&] { return !gifts->reloading() && gifts->notices().size() == 1; }));
    auto cell = std::dynamic_pointer_cast<VLMessageGiftTableViewCell>(
        gifts->cellForRowAtIndexPath(*gifts->tableView(), {0, 0}));
    ASSERT_TRUE(cell);
    // The seeded gift to Blue Sky: one cake, which brings its receiver 20 coins and 10 shells.
    EXPECT_EQ(cell->titleLabel()->text(), "Bo给你的作品");
    EXPECT_EQ(cell->opusLabel()->text(), "《Blue Sky》送了1个蛋糕");
    EXPECT_EQ(cell->messageLabel()->text(), "你的账号获得了20个金币+10个贝壳");
}

TEST_F(MessageListScreenTest, storedRowsAreGreyFetchedOnesStayUnreadUntilTapped) {
    keep(notice(1, 1417000000, [](MessageInfo& n) { n.nickname = "Old"; }));
    // A counter above zero makes the list fetch when it opens. Two fetched followers and the
    // stored one make the three rows awaited below.
    notices()->setFoucusCnt(2);
    auto list = openList(1);
    ASSERT_TRUE(until([&] { return list->notices().size() == 3; }));
    settle();
    // The stand-in's two new followers go on top, unread.
    EXPECT_EQ(titles(list),
              (std::vector<std::string>{"Eli开始关注了你, 快去看看吧~", "Dee开始关注了你, 快去看看吧~",
                                        "Old开始关注了你, 快去看看吧~"}));
    EXPECT_FALSE(isGrey(row(list, 0)));
    EXPECT_FALSE(isGrey(row(list, 1)));
    EXPECT_TRUE(isGrey(row(list, 2)));

    tapRow(list, 0);
    EXPECT_EQ(topScreen(), "PersonHomePageViewController 10005 segment 2");
    // Asks the table for the cell on screen. row() would make a new one, and that would already
    // show the notice as read.
    EXPECT_FALSE(isGrey(
        std::dynamic_pointer_cast<VLMessageTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, 0}))))
        << "the tap itself does not reload";
    backTo(list);
    EXPECT_TRUE(isGrey(row(list, 0))) << "greyed at the next reload";
    EXPECT_FALSE(isGrey(row(list, 1)));
    backTo(root);

    // The first opening cleared the counter, so this one reads the store alone. Stored notices
    // come back read, which turns even the untapped second row grey, and the request count stays
    // at one.
    auto again = openList(1);
    ASSERT_EQ(again->notices().size(), 3u);
    for (long i = 0; i < 3; ++i)
        EXPECT_TRUE(isGrey(row(again, i))) << i;
    EXPECT_EQ(noticeRequests(1), 1u);
}

// A notice names its sender's picture as a whole address of the stand-in's
// picture host, and the row shows the picture that host serves.
TEST_F(MessageListScreenTest, aNoticesSenderPictureComesFromThePictureHost) {
    notices()->setFoucusCnt(2);
    auto list = openList(1);
    ASSERT_TRUE(until([&] { return list->notices().size() == 2; }));
    for (const auto& notice : list->notices()) {
        // A notice without an address gives an empty text here and fails the prefix check instead
        // of throwing.
        const std::string avatar = notice->avatarUrl.value_or("");
        EXPECT_TRUE(avatar.starts_with(service().baseUrl("image") + "/")) << avatar;
        // The picture loads on its own after the row is made, so the cache is polled until it
        // holds it.
        EXPECT_TRUE(until([&] { return platform::WebImageCache::sharedImageCache().imageFromMemoryCache(avatar) != nullptr; }))
            << avatar;
    }
}

// Unlike a follower's notice, these keep isRead false in the open list after a tap. They turn grey
// only when the list is opened again from the store.
TEST_F(MessageListScreenTest, familyAndSystemRowsStayUnreadWhenTapped) {
    notices()->setFamilyCnt(1);
    notices()->setSysNoticeCnt(1);
    for (int32_t kind : {7, 100}) {
        auto list = openList(kind);
        ASSERT_TRUE(until([&] { return list->notices().size() == 1; })) << kind;
        settle();
        tapRow(list, 0);
        EXPECT_FALSE(list->notices()[0]->isRead) << kind;
        backTo(root);
        auto again = openList(kind);
        ASSERT_EQ(again->notices().size(), 1u);
        EXPECT_TRUE(isGrey(row(again, 0))) << "stored notices come back read";
        backTo(root);
    }
}

TEST_F(MessageListScreenTest, aCounterOfZeroShowsTheStoreAndSendsNothing) {
    keep(notice(2, 1418000000, [](MessageInfo& n) { n.commentType = 1, n.content = "kept"; }));
    auto list = openList(2);
    // Nothing can be awaited when no request is expected, so a fixed half second gives an unwanted
    // one time to show up.
    settle(0.5);
    EXPECT_EQ(noticeRequests(2), 0u);
    ASSERT_EQ(list->notices().size(), 1u);
    EXPECT_EQ(row(list, 0)->messageContentLabel()->text(), "Bo:kept");
    EXPECT_TRUE(list->errorView()->isHidden());
    backTo(root);

    // With neither a stored notice nor a counter for kind 4, the list shows its empty message
    // instead of rows.
    auto empty = openList(4);
    EXPECT_FALSE(empty->errorView()->isHidden());
    EXPECT_EQ(empty->errorView()->titleLabel()->text(), "暂无消息");
}

TEST_F(MessageListScreenTest, aCounterAboveZeroIsClearedBeforeTheReplyAndAPullWaitsForTheFetch) {
    notices()->setCommentCnt(1);
    // Late enough that the pull comes before it even on a loaded machine.
    service().scriptNext("api", "/nvl/mobile/NoticeNew", devservice::ScriptedReply::late(4.0));
    // Pushed by hand, so that the next checks see the list straight after the push, before any
    // waiting.
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(2);
    nav->pushViewController(list, false);
    // The counter is already 0 although the reply is held back for four seconds, so clearing it
    // doesn't depend on the fetch.
    EXPECT_EQ(notices()->getUnreadCount(2), 0);
    EXPECT_EQ(countPosts, 1);
    EXPECT_TRUE(list->notices().empty()) << "the reply has not come yet";
    EXPECT_TRUE(list->reloading());
    settle();
    // The list is still loading, so this pull has to be swallowed. The single request counted
    // below proves it.
    pullDown(list);
    ASSERT_TRUE(until([&] { return !list->reloading(); }));
    settle();
    EXPECT_EQ(noticeRequests(2), 1u) << "a pull during the fetch starts no other";
    ASSERT_EQ(list->notices().size(), 1u);
    EXPECT_EQ(title(row(list, 0)), "作品评论");
    EXPECT_EQ(row(list, 0)->messageContentLabel()->text(), "Bo:brave");
    EXPECT_EQ(notices()->getOtheMessageFromDB(2).size(), 1u) << "fetched notices are kept";
}

TEST_F(MessageListScreenTest, aFamilyFetchDropsTheOlderApplicationsRowForGood) {
    store().execute("UPDATE notices SET fetched = 1 WHERE uid = ? AND kind = 7", {kLyra});
    serviceFamilyNotice(1, 31, 1418900000);
    notices()->setFamilyCnt(1);
    auto list = openList(7);
    ASSERT_TRUE(until([&] { return list->notices().size() == 1; }));
    // serviceFamilyNotice stores no number of applicants, hence the 0 in the text.
    EXPECT_EQ(titles(list), std::vector<std::string>{"有0个用户申请加入你的家族，快去处理吧"});

    // Same family 31, now with type 2 and a later date. Fetching it must take the stored
    // application row away.
    serviceFamilyNotice(2, 31, 1418900100);
    // Opening the list used up the counter, so this also shows that a pull fetches without one.
    pullDown(list);
    ASSERT_TRUE(until([&] { return !list->reloading(); }));
    settle();
    EXPECT_EQ(titles(list), std::vector<std::string>{"恭喜你，你创建家族成功!你现在可以查看你的家族了"});
    backTo(root);
    // The counter is zero by now, so these rows come from the store: the application row is gone
    // from there too, not just from the screen.
    auto again = openList(7);
    EXPECT_EQ(titles(again), std::vector<std::string>{"恭喜你，你创建家族成功!你现在可以查看你的家族了"});
}

TEST_F(MessageListScreenTest, theSessionPullEndsAfterOneSecondWhateverTheReply) {
    auto list = openList(0);
    pullDown(list);
    EXPECT_TRUE(list->reloading());
    EXPECT_EQ(list->refreshHeaderView()->state(), PullRefreshView::State::Loading);
    // pullDown itself ends with a wait of 0.2 seconds, so this check stands about 0.7 seconds
    // after the release and the next about 1.3, on either side of the one second.
    settle(0.5);
    EXPECT_TRUE(list->reloading());
    settle(0.6);
    EXPECT_FALSE(list->reloading());
    EXPECT_EQ(list->refreshHeaderView()->state(), PullRefreshView::State::Normal);
    // The stand-in's messages reach the rows through the arrival notices,
    // each with its sender's picture.
    ASSERT_TRUE(until([&] { return list->sessions()->size() == 2; }));
    // The icon first shows this cached placeholder, so an image other than it means that the
    // sender's picture has arrived.
    const auto placeholder = imageFromCacheWithName("defaultImage");
    for (long i = 0; i < 2; ++i) {
        auto cell = row(list, i);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(until([&] { return cell->iconImageView()->image() != placeholder; })) << "row " << i;
    }
    // The rows on screen, not rows made anew: each shows its peer's newest
    // message, although the table reloads at every arrival (Bo wrote twice).
    frame();
    // Keyed by the peer's name, so the check doesn't depend on which session stands on top. A row
    // that isn't on screen adds no entry, and the comparison fails.
    std::map<std::string, std::string> shown;
    for (long i = 0; i < 2; ++i)
        if (auto cell = std::dynamic_pointer_cast<VLMessageTableViewCell>(
                list->tableView()->cellForRowAtIndexPath(NSIndexPath{0, i})))
            shown[cell->messageTitleLabel()->text()] = cell->messageContentLabel()->text();
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"Bo", "see you"}, {"Cai", "duet?"}}));
}

TEST_F(MessageListScreenTest, aNoticeListWithoutAUserEndsItsRefreshAndKeepsItsRows) {
    keep(notice(1, 1418000000));
    // The counter asks for a fetch, so the list does try one and has to give up for want of a
    // user.
    notices()->setFoucusCnt(1);
    // Emptied directly, without posting the login notification, so that only the login data
    // changes and the stored notice stays in place.
    LoginManager::defaultManager().loginDataInfo().sid = "";
    LoginManager::defaultManager().loginDataInfo().uid = "";
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(1);
    nav->pushViewController(list, false);
    // Checked before any waiting: the refresh must end at once and not hang on a reply that will
    // never come.
    EXPECT_FALSE(list->reloading());
    settle();
    EXPECT_EQ(noticeRequests(1), 0u);
}

// Each case stores a single notice, taps it, and compares the screen on top, the songs played and
// the recorded play source.
TEST_F(MessageListScreenTest, eachRowOpensWhatItIsAbout) {
    struct Case {
        const char* name;
        int32_t kind;
        Fill fill;
        std::string opened; // "": nothing is pushed
        // The button to press in the question that comment rows ask: 1 plays the work, 0 cancels.
        // Other kinds ask nothing and keep -1.
        long alertAnswer = -1;
        std::vector<std::string> played = {};
        // Stays at the value set before the tap unless the case names another; only the played
        // comment does, with 15.
        int64_t playSource = VLUmengManager::kPlaySourceOther;
    };
    // A notice needs the field its target is opened by: a family row with fid 0 and a web page
    // with an empty url open nothing. Family types 8 and 9 go by wid instead of fid. The
    // achievement row leads to the user's own page, 10001, not to the sender's.
    const std::vector<Case> cases = {
        {"follow", 1, {}, "PersonHomePageViewController 10002 segment 2"},
        {"gift", 3, {}, "PersonHomePageViewController 10002 segment 2"},
        {"share", 4, {}, "PersonHomePageViewController 10002 segment 2"},
        {"comment, played",
         2,
         [](MessageInfo& n) { n.wid = "5002"; },
         "NowPlayingSongViewController",
         1,
         {"5002"},
         15},
        {"comment, cancelled", 2, [](MessageInfo& n) { n.wid = "5002"; }, "", 0},
        {"family home", 7, [](MessageInfo& n) { n.fid = 31, n.ftype = 7; }, "VLFamilyHomeViewController 31"},
        {"family post comment", 7, [](MessageInfo& n) { n.ftype = 8, n.wid = "77"; },
         "VLFamilyHomeDynamicCommentViewController 77"},
        {"family reply", 7, [](MessageInfo& n) { n.ftype = 9, n.wid = "78"; },
         "VLFamilyHomeDynamicCommentViewController 78"},
        {"family group message", 7, [](MessageInfo& n) { n.ftype = 10, n.fid = 31; },
         "VLFamilyGroupMessageViewController Bo"},
        {"family dividend", 7, [](MessageInfo& n) { n.ftype = 11, n.fid = 31; },
         "VLFamilyHomeDividendDetailViewController 31"},
        {"family, no family", 7, [](MessageInfo& n) { n.ftype = 4, n.fid = 0; }, ""},
        {"family, unknown", 7, [](MessageInfo& n) { n.ftype = 12, n.fid = 31; }, ""},
        {"achievement", 100, [](MessageInfo& n) { n.mtype = 5; },
         "PersonHomePageViewController 10001 segment 4"},
        {"web page", 100, [](MessageInfo& n) { n.mtype = 6, n.url = "http://share.lyrano.test/n/1"; },
         "VLWebViewController http://share.lyrano.test/n/1"},
        {"web page without url", 100, [](MessageInfo& n) { n.mtype = 6, n.url = ""; }, ""},
        {"vip seat",
         100,
         [](MessageInfo& n) { n.mtype = 100, n.commentType = 1, n.wid = "5001"; },
         "NowPlayingSongViewController",
         -1,
         {"5001"}},
        {"vip seat, other type", 100,
         [](MessageInfo& n) { n.mtype = 100, n.commentType = 0, n.wid = "5001"; }, ""},
        {"level-up", 5, [](MessageInfo& n) { n.gradeType = 1; }, ""},
        {"kind 6", 6, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty kind, so that row 0 is this case's notice. The songs and the play
        // source are set back too, or the values of an earlier case would count for this one.
        notices()->clearOtheMessage(c.kind);
        keep(notice(c.kind, 1418000000, c.fill));
        playCenter->played.clear();
        VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
        auto list = openList(c.kind);
        tapRow(list, 0);
        // Only comment rows ask before they play; the vip seat row plays at once.
        if (c.kind == 2) {
            auto alert = shownAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), "是否跳转到该作品播放页？");
            answerAlert(c.alertAnswer);
        } else {
            EXPECT_FALSE(shownAlert());
        }
        // When nothing opens, the list itself is still on top: the case "kind 6" expects
        // "VLMessageListViewController 6".
        EXPECT_EQ(topScreen(),
                  c.opened.empty() ? "VLMessageListViewController " + std::to_string(c.kind) : c.opened);
        EXPECT_EQ(playCenter->played, c.played);
        EXPECT_EQ(VLUmengManager::playUmengType(), c.playSource);
        backTo(root);
        notices()->clearOtheMessage(c.kind);
    }
}

TEST_F(MessageListScreenTest, aSessionRowOpensTheChatAndATapPastTheEndNothing) {
    auto session = std::make_shared<SessionInfo>();
    session->sessionID = "10002";
    session->senderNickname = "Bo";
    session->senderAvatarUrl = "";
    session->lastMessage = "hi [微笑]";
    session->lastDate = NSDate::now();
    // Two unread messages make the row show its tip view.
    session->unreadCount = 2;
    sessions()->addSession(session);
    auto list = openList(0);
    auto cell = row(list, 0);
    EXPECT_EQ(title(cell), "Bo");
    EXPECT_EQ(cell->messageContentLabel()->text(), "hi [微笑]");
    EXPECT_FALSE(cell->messageTipView()->isHidden());
    frame();
    const CGRect rect =
        list->tableView()->convertRectToView(list->tableView()->rectForRowAtIndexPath({0, 0}), window.get());
    // The list has one row, so 100 points below its lower edge there is only empty table. The tap
    // on the row afterwards shows that the list still reacts.
    touch.tap(CGPointMake(rect.origin.x + 100, CGRectGetMaxY(rect) + 100));
    settle(0.4);
    EXPECT_EQ(top(), list);
    tapRow(list, 0);
    EXPECT_EQ(topScreen(), "VLSendMessageViewController 10002 Bo");
}

TEST_F(MessageListScreenTest, onlySessionsSwipeToDeleteAndDeletingKeepsTheirMessages) {
    storeMessage("m1", kBo, "hello", 1418900000, true, 3);
    sessions()->initSessionArray();
    auto bo = std::make_shared<SessionInfo>();
    bo->sessionID = kBo;
    bo->senderNickname = "Bo";
    sessions()->addSession(bo);
    // Saves the session to the table, so that the checks after the deletion can tell the list in
    // memory from the stored one.
    sessions()->saveMysongToDB();
    keep(notice(1, 1418000000));

    // Returns the cell that was swiped, or null when the list has no row on screen, so the caller
    // has to check it first.
    auto swipe = [&](const std::shared_ptr<VLMessageListViewController>& list) {
        frame();
        auto cell = list->tableView()->cellForRowAtIndexPath({0, 0});
        if (cell) {
            touch.swipeLeft(*cell);
            settle(0.5);
        }
        return cell;
    };
    // A notice row gets the same swipe first and must not offer the delete button.
    auto follows = openList(1);
    auto noticeCell = swipe(follows);
    ASSERT_TRUE(noticeCell);
    EXPECT_FALSE(noticeCell->isShowingDeleteConfirmation());
    backTo(root);

    auto list = openList(0);
    ASSERT_EQ(list->sessions()->size(), 1u);
    auto cell = swipe(list);
    ASSERT_TRUE(cell && cell->isShowingDeleteConfirmation());
    EXPECT_EQ(cell->deleteConfirmationButton()->titleForState(UIControlStateNormal), "删除");
    tap(*cell->deleteConfirmationButton());
    EXPECT_TRUE(list->sessions()->empty());
    // Deleting changes the shared list in memory at once, but the stored session stays until
    // saveMysongToDB writes that list.
    EXPECT_TRUE(sessions()->sessionArray()->empty());
    EXPECT_EQ(stored(kBo).size(), 1u) << "the messages stay";
    EXPECT_EQ(storedSessionIds(), std::vector<std::string>{kBo}) << "until the next save";
    sessions()->saveMysongToDB();
    EXPECT_TRUE(storedSessionIds().empty());
}

TEST_F(MessageListScreenTest, clearingEmptiesOnlyItsOwnKindOrEveryMessage) {
    keep(notice(1, 1418000000));
    keep(notice(2, 1418000000));
    // Zero keeps the follows list from fetching, so its stored notice is the only row. The other
    // two counters are above zero to show that clearing the follows leaves them alone.
    notices()->setFoucusCnt(0);
    notices()->setCommentCnt(3);
    notices()->setLevelUpCnt(2);
    auto follows = openList(1);
    auto clearButton = [&](const std::shared_ptr<VLMessageListViewController>& list) {
        auto button =
            std::dynamic_pointer_cast<UIButton>(list->navItem()->rightBarButtonItem()->customView());
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks can't be used in a function
        // that returns a value.
        EXPECT_TRUE(button);
        EXPECT_EQ(button->titleForState(UIControlStateNormal), "一键清空");
        return button;
    };
    tap(*clearButton(follows));
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "是否确认清除所有消息");
    // Button 1 confirms the question and 0 cancels it, as the session list below shows with both.
    answerAlert(1);
    EXPECT_TRUE(follows->notices().empty());
    EXPECT_FALSE(follows->errorView()->isHidden());
    EXPECT_TRUE(notices()->getOtheMessageFromDB(1).empty());
    EXPECT_EQ(notices()->getOtheMessageFromDB(2).size(), 1u);
    EXPECT_EQ(notices()->getUnreadCount(2), 3);
    EXPECT_EQ(notices()->levelUpCnt(), 2);
    backTo(root);

    // Messages with two peers but a session for Bo alone: clearing the session list has to remove
    // Cai's message too, though no row stands for it. Deleting one session by a swipe, in
    // contrast, leaves its messages stored.
    storeMessage("m1", kBo, "hello", 1418900000, true, 3);
    storeMessage("m2", kCai, "hi", 1418900100, false, 1);
    sessions()->initSessionArray();
    auto bo = std::make_shared<SessionInfo>();
    bo->sessionID = kBo;
    sessions()->addSession(bo);
    auto chats = openList(0);
    ASSERT_EQ(chats->sessions()->size(), 1u);
    tap(*clearButton(chats));
    answerAlert(0);
    EXPECT_EQ(chats->sessions()->size(), 1u) << "cancelled";
    tap(*clearButton(chats));
    answerAlert(1);
    EXPECT_TRUE(chats->sessions()->empty());
    EXPECT_TRUE(stored(kBo).empty());
    EXPECT_TRUE(stored(kCai).empty());
    // Saves the emptied list and builds it again, so that a leftover session in the tables would
    // reappear here.
    sessions()->saveMysongToDB();
    sessions()->initSessionArray();
    EXPECT_TRUE(sessions()->sessionArray()->empty()) << "no session comes back at the next rebuild";
}

} // namespace
