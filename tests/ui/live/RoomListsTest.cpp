/*
 * Opens the room's screen and checks, through touches and typed keys, what its tabbed list and its
 * chat input show. The four tabs share one table: the selected segment decides whether it holds
 * public chat (0), private chat (1), the audience (2) or the queue (3). Tests change the room from
 * outside with announce() or a ScriptedMember, wait with runUntil() until the lists have taken the
 * change, then let touch.wait() run the animations before they read frames and cells. Looking up a
 * row can scroll the table, so scroll positions are checked before rows are read.
 */
#include "ChatRoomFixture.h"

#include "base/category/NSStringExtended.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomChatCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"

#include <map>

namespace {

// SetUp gives this height to the keyboard and the layout checks subtract it again, so a change
// here keeps both in step.
constexpr double kKeyboard = 250;

class RoomListsTest : public ChatRoomFixture {
protected:
    void SetUp() override {
        ChatRoomFixture::SetUp();
        MessagesNeighbours::install();
        AccountNeighbours::install();
        platform::KeyboardPresenter::shared().setPlainKeyboardHeight(kKeyboard);
    }

    // Dereferences both pointers unchecked, so screen must be set before this or a helper built on
    // it is used.
    UITableView& table() { return *screen->tableView(); }
    double tableTop() { return table().frame().origin.y; }
    double screenHeight() { return screen->view()->bounds().size.height; }
    // The middle of tab i of the strip, on screen.
    CGPoint tabPoint(long i) {
        // Converting to a null view gives window coordinates, which touches use. The strip is cut
        // into four equal parts: on a strip 320 wide starting at x 0, tab 2 is touched at 320 *
        // 2.5 / 4 = 200.
        const CGRect strip =
            screen->segmentedCtrl()->convertRectToView(screen->segmentedCtrl()->bounds(), nullptr);
        return CGPointMake(strip.origin.x + strip.size.width * (static_cast<double>(i) + 0.5) / 4,
                           CGRectGetMidY(strip));
    }
    // The wait lets the reload or scroll started by the tap run before the caller looks at the
    // table.
    void tapTab(long i) {
        touch.tap(tabPoint(i));
        touch.wait(0.4);
    }
    long rows() { return table().numberOfRowsInSection(0); }
    std::shared_ptr<UITableViewCell> shownRow(long row) {
        // A table holds cells only for rows in view, so the row is scrolled in and laid out before
        // it is asked for. The side effect is a changed content offset: a test that cares about
        // the scroll position must read it before calling this.
        table().scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0),
                                       UITableViewScrollPosition::Bottom, false);
        table().layoutIfNeeded();
        return table().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    }
    std::string rowTitle(long row) {
        // A missing cell or one of another class gives an empty title, so a wrong row fails the
        // caller's comparison instead of crashing.
        auto cell = std::dynamic_pointer_cast<VLLiveRoomChatCell>(shownRow(row));
        return cell ? cell->msgTitleLabel()->plainText() : "";
    }
    // The largest offset is the content height less the table height, never below 0, so a list
    // shorter than its table counts as being at its bottom. Half a point of slack absorbs
    // rounding: content of 700 in a table of 400 is at the bottom from 299.5 on.
    bool atBottom() {
        return table().contentOffset().y >=
               std::max(0.0, table().contentSize().height - table().bounds().size.height) - 0.5;
    }
    // The cast is unchecked and relies on the room's input view being a VLChatInputView.
    VLChatInputView& input() { return static_cast<VLChatInputView&>(*screen->chatInputView()); }
    // Keys go to whatever has the focus, so the input must have been opened first. The half second
    // passes before control returns, so a test that must look straight after Return presses the
    // key itself.
    void typeAndSend(const std::string& text) {
        touch.type(text);
        touch.pressKey(platform::Key::Return);
        touch.wait(0.5);
    }
    // The message shown now; it goes away after a second or so.
    std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label && !ProgressHUD::shared()->hud()->isHidden() ? label->text() : "";
    }
    // Public lines from another member until the list is longer than its table.
    void fillPublicChat(ScriptedMember& other, int count) {
        // ASSERT macros return from the function they stand in, which must therefore be void. A
        // failure here is recorded, but the calling test carries on after the call.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(other.say("line " + std::to_string(i)));
        const size_t expected = screen->publicMsgList().size();
        ASSERT_TRUE(runUntil([&] { return screen->publicMsgList().size() >= expected; }));
        touch.wait(0.5);
    }
};

