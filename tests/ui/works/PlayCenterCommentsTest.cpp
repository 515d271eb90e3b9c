#include "PlayCenterScreenFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/works/CommentSectionTitleCell.h"
#include "ui/works/CommentTableViewCell.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLWorkPopularView.h"

namespace {

using Screen = NowPlayingSongViewController;

// Several helpers hold ASSERT_ checks, which is why they return void. A failed one leaves only the
// helper, not the test that called it, so the test runs on and may report further failures that
// follow from the first.
class PlayCenterCommentsTest : public PlayCenterScreenFixture {
protected:
    // Listing, adding and deleting all go to this one path and differ in the act parameter. A
    // reply scripted for the path is therefore not tied to one kind of request.
    static constexpr const char* kComment = "/nvl/mobile/comment";
    // Owned by the logged-in user (10001), one comment by 10002.
    static constexpr int64_t kOwnWork = 5002;
    // Owned by 10002; comments by 10001, 10003 and a reply by 10002.
    static constexpr int64_t kOthersWork = 5001;
    // Owned by 10002, 70 s long, no comments and no gifts.
    static constexpr int64_t kQuietWork = 5006;
    // Owned by 10003, forty comments.
    static constexpr int64_t kBusyWork = 5007;

    void SetUp() override {
        PlayCenterScreenFixture::SetUp();
        MessagesNeighbours::install();
        VLAlertView::setPresenter(hud);
        LoginManager::defaultManager().loginDataInfo().nickName = std::string("Lyra");
        // The maker keeps the page it hands out, so a test can tell that a home page was asked for
        // and read which uid and nick it got. Until then homePage is null.
        VLNeighbours::shared().setPersonHomePageViewControllerMaker([this] {
            homePage = std::make_shared<HomePageStandIn>();
            return homePage;
        });
        VLNeighbours::shared().setLoginViewControllerMaker([this] {
            loginScreen = std::make_shared<UIViewController>();
            return loginScreen;
        });
    }

    // Opens the work and waits until its first page of comments is in.
    void openWithComments(int64_t work, size_t expected) {
        openAndPlay(work);
        waitForComments(expected, 0);
    }
    // Moves on to the list's next work as its button does.
    void nextWithComments(int64_t work, size_t expected) {
        // Counted before the tap, because the works before this one have already asked for their
        // own first pages. Without it the wait could be satisfied by the previous work's list.
        const size_t asked = pageRequests(1);
        playCenter()->fastForwardBtnClick();
        ASSERT_TRUE(waitUntilPlaying(work));
        waitForComments(expected, asked);
    }
    // Until the first page asked after `asked` earlier ones has been answered.
    void waitForComments(size_t expected, size_t asked) {
        // All three conditions are needed. The request count shows that this work has asked, page
        // 2 as the next one to fetch shows that the answer was taken in, and the size shows that
        // it held what the test expects. With an expected size of 0 the size alone would be true
        // before any answer.
        ASSERT_TRUE(runUntil([&] {
            return pageRequests(1) > asked && playCenter()->currentPage() == 2 && comments().size() == expected;
        })) << comments().size();
        touch.wait(0.1);
    }

    // A reference to the controller's own array, so each call sees the list as it is now. Texts
    // from the service stand in it percent-encoded, for example "seeded%201", while the cells show
    // them decoded.
    static const std::vector<nlohmann::json>& comments() { return playCenter()->commentArray(); }
    static UITableView& table() { return *playCenter()->tableView(); }
    static long rows(long section) { return table().numberOfRowsInSection(section); }

    // The requests to the comment route with an act, as their targets.
    std::vector<std::string> commentRequests(const std::string& act) {
        // The trailing "&" makes the act match as a whole value, and it means that act must be
        // followed by another parameter to be found. List requests carrying levellimit are left
        // out, so they don't disturb the page counts.
        std::vector<std::string> found;
        for (const auto& request : service().requests().all())
            if (request.path == kComment && request.target.find("act=" + act + "&") != std::string::npos &&
                request.target.find("levellimit") == std::string::npos)
                found.push_back(request.target);
        return found;
    }
    size_t pageRequests(int page) {
        size_t count = 0;
        // The page number has to be followed by "&" or end the target, so asking for page 1
        // doesn't count page=10. A request adds at most one, since the two tests are joined before
        // the addition.
        for (const auto& target : commentRequests("list"))
            count += target.find("page=" + std::to_string(page) + "&") != std::string::npos ||
                     target.ends_with("page=" + std::to_string(page));
        return count;
    }