// The reply is held before the room opens, and enter() is used instead of enterAndJoin(), so the
// screen is examined while the chat has not answered.
TEST_F(RoomListsTest, theTabsShowBeforeTheChatSaysAnything) {
    chat().setReply(1, devservice::ChatPeer::Reply::Hold);
    enter("100");
    touch.wait(0.3);
    EXPECT_TRUE(screen->segmentedCtrl()->window()) << "the tab strip is on screen";
    // What the room put in its public chat itself (its notice) shows too.
    EXPECT_EQ(rows(), static_cast<long>(screen->publicMsgList().size()));
    // Without this the comparison above would also hold for an empty list and an empty table.
    EXPECT_GT(rows(), 0);
}

// Bit i of the mask stands for tab i, and a reload is due only when the bit of the selected tab is
// set. Mask 9 is bits 0 and 3, so tab 2 stays as it is; mask 5 is bits 0 and 2, so tab 0 reloads
// once; mask 13 is bits 0, 2 and 3 and leaves tab 1 alone.
TEST_F(RoomListsTest, theTableReloadsOnlyForTheTabItShows) {
    enterAndJoin();
    struct Case {
        long tab;
        int mask;
        int reloads;
    };
    for (const Case& c : {Case{2, 9, 0}, Case{0, 5, 1}, Case{1, 2, 1}, Case{1, 13, 0}, Case{3, 8, 1},
                          Case{3, 7, 0}, Case{2, 4, 1}}) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " mask " << c.mask);
        tapTab(c.tab);
        ASSERT_EQ(screen->segmentedCtrl()->selectedSegmentIndex(), c.tab);
        // Read after the tap, because changing tabs may reload the table by itself and must not be
        // counted.
        const int before = screen->tableReloadCount();
        screen->reloadTableViewDataWithIndex(c.mask);
        EXPECT_EQ(screen->tableReloadCount() - before, c.reloads);
    }
    // The last case left tab 2 selected, so the tap below lands on the tab already shown.
    const int before = screen->tableReloadCount();
    const CGPoint offset = table().contentOffset();
    tapTab(2);
    EXPECT_EQ(screen->tableReloadCount(), before) << "the tab already shown";
    EXPECT_EQ(table().contentOffset(), offset);
}