    // The first column of a query on the stand-in's state, and a statement run there.
    std::vector<std::string> query(const std::string& sql) {
        // Only the first column is kept, as text, so numbers are compared as strings such as
        // "900". A row without columns gives an empty string and still counts as a row.
        std::vector<std::string> values;
        for (const auto& row : devservice::CommunityStore(service().state()).query(sql))
            values.push_back(row.empty() ? "" : row[0]);
        return values;
    }
    void seed(const std::string& sql) {
        EXPECT_TRUE(devservice::CommunityStore(service().state()).execute(sql)) << sql;
    }
    // Comments on a work, oldest first, by a user, so that the newest stands first in the list.
    void seedComments(int64_t work, int count, const std::string& uid = "10003") {
        // The creation time rises with i, so of 27 seeded comments "seeded 27" heads the list and
        // "seeded 1" comes last. The pid of 0 marks a comment that answers no other. Each call
        // starts again at i = 1, so two calls produce the same times.
        for (int i = 1; i <= count; ++i)
            seed("INSERT INTO comments (wid, uid, pid, content, created, level) VALUES (" + std::to_string(work) +
                 ", '" + uid + "', 0, 'seeded " + std::to_string(i) + "', " + std::to_string(1418500000 + i) +
                 ", 5)");
    }

    // Scrolls the row into the middle of the table and taps it.
    void tapRow(NSIndexPath path) {
        // The row is scrolled into view and laid out before its cell is asked for, since a table
        // holds cells only for rows on show. The wait at the end outlasts the slide of a sheet the
        // tap may bring up, so its buttons are at rest when they are tapped.
        table().scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        frame();
        auto cell = table().cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << path.section << ":" << path.row;
        touch.tap(*cell);
        touch.wait(UIActionSheet::kSlideDuration + 0.1);
    }
    // Null when nothing is up, and also when the top panel is of another kind, such as an alert.
    static std::shared_ptr<UIActionSheet> shownSheet() {
        return std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    }
    static std::vector<std::string> sheetButtons() {
        std::vector<std::string> titles;
        if (auto sheet = shownSheet())
            for (long index = 0; index < sheet->numberOfButtons(); ++index)
                titles.push_back(sheet->buttonTitleAtIndex(index));
        return titles;
    }
    // Finds the button by its title, because the same action has a different index depending on
    // who is looking. The local pointer keeps the sheet alive while it is dismissed, and the wait
    // lets it slide out before the caller looks at what is on top.
    void chooseInSheet(const std::string& title) {
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet) << "a sheet is up";
        for (long index = 0; index < sheet->numberOfButtons(); ++index)
            if (sheet->buttonTitleAtIndex(index) == title) {
                frame();
                touch.tap(*sheet->buttonAtIndex(index));
                touch.wait(UIActionSheet::kSlideDuration + 0.1);
                return;
            }
        FAIL() << "no button " << title;
    }

    std::shared_ptr<VLChatInputView> inputBar() {
        return std::dynamic_pointer_cast<VLChatInputView>(playCenter()->chatInputView());
    }
    // Types into the bar and sends with the return key.
    void typeAndSend(const std::string& text) {
        // The bar needs time to move up with the keyboard. The focus check then makes sure the
        // typed text goes into the bar's field; without focus a later failure would only say that
        // no comment arrived.
        touch.wait(VLChatInputView::kMoveDuration + 0.1);
        ASSERT_TRUE(inputBar()->textField()->isFirstResponder()) << "the bar has the keyboard";
        touch.type(text);
        touch.pressKey(platform::Key::Return);
    }
    void tapCommentButton() {
        frame();
        touch.tap(*playCenter()->commentBtn());
    }
    // Posts a new comment through the comment button and waits for its row.
    void post(const std::string& text) {
        // Success is the list growing by exactly one, so this helper suits only posts that are
        // accepted and shown under the work now playing. Failed posts and those for another work
        // use typeAndSend and wait for a notice instead.
        const size_t before = comments().size();
        tapCommentButton();
        typeAndSend(text);
        ASSERT_TRUE(runUntil([&] { return comments().size() == before + 1; }));
        // The keyboard and the bar are still moving when the row arrives, and expectKeyboardDown
        // compares the bar's exact resting place.
        touch.wait(0.4);
        expectKeyboardDown();
    }
    // Sent, the text takes the keyboard down, and the bar goes back below the screen.
    void expectKeyboardDown() {
        EXPECT_FALSE(inputBar()->textField()->isFirstResponder());
        EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
        EXPECT_EQ(inputBar()->frame().origin.y, inputBar()->oldTop());
    }