TEST_F(RoomListsTest, theAudienceShowsEveryMemberInOrderThenTheGuestCount) {
    enterAndJoin();
    const size_t start = screen->memberList().size();
    // Guests come between members; each arrives after the one before.
    std::vector<std::pair<std::string, std::string>> arrivals;
    // Fills the audience up to ten. The guests are i = 1, 3 and 5, with ids 600000102, 600000104
    // and 600000106. With one member there at the start, nine arrive: three guests and six
    // members, which makes seven member rows and one summary row.
    for (int i = 0; start + arrivals.size() < 10; ++i) {
        const bool guest = i % 2 == 1 && i < 6;
        arrivals.push_back({guest ? std::to_string(600000101 + i) : std::to_string(30101 + i),
                            guest ? "guest" : "Member%20" + std::to_string(i)});
    }
    for (const auto& [uid, name] : arrivals) {
        announce({{"cmd", "notifyenter"}, {"id", uid}, {"nickname", name}});
        // Waiting for each arrival before announcing the next fixes the order in which they reach
        // the list.
        ASSERT_TRUE(runUntil([&, uid = uid] { return screen->findUserInfoWithUID(uid) != nullptr; }));
    }
    ASSERT_EQ(screen->memberList().size(), 10u);
    tapTab(2);
    ASSERT_EQ(rows(), 8);
    EXPECT_EQ(screen->anonyUserCount(), 3);
    std::vector<std::string> expected, shown;
    // The expected order is the room's own member list with the guests left out, so the rows must
    // keep that order without gaps.
    for (const auto& member : screen->memberList())
        if (!member->isAnonyUser())
            expected.emplace_back(member->uid());
    for (long row = 0; row < 7; ++row) {
        auto cell = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(shownRow(row));
        ASSERT_TRUE(cell && cell->chatMsgInfo());
        shown.emplace_back(cell->chatMsgInfo()->uid());
        EXPECT_TRUE(cell->manageBtn()->isHidden());
        EXPECT_EQ(table().rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).size.height, 80);
    }
    EXPECT_EQ(shown, expected) << "no guest takes a member's row";
    // Row 7 follows the seven members. It stands for all the guests together and is 30 high
    // instead of 80 when there are some.
    auto summary = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(shownRow(7));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->anonyUserCountLabel()->text(), "游客共有:3人");
    EXPECT_EQ(table().rectForRowAtIndexPath(NSIndexPath::indexPathForRow(7, 0)).size.height, 30);
    // Both counts are taken before the tap, so a pushed screen, an added view or an alert would
    // each be noticed.
    const size_t screens = nav->viewControllers().size();
    const size_t subviews = screen->view()->subviews().size();
    touch.tap(*summary);
    touch.wait(0.5);
    EXPECT_EQ(nav->viewControllers().size(), screens);
    EXPECT_EQ(screen->view()->subviews().size(), subviews) << "the summary row opens no card";
    EXPECT_EQ(platform::AlertStack::shared().count(), 0u);

    // The title counts guests as well: 7 members and 3 guests give 10, though the table has 8
    // rows.
    const auto title = screen->segmentedCtrl()->labelArr()[2]->attributedText();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "观众(10)");
}

// The members the stand-in itself announces (the user and a member who joins
// through it) come with their pictures and their levels as the stand-in keeps them.
TEST_F(RoomListsTest, theStandInsMembersComeWithTheirPicturesAndLevels) {
    enterAndJoin();
    auto other = member("20011");
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("20011") != nullptr; }));
    tapTab(2);
    const std::map<std::string, int64_t> richLevels = {{"10001", 6}, {"20011", 4}};
    // Counts the users found, because the loop skips uids that are not in the map and would
    // otherwise pass without having checked anybody.
    size_t checked = 0;
    // Stops one short of the end, as the last row is the guest summary and has no member behind
    // it.
    for (long row = 0; row + 1 < rows(); ++row) {
        auto cell = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(shownRow(row));
        ASSERT_TRUE(cell && cell->chatMsgInfo()) << row;
        const auto& info = *cell->chatMsgInfo();
        auto level = richLevels.find(std::string(info.uid()));
        if (level == richLevels.end())
            continue;
        ++checked;
        // The photo address is held escaped. One that cannot be decoded becomes an empty string
        // and fails the prefix check.
        const std::string photo = stringDecode(info.photo()).value_or("");
        EXPECT_TRUE(photo.starts_with(service().baseUrl("image"))) << info.uid() << ": " << photo;
        EXPECT_EQ(info.richlevel(), level->second) << info.uid();
        EXPECT_TRUE(cell->richLevelImageLabel()->imgView()->image()) << info.uid();
    }
    EXPECT_EQ(checked, richLevels.size());
}

TEST_F(RoomListsTest, withoutGuestsTheSummaryRowReadsNoneAtTheNormalHeight) {
    enterAndJoin();
    tapTab(2);
    // Without guests each member has a row, so the index of the summary row equals the size of the
    // member list.
    const long last = rows() - 1;
    ASSERT_EQ(last, static_cast<long>(screen->memberList().size()));
    auto summary = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(shownRow(last));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->anonyUserCountLabel()->text(), "游客共有:0人");
    // The summary is only lower (30) when there are guests to count; with none it keeps the 80 of
    // a member's row.
    EXPECT_EQ(table().rectForRowAtIndexPath(NSIndexPath::indexPathForRow(last, 0)).size.height, 80);
}