    // Scrolls the table to reach the row, so the content offset is different afterwards. Null if
    // the row has no cell or one of another type.
    std::shared_ptr<CommentTableViewCell> commentCell(long row) {
        table().scrollToRowAtIndexPath({Screen::kCommentSection, row}, UITableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        return std::dynamic_pointer_cast<CommentTableViewCell>(
            table().cellForRowAtIndexPath({Screen::kCommentSection, row}));
    }
    std::string titleOf(long section) {
        table().scrollToRowAtIndexPath({section, 0}, UITableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<CommentSectionTitleCell>(table().cellForRowAtIndexPath({section, 0}));
        // A missing title row gets a text of its own, because an empty title is a valid result: it
        // is what a logged-out listener sees in place of the spending.
        return cell ? cell->titleLabel()->text() : "(no title row)";
    }

    // Scrolls to the end and pulls the list up past the footer's trigger.
    void pullUp() {
        // Lets earlier movement of the table settle, so that it can't shift the offset set below.
        touch.wait(0.5);
        // Content shorter than the table would give a negative offset, which would be a pull down
        // from the top; zero keeps such a list where it rests.
        const double bottom = std::max(0.0, table().contentSize().height - table().frame().size.height);
        table().setContentOffset({0, bottom});
        frame();
        // Touches are given in window coordinates, so the table's visible area is converted first.
        // The drag runs from 20 points above its lower edge to 20 below its upper one, which pulls
        // the list nearly its whole height past the end.
        CGRect rect = table().convertRectToView(table().bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        touch.pan({x, rect.origin.y + rect.size.height - 20}, {x, rect.origin.y + 20}, 0.3, 12);
        touch.wait(0.1);
    }

    void logOut() { LoginManager::defaultManager().resetForTesting(); }
    // Sets uid, session and nickname again, since logOut resets the whole login manager. The
    // session is opened in the service's own state, so the sid is one the service has issued.
    void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(*info.uid);
        info.nickName = std::string("Lyra");
    }

    std::shared_ptr<HudTexts> hud = std::make_shared<HudTexts>();
    std::shared_ptr<HomePageStandIn> homePage;
    std::shared_ptr<UIViewController> loginScreen;
};

} // namespace

// The rows under the card for works with and without comments and gifts,
// as the listener and as nobody.
TEST_F(PlayCenterCommentsTest, theSectionsShowTheirEmptyFormsAndTheListenersSpending) {
    // One work as seen by one listener. The expected cost is empty for the logged-out case, and
    // seatRows is 1 for a work without gifts, because a row inviting the first gift takes the
    // place of the givers.
    struct Case {
        int64_t work;
        bool loggedIn;
        const char* cost;
        long seatRows;
        const char* commentTitle;
        long commentRows;
    };
    const std::vector<Case> cases{Case{kQuietWork, true, "您已经消费了0金币", 1, "暂无评论", 0},
                                  Case{kOthersWork, true, "您已经消费了100金币", 2, "评论", 3},
                                  Case{kQuietWork, false, "", 1, "暂无评论", 0}};
    // The list holds the works in the order of the cases, as the loop moves from one to the next
    // with the forward button. The logged-out case has to stay last, since nothing logs the user
    // in again.
    openAndAppear({kQuietWork, kOthersWork, kQuietWork}, 0);
    for (size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(index);
        if (!c.loggedIn)
            logOut();
        // The first work starts by itself when the screen appears, so there is no button to press
        // and no earlier page request to discount.
        if (index == 0) {
            ASSERT_TRUE(waitUntilPlaying(c.work));
            waitForComments(static_cast<size_t>(c.commentRows), 0);
        } else {
            nextWithComments(c.work, static_cast<size_t>(c.commentRows));
        }
        EXPECT_EQ(table().numberOfSections(), 6);
        EXPECT_EQ(titleOf(Screen::kVipTitleSection), c.cost);
        EXPECT_EQ(rows(Screen::kVipSeatSection), c.seatRows);
        EXPECT_EQ(titleOf(Screen::kCommentTitleSection), c.commentTitle);
        EXPECT_EQ(rows(Screen::kCommentSection), c.commentRows);
        EXPECT_FALSE(playCenter()->refreshFooterView()) << "a short first page has no footer";
        // In these cases a single row is the invitation and not a giver, so its text and its fixed
        // height of 100 can be checked.
        if (c.seatRows == 1) {
            table().scrollToRowAtIndexPath({Screen::kVipSeatSection, 0}, UITableViewScrollPosition::Middle, false);
            table().layoutIfNeeded();
            auto row = table().cellForRowAtIndexPath({Screen::kVipSeatSection, 0});
            ASSERT_TRUE(row);
            EXPECT_EQ(row->textLabel()->text(), "TA还没有任何礼物，您只要送一个礼物就能上贵宾席了！");
            EXPECT_EQ(table().rectForRowAtIndexPath({Screen::kVipSeatSection, 0}).size.height, 100);
        }
    }
}

TEST_F(PlayCenterCommentsTest, aVipRowOpensTheGiversHomePage) {
    openWithComments(kOthersWork, 3);
    ASSERT_EQ(rows(Screen::kVipSeatSection), 2);
    // The expected uid is taken from the work's own details, which ties row 1 of the section to
    // entry 1 of hotfans without fixing who the giver is.
    const auto fans = platform::Json::getArray(playCenter()->opusDetailInfo(), "hotfans");
    tapRow({Screen::kVipSeatSection, 1});
    ASSERT_TRUE(runUntil([&] { return homePage != nullptr; }));
    EXPECT_EQ(homePage->uid, std::to_string(platform::Json::getInt64(fans[1], "uid")));
    // A gift row passes on only the uid. A comment's author is opened with a nickname as well, as
    // the test of the sheet's home page button shows.
    EXPECT_EQ(homePage->nick, std::nullopt);
}

// Twenty comments bring the footer; a pull appends the last seven and the
// footer goes for good; a second pull while a page is out asks once; a failed
// page brings the footer back for the same page.
TEST_F(PlayCenterCommentsTest, pagesComeByPullsUntilAShortPage) {
    seedComments(kQuietWork, 27);
    openWithComments(kQuietWork, 20);
    ASSERT_TRUE(playCenter()->refreshFooterView());
    EXPECT_EQ(playCenter()->currentPage(), 2);

    // Queued after the first page is in, so the request for page 2 is the one that fails.
    service().scriptNext("api", kComment, devservice::ScriptedReply(500, "down"));
    pullUp();
    // The request being logged isn't enough, as its answer may still be on the way; reloading
    // turning false shows that the failure was handled.
    ASSERT_TRUE(runUntil([&] { return pageRequests(2) == 1 && !playCenter()->reloading(); }));
    touch.wait(0.2);
    EXPECT_EQ(comments().size(), 20u);
    ASSERT_TRUE(playCenter()->refreshFooterView()) << "the failed page can be pulled for again";
    EXPECT_EQ(playCenter()->currentPage(), 2);

    // The delay has to outlast the second pull, which waits 0.5 s and drags for 0.3 s before it
    // lets go. With a quick reply the page would already be in, and the test would no longer cover
    // a pull during loading.
    service().scriptNext("api", kComment, devservice::ScriptedReply::late(1.5));
    pullUp();
    EXPECT_TRUE(playCenter()->reloading());
    pullUp();
    ASSERT_TRUE(runUntil([&] { return comments().size() == 27; }));
    // One of the two is the failed request from before and the other is the late one. A second
    // pull that asked again would make it three.
    EXPECT_EQ(pageRequests(2), 2u) << "the second pull while the page was out asked nothing";
    EXPECT_FALSE(playCenter()->refreshFooterView());
    EXPECT_EQ(platform::Json::getString(comments().back(), "content"), "seeded%201");

    pullUp();
    touch.wait(0.5);
    EXPECT_EQ(pageRequests(3), 0u) << "no footer, no more pages";
}

// A comment reaches the stand-in as typed and shows first as typed, the
// counters grow and the rows alternate from the top.
TEST_F(PlayCenterCommentsTest, aPostedCommentShowsFirstAsTypedAndCountsOnce) {
    openWithComments(kOthersWork, 3);
    // Read before the post, because the starting counts come from the service's data and only the
    // step of one is under test. The same number is kept in the card's view, in opusInfo and in
    // the work's details, and all three have to move together.
    const int64_t counted = playCenter()->userInfoCell()->popularView()->commentCount();
    const int64_t commCnt = playCenter()->opusInfo()->commCnt;
    // The text holds "&", "#", "+", "%" and a space, which change meaning in a request if they are
    // not encoded, or are encoded twice. The store must end up with the very same characters.
    post("A&B #1+1 100%");
    EXPECT_EQ(query("SELECT content FROM comments WHERE wid = 5001 ORDER BY id DESC LIMIT 1"),
              std::vector<std::string>{"A&B #1+1 100%"});
    EXPECT_TRUE(hud->has("发表评论成功"));
    auto first = commentCell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->messageLabel()->text(), "A&B #1+1 100%");
    EXPECT_EQ(first->nameLabel()->plainText(), "Lyra");
    EXPECT_EQ(titleOf(Screen::kCommentTitleSection), "评论");
    EXPECT_EQ(playCenter()->userInfoCell()->popularView()->commentCount(), counted + 1);
    EXPECT_EQ(playCenter()->opusInfo()->commCnt, commCnt + 1);
    EXPECT_EQ(platform::Json::getInt64(playCenter()->opusDetailInfo(), "comment"), commCnt + 1);
    // The new row pushes the three old ones down by one, so each of them has to change its colour:
    // the row that was 0 and white is now 1 and grey.
    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto cell = commentCell(row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->backgroundColor(), row % 2 ? HexColor(0xF2F2F2) : UIColor::whiteColor());
    }
    // The shown entry must carry the id the service gave it, since replying to it or deleting it
    // goes by that id.
    const std::string id = query("SELECT MAX(id) FROM comments")[0];
    EXPECT_EQ(platform::Json::getString(comments()[0], "id"), id);
}

// The own nickname, " 回复 ", the one answered and a colon, in the mark-up's
// colours; the answered user is stored; the context goes with the request.
TEST_F(PlayCenterCommentsTest, aReplyNamesWhomItAnswersAndTheContextClears) {
    // The author is known to the service both as a user and through a profile, and the comment
    // gets the fixed id 900 so that the reply's stored pid can be compared with it.
    seed("INSERT INTO users (uid, nickname) VALUES ('10009', 'Xiaoming')");
    seed("INSERT INTO profiles (uid, nickname, level, headpic) VALUES ('10009', 'Xiaoming', 5, '')");
    seed("INSERT INTO comments (id, wid, uid, pid, content, created, level) VALUES "
         "(900, 5006, '10009', 0, 'hello', 1418500000, 5)");
    openWithComments(kQuietWork, 1);
    tapRow({Screen::kCommentSection, 0});
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"回复此评论", "查看TA的个人主页", "取消"}));
    chooseInSheet("回复此评论");
    EXPECT_EQ(inputBar()->placeholder(), "回复Xiaoming：");
    typeAndSend("you too");
    // Checked straight after sending, before the answer is in. If the context stayed, the next
    // plain comment would go out as a reply to the same person; the post at the end of this test
    // covers that with its pid of 0.
    EXPECT_TRUE(inputBar()->userDataInfo().is_null()) << "cleared as the request left";
    ASSERT_TRUE(runUntil([&] { return comments().size() == 2; }));
    touch.wait(0.4);
    expectKeyboardDown();
    EXPECT_EQ(query("SELECT pid FROM comments WHERE content = 'you too'"), std::vector<std::string>{"900"});
    EXPECT_EQ(platform::Json::getInt64(comments()[0], "touid"), 10009);
    EXPECT_EQ(platform::Json::getString(comments()[0], "touname"), "Xiaoming");
    auto cell = commentCell(0);
    ASSERT_TRUE(cell);
    // The label's raw text is parsed as mark-up, so that colours are compared along with the
    // words. Plain text alone would hide a wrong colour or a wrongly split name.
    const auto runs = RichTextMarkup::parse(cell->nameLabel()->text());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Lyra");
    EXPECT_FALSE(runs[0].color) << "the label's own colour";
    EXPECT_EQ(runs[1].text, " 回复 ");
    EXPECT_EQ(runs[1].color, HexColor(0x484848));
    EXPECT_EQ(runs[2].text, "Xiaoming");
    EXPECT_EQ(runs[2].color, HexColor(0x83A2C1));
    EXPECT_EQ(runs[3].text, ":");

    post("plain again");
    EXPECT_EQ(query("SELECT pid FROM comments WHERE content = 'plain again'"), std::vector<std::string>{"0"});
    EXPECT_EQ(commentCell(0)->nameLabel()->plainText(), "Lyra");
}