TEST_F(RoomListsTest, theQueueTabShowsTheFirstLineThenTheSingers) {
    enterAndJoin();
    tapTab(3);
    // Row 0 is a heading that is there even when nobody queues, so an empty queue still has one
    // row.
    ASSERT_EQ(rows(), 1);
    auto head = std::dynamic_pointer_cast<VLLiveRoomMicSortCell>(shownRow(0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->sortLabel()->plainText(), "所有人都可以排麦");
    EXPECT_EQ(head->downMicTimeLabel()->text(), "");

    // The queue travels as JSON text inside the message. Its idx counts from 0, so the user's idx
    // of 2 is shown as place 3.
    announce({{"cmd", "notifymiclist"},
              {"type", "1"},
              {"miclist", R"([{"uid":20001,"songid":"1","idx":0},{"uid":20002,"songid":"2","idx":1},)"
                          R"({"uid":10001,"songid":"3","idx":2}])"}});
    ASSERT_TRUE(runUntil([&] { return screen->micInfoList().size() == 3; }));
    ASSERT_EQ(rows(), 4);
    head = std::dynamic_pointer_cast<VLLiveRoomMicSortCell>(shownRow(0));
    EXPECT_EQ(head->sortLabel()->plainText(), "你当前排在第 3 位");
    auto singer = std::dynamic_pointer_cast<VLLiveRoomMicSortCell>(shownRow(1));
    EXPECT_EQ(singer->cellType(), VLLiveRoomMicSortCell::kSingerCell);
    auto third = std::dynamic_pointer_cast<VLLiveRoomMicSortCell>(shownRow(3));
    EXPECT_EQ(third->sortNumLabel()->text(), "3");
    // The heading shifts the singers by one: row 3 shows element 2 of the queue. Comparing the
    // pointers shows that the cell holds the room's own entry, not an equal copy.
    EXPECT_EQ(third->micOrderInfo(), screen->micInfoList()[2]);
    // The title counts the singers, 3, and not the 4 rows.
    EXPECT_EQ(
        screen->segmentedCtrl()->labelArr()[3]->attributedText().value_or(NSAttributedString()).string(),
        "麦序(3)");
}

TEST_F(RoomListsTest, aPrivateLineMarksItsTabAndOpeningAChatTabGoesToTheNewestLine) {
    enterAndJoin();
    auto orin = member("20001");
    fillPublicChat(*orin, 12);
    const auto& tips = screen->segmentedCtrl()->tipViewArray();
    orin->send("id=3333&sig=0&t=0&type=2&channel=5&content=10001:" + stringEncode(stringEncode("psst")));
    ASSERT_TRUE(runUntil([&] { return screen->privateMsgList().size() == 1; }));
    EXPECT_FALSE(tips[1]->isHidden());

    // A tab chosen while the chat still scrolls to its newest line shows its own rows, not the chat's place.
    table().setContentOffset(CGPointMake(0, 0));
    // Started from the top of a list longer than its table, so the scroll has a way to go when the
    // tab is tapped.
    screen->tableViewScrollToBottom();
    tapTab(2);
    touch.wait(1);
    // Only the upper limit is checked: the shorter audience list must not be left scrolled past
    // its end.
    EXPECT_LE(table().contentOffset().y,
              std::max(0.0, table().contentSize().height - table().bounds().size.height));
    // Back to the top, so that atBottom() below can hold only if opening the tab scrolled the
    // list.
    table().setContentOffset(CGPointMake(0, 0));
    tapTab(0);
    EXPECT_TRUE(tips[1]->isHidden()) << "a chat tab hides the dots";
    touch.wait(0.5);
    EXPECT_TRUE(atBottom()) << "and shows its newest line";

    // The private tab is now open before the second line comes, the opposite of the first line,
    // which came while another tab was shown.
    tapTab(1);
    orin->send("id=3333&sig=0&t=0&type=2&channel=5&content=10001:" + stringEncode(stringEncode("again")));
    ASSERT_TRUE(runUntil([&] { return screen->privateMsgList().size() == 2; }));
    EXPECT_TRUE(tips[1]->isHidden()) << "no dot on the tab shown";
    EXPECT_EQ(rowTitle(1), "Orin 对  我  说");
}

TEST_F(RoomListsTest, aNewLineFollowsTheListOnlyWhileItWasAtItsBottom) {
    enterAndJoin();
    auto orin = member("20001");
    fillPublicChat(*orin, 14);
    ASSERT_TRUE(atBottom());
    // A line comes over the room's socket in real time: wait for it in the list, then for the scroll.
    auto hear = [&](const std::string& text) {
        // Taken before the line is sent; read afterwards, it might already include the line, and
        // the wait would then never end in success.
        const size_t before = screen->publicMsgList().size();
        return orin->say(text) && runUntil([&] { return screen->publicMsgList().size() > before; });
    };
    ASSERT_TRUE(hear("at the bottom"));
    touch.wait(0.5);
    EXPECT_TRUE(atBottom()) << "followed";

    // The user drags back a little; the list stays where the user put it.
    const CGPoint middle = CGPointMake(160, table().frame().origin.y + 150);
    // A finger moving down pulls older lines into view. The two seconds let the list stop gliding,
    // so the offset kept below is a resting one and can be compared exactly.
    touch.pan(middle, CGPointMake(160, middle.y + 120), 0.3, 8);
    touch.wait(2);
    const double kept = table().contentOffset().y;
    ASSERT_FALSE(atBottom());
    ASSERT_TRUE(hear("while away"));
    touch.wait(0.5);
    EXPECT_EQ(table().contentOffset().y, kept);

    // Long enough to reach the end from where the list rests: with the table's top at 240, the
    // finger goes from y 390 to -10.
    touch.pan(middle, CGPointMake(160, middle.y - 400), 0.3, 8);
    touch.wait(2);
    ASSERT_TRUE(atBottom());
    ASSERT_TRUE(hear("back again"));
    touch.wait(0.5);
    EXPECT_TRUE(atBottom());
    // Checked last, since rowTitle() scrolls the list itself and would spoil the atBottom() check.
    EXPECT_EQ(rowTitle(rows() - 1), "Orin  说:");
}

// The list rests at 240, or at 100 when raised. Halfway between them is 170: let go there it goes
// up to 100, let go one point lower, at 171, it returns to 240.
TEST_F(RoomListsTest, aDragFromTheTabsMovesTheListAndItSettlesAtTheNearerRest) {
    enterAndJoin();
    auto orin = member("20001");
    fillPublicChat(*orin, 14);
    struct Case {
        double releasedAt;
        double settles;
        double shrinkAlpha;
    };
    for (const Case& c : {Case{170, 100, 1}, Case{171, 240, 0}}) {
        SCOPED_TRACE(c.releasedAt);
        touch.wait(1);
        // Away from both edges, so that only a drag from the tabs moves the list.
        table().setContentOffset(CGPointMake(0, 100));
        ASSERT_EQ(tableTop(), 240);
        const CGPoint from = tabPoint(1);
        touch.down(from);
        for (int step = 1; step <= 10; ++step) {
            // The finger covers the distance in ten equal steps. For 170 that is 70 points upward,
            // 7 at a time, and the table's top must follow it exactly.
            touch.move(CGPointMake(from.x, from.y + (c.releasedAt - 240) * step / 10));
            touch.wait(0.016);
        }
        EXPECT_EQ(tableTop(), c.releasedAt);
        // Only the top edge moves. The bottom stays 44 above the screen's lower edge, so the table
        // grows by as much as its top rises.
        EXPECT_EQ(table().frame().size.height, screenHeight() - c.releasedAt - 44);
        touch.up(CGPointMake(from.x, from.y + c.releasedAt - 240));
        touch.wait(0.5);
        EXPECT_EQ(tableTop(), c.settles);
        EXPECT_EQ(screen->shrinkView()->alpha(), c.shrinkAlpha);
        // The raised list is lowered again, because the next case asserts that it starts at 240.
        if (c.settles == 100) {
            touch.tap(*screen->shrinkView());
            touch.wait(0.5);
            EXPECT_EQ(tableTop(), 240);
        }
    }
    // The same drag from the rows scrolls them instead.
    touch.wait(1);
    table().setContentOffset(CGPointMake(0, 100));
    // This point lies below the table's top at 240, on the rows, so the upward pan must leave the
    // table's frame where it is.
    const CGPoint rowsPoint = CGPointMake(160, 400);
    touch.pan(rowsPoint, CGPointMake(160, 330), 0.3, 10);
    touch.wait(0.5);
    EXPECT_EQ(tableTop(), 240);
}

TEST_F(RoomListsTest, theKeyboardRaisesTheListAndTheShrinkButtonLowersIt) {
    enterAndJoin();
    // The first button of the bar opens the chat input and gives its text field the focus; other
    // tests open the input in the same way.
    touch.tap(*screen->buttonBarButtons()[0]);
    touch.wait(0.5);
    ASSERT_TRUE(input().textField()->isFirstResponder());
    EXPECT_EQ(tableTop(), 100);
    // The top rises to 100 and the bottom edge goes up by the keyboard's height. On a screen 568
    // high that leaves 568 - 44 - 100 - 250 = 174.
    EXPECT_EQ(table().frame().size.height, screenHeight() - 44 - 100 - kKeyboard);
    EXPECT_EQ(screen->shrinkView()->alpha(), 1);
    EXPECT_EQ(input().frame().origin.y, screenHeight() - kKeyboard - 50);
    touch.tap(*screen->shrinkView());
    touch.wait(0.5);
    EXPECT_EQ(tableTop(), 240);
    EXPECT_EQ(screen->shrinkView()->alpha(), 0);
}

TEST_F(RoomListsTest, chatTypedInTheInputReachesTheRoomWithinItsLimit) {
    enterAndJoin();
    auto orin = member("20001");
    touch.tap(*screen->buttonBarButtons()[0]);
    touch.wait(0.5);
    EXPECT_EQ(input().placeholder(), "");

    // Seventy pairs make exactly 140 characters but 280 bytes in UTF-8, so the limit is shown to
    // count characters and not bytes.
    std::string longest;
    for (int i = 0; i < 70; ++i)
        longest += "国a";
    typeAndSend(longest);
    ASSERT_TRUE(runUntil([&] { return lastLine("id=3333") != ""; }));
    // The target 0 addresses the whole room; an answer to one user carries that user's id there.
    EXPECT_NE(lastLine("id=3333").find("content=0:"), std::string::npos);
    ASSERT_TRUE(orin->waitFor(
        [&](const nlohmann::json& e) { return e.value("msg", "") == "#|" + stringEncode(longest); }));

    const size_t sent = chat().receivedText().size();
    touch.tap(*screen->buttonBarButtons()[0]);
    touch.wait(0.5);
    touch.type(longest + "x");
    // Pressed directly and not through typeAndSend(), so the short-lived notice is read at once.
    touch.pressKey(platform::Key::Return);
    EXPECT_EQ(hudText(), "一次最多发送140个字");
    // That nothing was sent can only be seen after giving a message time to arrive.
    settle();
    EXPECT_EQ(chat().receivedText().size(), sent) << "141 units are not sent";
}

TEST_F(RoomListsTest, aMutedUserCannotOpenTheInput) {
    enterAndJoin("101");
    auto owner = member("20001", "101");
    // The owner mutes 10001 while the room is open, so the ban has to reach the screen through the
    // chat. The wait matters: a tap before isMuted() turns true would not test the ban.
    owner->command(ScriptedMember::urls().buildMuteUrlWithUID("20001", owner->sid(), "101", "10001", true));
    ASSERT_TRUE(runUntil([&] { return screen->isMuted(); }));
    touch.tap(*screen->buttonBarButtons()[0]);
    // Read before any waiting, while the notice is still up.
    EXPECT_EQ(hudText(), "您已被禁言，5分钟后解禁");
    touch.wait(0.5);
    EXPECT_FALSE(input().textField()->isFirstResponder());
}

TEST_F(RoomListsTest, tappingAnotherUsersLineAnswersThatUser) {
    enterAndJoin();
    auto orin = member("20001");
    auto bo = member("20002");
    ASSERT_TRUE(orin->say("hello room"));
    // Other kinds of line, such as arrivals, may be last until now; the tap needs the spoken line,
    // type 3, in the last row.
    ASSERT_TRUE(runUntil([&] { return screen->publicMsgList().back()->type() == 3; }));
    touch.wait(0.5);
    touch.tap(*shownRow(rows() - 1));
    touch.wait(0.5);
    EXPECT_EQ(input().placeholder(), "对Orin说：");
    EXPECT_EQ(input().userDataInfo().value("type", ""), "public_somebody");
    typeAndSend("hi Orin");
    ASSERT_TRUE(orin->waitFor([](const nlohmann::json& e) {
        return e.value("msg", "").find(stringEncode("hi Orin")) != std::string::npos;
    }));
    // The id of the user answered takes the place of the 0 used for lines to everybody.
    EXPECT_NE(lastLine("id=3333").find("content=20001:"), std::string::npos);
    EXPECT_TRUE(input().userDataInfo().is_null()) << "the target is cleared";

    // A private line answered privately shows at once, from the user.
    orin->send("id=3333&sig=0&t=0&type=2&channel=5&content=10001:" + stringEncode(stringEncode("psst 100%")));
    ASSERT_TRUE(runUntil([&] { return screen->privateMsgList().size() == 1; }));
    EXPECT_EQ(screen->publicMsgList().back()->type(), 4) << "both chat tabs fill: the answer to Orin";
    tapTab(1);
    touch.tap(*shownRow(0));
    touch.wait(0.5);
    EXPECT_EQ(input().userDataInfo().value("type", ""), "private_somebody");
    // The percent sign shows that the text is escaped and decoded the same number of times: it
    // must reappear as typed in the cell and arrive encoded at the other end.
    touch.type("back 100%");
    touch.pressKey(platform::Key::Return);
    // No time passes between Return and this check, so the line must have been added by the screen
    // itself and not by an echo from the chat.
    ASSERT_EQ(screen->privateMsgList().size(), 2u) << "before the chat answers";
    EXPECT_EQ(rowTitle(1), "我 对  Orin  说");
    auto cell = std::dynamic_pointer_cast<VLLiveRoomChatCell>(shownRow(1));
    EXPECT_EQ(cell->msgContentLabel()->text(), "back 100%");
    ASSERT_TRUE(orin->waitFor([](const nlohmann::json& e) {
        return e.value("msg", "").find(stringEncode("back 100%")) != std::string::npos;
    }));

    // The user's own lines answer nobody.
    touch.tap(*shownRow(1));
    touch.wait(0.5);
    EXPECT_TRUE(input().userDataInfo().is_null());
}

TEST_F(RoomListsTest, aGuestIsAskedToLogInBeforeChatting) {
    enterAndJoin();
    // The user's session became a guest's while the room stayed open.
    auto& login = LoginManager::defaultManager();
    // Switched after joining, because the login is to be checked when the input is opened and not
    // only on entering.
    login.setIsAnonyUser(true);
    login.setAnonyUserUID("600000009");
    ASSERT_FALSE(login.isLogin());
    // Clears away an alert that may still be up, so the one examined below comes from the tap.
    VLAlertView::dismiss();
    touch.tap(*screen->buttonBarButtons()[0]);
    touch.wait(0.5);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "您还没有登录，现在去登录?");
    EXPECT_FALSE(input().textField()->isFirstResponder());
    ASSERT_EQ(shownAlert()->buttonTitleAtIndex(1), "确定");
    // Button 1 is the confirming one, as checked just above, and leads to the login screen on the
    // same navigation stack.
    tapAlertButton(1);
    touch.wait(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLoginViewController>(nav->topViewController()));
}

} // namespace