TEST_F(PlayCenterCommentsTest, aFailedPostAddsNothingAndALongOneShowsWhole) {
    openWithComments(kQuietWork, 0);
    // The request itself succeeds with 200 and the refusal is in the body's status, so this covers
    // the path where the answer has to be read to see the failure.
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, R"({"status":301,"msg":"no"})"));
    tapCommentButton();
    typeAndSend("lost words");
    ASSERT_TRUE(runUntil([&] { return hud->has("发表评论失败！"); }));
    touch.wait(0.2);
    EXPECT_TRUE(comments().empty());
    EXPECT_EQ(titleOf(Screen::kCommentTitleSection), "暂无评论");

    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "long words";
    // Sixty times ten letters, all of one byte each. The full 600 must come back from the store
    // and stand in the label, so a cut on either side would show.
    ASSERT_EQ(text.size(), 600u);
    post(text);
    EXPECT_EQ(query("SELECT content FROM comments WHERE wid = 5006"), std::vector<std::string>{text});
    auto cell = commentCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->messageLabel()->text(), text);
    const double width = UIScreen::mainScreen().bounds().size.width;
    // Measures the text the way the cell has to: the screen width less 48, at size 15. The row is
    // that height rounded up plus 55, so 180.2 would give 181 + 55 = 236. Changing the cell's
    // margins or font means changing these numbers too.
    const double needed = EmojiLabel::sizeForText(text, width - 48, UIFont::systemFontOfSize(15)).height;
    // Guards the test itself: the text must wrap over several lines, or the height checks below
    // would pass for a cell of fixed height.
    EXPECT_GT(needed, 100);
    EXPECT_GE(cell->messageLabel()->frame().size.height, needed);
    EXPECT_EQ(table().rectForRowAtIndexPath({Screen::kCommentSection, 0}).size.height, std::ceil(needed) + 55);
}

// Who looks decides the buttons and the tag.
TEST_F(PlayCenterCommentsTest, theSheetsButtonsFollowWhoIsLooking) {
    // The logged-in user is 10001. Tag 1 is their own comment on another's work, tag 2 someone
    // else's comment there, and tag 3 someone else's comment on their own work, where they may
    // both reply and delete.
    struct Case {
        int64_t work;
        const char* commentId;
        long tag;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases{Case{kOthersWork, "1", 1, {"删除评论", "取消"}},
                                  Case{kOthersWork, "2", 2, {"回复此评论", "查看TA的个人主页", "取消"}},
                                  Case{kOwnWork, "4", 3, {"回复此评论", "查看TA的个人主页", "删除评论", "取消"}}};
    openAndAppear({kOthersWork, kOwnWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kOthersWork));
    waitForComments(3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commentId);
        // Cases on the same work stand next to each other, so the player moves on only when the
        // work changes, in the order of the list given above.
        if (c.work != std::atoll(currentWid().c_str()))
            nextWithComments(c.work, 1);
        // The row is looked up by id, so the case doesn't depend on where the comment stands in
        // the list.
        long row = 0;
        while (platform::Json::getString(comments()[row], "id") != c.commentId)
            ++row;
        tapRow({Screen::kCommentSection, row});
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->tag(), c.tag);
        EXPECT_EQ(sheetButtons(), c.buttons);
        EXPECT_EQ(sheet->actionSheetStyle(), UIActionSheetStyle::BlackTranslucent);
        // Cancelling also clears the way for the next case, as a sheet still up would be taken for
        // the next one.
        chooseInSheet("取消");
        EXPECT_FALSE(shownSheet());
    }
}

TEST_F(PlayCenterCommentsTest, theHomePageButtonOpensTheAuthorsPage) {
    openWithComments(kOthersWork, 3);
    tapRow({Screen::kCommentSection, 1});
    chooseInSheet("查看TA的个人主页");
    ASSERT_TRUE(runUntil([&] { return homePage != nullptr; }));
    EXPECT_EQ(homePage->uid, "10003");
    EXPECT_EQ(homePage->nick, std::optional<std::string>("Cai"));
}

// A deletion asks first, leaves the counters, keeps the entry on a failure,
// and is refused without the right.
TEST_F(PlayCenterCommentsTest, deletingAsksAndChecksTheRight) {
    openWithComments(kOwnWork, 1);
    post("mine to go");
    // Read after the post, so the counts already include the comment about to go. They are
    // compared with the same values after the deletion, which shows that deleting doesn't take
    // them down.
    const int64_t counted = playCenter()->userInfoCell()->popularView()->commentCount();
    const int64_t commCnt = playCenter()->opusInfo()->commCnt;

    // Queued after the post has been answered, so that the deletion gets this refusal.
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, R"({"status":300,"msg":"no"})"));
    tapRow({Screen::kCommentSection, 0});
    chooseInSheet("删除评论");
    auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "是否确定删除该评论？");
    tapAlertButton("确定");
    ASSERT_TRUE(runUntil([&] { return hud->has("删除评论失败!"); }));
    EXPECT_EQ(comments().size(), 2u) << "the entry stays";

    tapRow({Screen::kCommentSection, 0});
    chooseInSheet("删除评论");
    tapAlertButton("确定");
    ASSERT_TRUE(runUntil([&] { return comments().size() == 1; }));
    EXPECT_EQ(query("SELECT COUNT(*) FROM comments WHERE content = 'mine to go'"), std::vector<std::string>{"0"});
    EXPECT_EQ(playCenter()->userInfoCell()->popularView()->commentCount(), counted);
    EXPECT_EQ(playCenter()->opusInfo()->commCnt, commCnt);

    // Another person logs in while the question is up: the right is theirs to lack.
    tapRow({Screen::kCommentSection, 0});
    chooseInSheet("删除评论");
    // Earlier deletions are in the log already, so the count is taken here and must not have grown
    // by the end. The new uid is neither the work's owner nor the comment's author, and the check
    // has to happen when the question is answered, not when it was put.
    const size_t deletes = commentRequests("del").size();
    LoginManager::defaultManager().loginDataInfo().uid = std::string("10004");
    tapAlertButton("确定");
    EXPECT_TRUE(hud->has("没有权限删除!"));
    touch.wait(0.5);
    EXPECT_EQ(commentRequests("del").size(), deletes);
    EXPECT_EQ(comments().size(), 1u);
}

// The sheet acts on the comment it was opened on: a new comment moving the
// rows under it changes nothing, and after the work ended it does nothing.
TEST_F(PlayCenterCommentsTest, theSheetKeepsItsCommentWhileRowsMoveOrGo) {
    openWithComments(kOthersWork, 3);
    const std::string keptId = platform::Json::getString(comments()[2], "id");
    ASSERT_EQ(platform::Json::getString(comments()[2], "uid"), "10001") << "the user's own, deletable";
    // The post's answer is held back for a second, so its row is inserted while the sheet for
    // another comment is already open.
    service().scriptNext("api", kComment, devservice::ScriptedReply::late(1.0));
    tapCommentButton();
    typeAndSend("arrives late");
    // Row 2 becomes row 3 when the late comment arrives, and the comment that was in row 1 moves
    // into row 2. A sheet that remembered the row would delete that one, which is why the id in
    // the request is compared with the one noted at the start.
    tapRow({Screen::kCommentSection, 2});
    ASSERT_TRUE(shownSheet());
    ASSERT_TRUE(runUntil([&] { return comments().size() == 4; }));
    chooseInSheet("删除评论");
    tapAlertButton("确定");
    ASSERT_TRUE(runUntil([&] { return !commentRequests("del").empty(); }));
    EXPECT_NE(commentRequests("del")[0].find("id=" + keptId), std::string::npos) << commentRequests("del")[0];
    ASSERT_TRUE(runUntil([&] { return comments().size() == 3; }));
    EXPECT_EQ(platform::Json::getString(comments()[0], "content"), "arrives%20late");
}

TEST_F(PlayCenterCommentsTest, aSheetLeftOpenUntilTheWorkEndsDoesNothing) {
    openAndAppear({kOwnWork, kQuietWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kOwnWork));
    ASSERT_TRUE(runUntil([&] { return comments().size() == 1; }));
    tapRow({Screen::kCommentSection, 0});
    ASSERT_TRUE(shownSheet());
    // The sheet stays up while the work plays to its end and the list moves on, so the comment it
    // was opened for is no longer in the list when its button is tapped.
    ASSERT_TRUE(playUntilNext(30));
    ASSERT_TRUE(waitUntilPlaying(kQuietWork));
    chooseInSheet("删除评论");
    // Leaves time for an alert or a request to turn up, since the checks below are about things
    // that must not happen.
    touch.wait(0.5);
    EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel()))
        << "no question for a comment no longer there";
    EXPECT_TRUE(commentRequests("del").empty());
}

// A comment started on a work belongs to it: typed while the work ends and
// the list moves on, it is posted under the work it was started on and not
// shown under the next one.
TEST_F(PlayCenterCommentsTest, aCommentSentAfterItsWorkEndedLandsUnderThatWork) {
    openAndAppear({kOwnWork, kQuietWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kOwnWork));
    ASSERT_TRUE(runUntil([&] { return comments().size() == 1; }));
    // The bar is opened while the first work plays, and that moment fixes which work the comment
    // belongs to. Sending happens only after the change.
    tapCommentButton();
    ASSERT_TRUE(playUntilNext(30));
    ASSERT_TRUE(waitUntilPlaying(kQuietWork));
    // The next work's own comments must be in before they are counted; otherwise their arrival
    // would change the size and look like the posted comment.
    ASSERT_TRUE(runUntil([&] { return playCenter()->currentPage() == 2; }));
    const size_t shown = comments().size();
    typeAndSend("started on the first");
    // The list on show isn't meant to grow, so the notice is the sign that the post was answered.
    ASSERT_TRUE(runUntil([&] { return hud->has("发表评论成功"); }));
    touch.wait(0.4);
    EXPECT_EQ(query("SELECT wid FROM comments WHERE content = 'started on the first'"),
              std::vector<std::string>{std::to_string(kOwnWork)});
    EXPECT_EQ(comments().size(), shown) << "the next work's list is left as it was";
}

// Every action that needs a user asks for a login instead; "确定" opens the login screen.
TEST_F(PlayCenterCommentsTest, loggedOutEveryActionAsksForALogin) {
    logOut();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Each action is a closure, so the same checks on alert, keyboard and login screen run after
    // all of them.
    const std::vector<Case> cases{
        {"comment button", [&] { tapCommentButton(); }},
        {"reply",
         [&] {
             tapRow({Screen::kCommentSection, 0});
             chooseInSheet("回复此评论");
         }},
        // The sheet of one's own comment, opened before the login ran out.
        {"delete",
         [&] {
             // The delete button is offered only to someone with the right to it, so the user has
             // to be logged in while the sheet opens. Logging out before the choice leaves a sheet
             // whose button needs a login that is gone.
             logIn();
             tapRow({Screen::kCommentSection, 1});
             logOut();
             chooseInSheet("删除评论");
         }},
    };
    // A work of one picture: no slide show runs while other screens come and go.
    seedComments(kQuietWork, 1, "10001");
    seedComments(kQuietWork, 1, "10002");
    openWithComments(kQuietWork, 2);
    // Both comments were seeded with the same creation time, 1418500001, so the order is checked
    // here: the delete case relies on row 1 being the user's own.
    ASSERT_EQ(platform::Json::getString(comments()[1], "uid"), "10001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a screen made for the previous one can't pass for this
        // one's.
        loginScreen.reset();
        c.act();
        touch.wait(0.3);
        auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "您还没有登录，现在去登录?");
        EXPECT_FALSE(inputBar()->textField()->isFirstResponder());
        tapAlertButton("确定");
        ASSERT_TRUE(loginScreen);
        EXPECT_TRUE(runUntil([&] { return nav->topViewController() == loginScreen; }));
        // Goes back to the play screen, where the next case starts.
        nav->popViewControllerAnimated(false);
        touch.wait(0.5);
    }
    EXPECT_TRUE(commentRequests("add").empty());
    EXPECT_TRUE(commentRequests("del").empty());
}

// Pulled down, the picture grows by the pull and stays at the top with the
// top bar; far down the rocket fades in, and its tap scrolls back up.
TEST_F(PlayCenterCommentsTest, aPullStretchesThePictureAndTheRocketScrollsUp) {
    openWithComments(kBusyWork, 20);
    const double width = UIScreen::mainScreen().bounds().size.width;
    // Set directly, so the pull is exactly 60 points. On a screen 320 wide the scale is 1 + 60 /
    // 320 = 1.1875 and the picture 380 wide, and with its top at -60 it still begins at the upper
    // edge of the visible area.
    table().setContentOffset({0, -60});
    auto picture = playCenter()->imgPlayerView();
    EXPECT_NEAR(picture->transform().a, 1 + 60 / width, 1e-9);
    EXPECT_NEAR(picture->frame().origin.y, -60, 1e-9);
    EXPECT_NEAR(picture->frame().size.width, width + 60, 1e-9);
    EXPECT_NEAR(playCenter()->playTopMenuBar()->frame().origin.y, -60, 1e-9);

    CGRect rect = table().convertRectToView(table().bounds(), window.get());
    touch.down({160, rect.origin.y + 50});
    touch.move({160, rect.origin.y + 150});
    touch.move({160, rect.origin.y + 250});
    // A finger's 200 points needn't move the table by as much, so the real offset is read and the
    // picture is compared with that.
    const double pulled = table().contentOffset().y;
    EXPECT_LT(pulled, -20) << "a real pull";
    EXPECT_NEAR(picture->transform().a, 1 - pulled / width, 1e-9);
    EXPECT_NEAR(picture->frame().origin.y, pulled, 1e-9);
    touch.up({160, rect.origin.y + 250});
    touch.wait(1);
    EXPECT_TRUE(CGAffineTransformIsIdentity(picture->transform()));
    EXPECT_NEAR(picture->frame().origin.y, 0, 1e-9);

    // Half the screen's height is the threshold. One point before it no rocket exists; at the
    // threshold it is created but transparent, and scrolling further starts the fade.
    const double half = UIScreen::mainScreen().bounds().size.height / 2;
    table().setContentOffset({0, half - 1});
    EXPECT_FALSE(playCenter()->scrollToTopImageView());
    table().setContentOffset({0, half});
    auto rocket = playCenter()->scrollToTopImageView();
    ASSERT_TRUE(rocket);
    EXPECT_EQ(rocket->alpha(), 0) << "made unseen";
    table().setContentOffset({0, half + 10});
    touch.wait(Screen::kRocketFadeSeconds + 0.05);
    EXPECT_EQ(rocket->alpha(), 1);
    const CGRect view = playCenter()->view()->bounds();
    EXPECT_EQ(CGRectGetMaxX(rocket->frame()), view.size.width);
    EXPECT_EQ(CGRectGetMaxY(rocket->frame()), view.size.height - 64);
    // Back above the threshold the rocket only fades out. The same view is kept and fades in again
    // further down, so the pointer taken earlier stays good for the tap.
    table().setContentOffset({0, half - 10});
    touch.wait(Screen::kRocketFadeSeconds + 0.05);
    EXPECT_EQ(rocket->alpha(), 0);

    // Far enough down that the tap has a real distance to scroll. Reaching the top also takes the
    // list above the threshold, so the rocket must be hidden again.
    table().setContentOffset({0, half * 3});
    touch.wait(Screen::kRocketFadeSeconds + 0.05);
    frame();
    touch.tap(*rocket);
    touch.wait(1);
    EXPECT_EQ(table().contentOffset().y, 0);
    EXPECT_EQ(rocket->alpha(), 0);
}

// Entries of uneven shape and names holding mark-up show as written.
TEST_F(PlayCenterCommentsTest, badEntriesShowAsWrittenAndNeverBreakTheList) {
    // Of the six entries only the three objects become comments; the number, the text and the null
    // are passed over. The first has a touid but no touname and so shows no reply part, while the
    // second has both. Numbers given as nick or content show as their digits.
    const std::string page = R"({"status":0,"list":[
        {"id":"501","uid":"10002","nick":"%3Cfont%20color%3D'%23e13138'%3E%E7%AE%A1%E7%90%86%E5%91%98%3C%2Ffont%3E",
         "content":"100% 1+1 a&b","tm":"later","touid":"x"},
        {"id":502,"uid":10003,"nick":12,"content":42,"touid":"10002","touname":"<b>&"},
        7, "text", null,
        {"content":"no id"}]})";
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, page));
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, page));
    openAndAppear({kQuietWork, kQuietWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kQuietWork));
    waitForComments(3, 0);
    auto first = commentCell(0);
    ASSERT_TRUE(first);
    // The encoded name is decoded once and then shown letter for letter. If it were taken as
    // mark-up, the tags would vanish and the name would appear coloured.
    EXPECT_EQ(first->nameLabel()->plainText(), "<font color='#e13138'>管理员</font>");
    EXPECT_EQ(first->messageLabel()->text(), "100% 1+1 a&b");
    auto second = commentCell(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->nameLabel()->plainText(), "12 回复 <b>&:");
    EXPECT_EQ(second->messageLabel()->text(), "42");

    // A list that is no array, and a post answered without an id.
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, R"({"status":0,"list":{"a":1}})"));
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, R"({"status":0,"list":{"a":1}})"));
    // An object in place of the list counts as an empty page: no rows, and the next page number
    // still moves to 2, which the wait inside relies on.
    nextWithComments(kQuietWork, 0);
    service().scriptNext("api", kComment, devservice::ScriptedReply(200, R"({"status":0})"));
    // The comment is shown although the answer names no id, and its entry then gives an empty one.
    post("1+1 100% a&b");
    EXPECT_EQ(commentCell(0)->messageLabel()->text(), "1+1 100% a&b");
    EXPECT_EQ(platform::Json::getString(comments()[0], "id"), "");
}
