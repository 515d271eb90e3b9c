/*
 * Drives a live room's member card through simulated touches and checks it against the screen's
 * state, the alerts and progress messages, and the requests and database of a test service. Two
 * tests build the card alone and feed it a member and a viewer's role. The others enter room 100,
 * bring in further members over their own connections, open the card mostly from the audience tab,
 * and follow what its buttons do to the card, to the member's entry and to the other side. Waiting
 * matters throughout: the member must be known to the screen before its row is sought, and the
 * slide must end before the card is judged open or closed.
 */
#include "ChatRoomFixture.h"

#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/model/UserInfo.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLChatToUserView.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomChatCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatInputView.h"

namespace {

using Json = nlohmann::json;

// The card alone: which buttons a viewer of one role gets on a member of another.
class ChatToUserViewTest : public ControllerTest {};

// Kick and mute need a viewer whose role is strictly higher than the member's: 80 over 40, 80 over
// 0 and 40 over 0 pass, while equal roles fail. The administrator button also needs the viewer to
// be 80, so 40 over 0 may kick but not appoint. Its title depends on the member's role only where
// the button is enabled; the disabled cases here share one text.
TEST_F(ChatToUserViewTest, theViewersRoleAgainstTheMembersEnablesTheModeratorButtons) {
    struct Case {
        int64_t viewer;
        int64_t shown;
        bool moderate; // kick and mute
        bool admin;
        const char* adminTitle;
    };
    const Case cases[] = {
        {80, 80, false, false, "封为管理员"}, {80, 40, true, true, "取消管理员"},
        {80, 0, true, true, "设置管理员"},    {40, 80, false, false, "封为管理员"},
        {40, 40, false, false, "封为管理员"}, {40, 0, true, false, "封为管理员"},
        {0, 80, false, false, "封为管理员"},  {0, 40, false, false, "封为管理员"},
        {0, 0, false, false, "封为管理员"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "viewer " << c.viewer << " member " << c.shown);
        // Each case gets a new member and a new card, so no title or enabled state carries over
        // from the case before.
        auto member = std::make_shared<VLChatMsgInfo>();
        member->setUid("20001");
        member->setRole(c.shown);
        auto card = std::make_shared<VLChatToUserView>(CGRectMake(0, 0, 320, 568));
        card->updateUIWithChatMsgInfo(member, c.viewer);
        for (const auto& always : {card->followBtn(), card->sayToTAPublicBtn(), card->sayToTAPrivateBtn()})
            EXPECT_TRUE(always->isEnabled());
        EXPECT_EQ(card->kickOutRoomBtn()->isEnabled(), c.moderate);
        EXPECT_EQ(card->muteBtn()->isEnabled(), c.moderate);
        EXPECT_EQ(card->setAsAdminBtn()->isEnabled(), c.admin);
        EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), c.adminTitle);
    }
}

// The card keeps the member object it was given and writes to it, so the test reads the changes
// back from its own pointer. The administrator switch moves the role between 40 and 0, and the
// titles follow.
TEST_F(ChatToUserViewTest, showsTheMemberAndWritesTheStatesItChanges) {
    auto member = std::make_shared<VLChatMsgInfo>();
    member->setUid("20001");
    // The name is set percent-encoded and the label must show it decoded: %20 becomes a space and
    // the three UTF-8 bytes become one character.
    member->setNickName("Orin%20%E5%B0%8F");
    member->setHasAlreadyPayattion(true);
    member->setHasMuted(true);
    auto card = std::make_shared<VLChatToUserView>(CGRectMake(0, 0, 320, 568));
    card->updateUIWithChatMsgInfo(member, 80);
    EXPECT_EQ(card->nickNameLabel()->text(), "Orin 小");
    EXPECT_EQ(card->userIDLabel()->text(), "ID:20001");
    EXPECT_EQ(card->followBtn()->currentTitle(), "取消关注");
    EXPECT_EQ(card->muteBtn()->currentTitle(), "取消禁言");
    EXPECT_TRUE(card->userImageBtn()->currentImage()) << "the default picture while the photo loads";
    EXPECT_EQ(card->blurBGImageView()->alpha(), 0) << "the toolbar backdrop until a photo has loaded";

    card->changePayattionBtnState(false);
    card->changeMuteBtnState(false);
    card->updateSetAsAdminBtnState(true);
    EXPECT_FALSE(member->hasAlreadyPayattion());
    EXPECT_FALSE(member->hasMuted());
    EXPECT_EQ(member->role(), 40);
    EXPECT_EQ(card->followBtn()->currentTitle(), "关注");
    EXPECT_EQ(card->muteBtn()->currentTitle(), "禁言");
    EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), "取消管理员");
    card->updateSetAsAdminBtnState(false);
    EXPECT_EQ(member->role(), 0);
    EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), "设置管理员");
}

// The card in the room, against the stand-in and members played by the test.
class UserCardTest : public ChatRoomFixture {
protected:
    void SetUp() override {
        ChatRoomFixture::SetUp();
        MessagesNeighbours::install();
        platform::KeyboardPresenter::shared().setPlainKeyboardHeight(250);
    }

    UITableView& table() { return *screen->tableView(); }
    // In UIKit, setting the index from code sends no action, so the handler is called by hand to
    // make the screen change its content. As the tests use them, 0 is the public chat, 1 the
    // private chat, 2 the audience and 3 the microphone queue.
    void showTab(long tab) {
        screen->segmentedCtrl()->setSelectedSegmentIndex(tab);
        screen->segmentedControlClick(*screen->segmentedCtrl(), tab);
        touch.wait(0.4);
    }
    // Scrolls and lays out first because a UIKit table hands out cells only for rows on screen. It
    // works on whichever tab is showing, so the caller picks the tab beforehand.
    std::shared_ptr<UITableViewCell> shownRow(long row) {
        table().scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0),
                                       UITableViewScrollPosition::Bottom, false);
        table().layoutIfNeeded();
        return table().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    }
    // The audience row of uid, on screen.
    std::shared_ptr<VLLiveRoomAudienceCell> audienceRow(const std::string& uid) {
        // Goes through the whole tab row by row, so null means the member has no row, not that the
        // row is out of sight. Rows of another cell type, such as the guests' summary, fail the
        // cast and are passed over. The audience tab stays selected afterwards.
        showTab(2);
        for (long row = 0; row < table().numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(shownRow(row));
            if (cell && cell->chatMsgInfo() && cell->chatMsgInfo()->uid() == uid)
                return cell;
        }
        return nullptr;
    }
    // A failed assertion here leaves only this helper, not the test. openCard then finds no card
    // and returns null, which is why its callers assert the result.
    void tapAudiencePhoto(const std::string& uid) {
        auto row = audienceRow(uid);
        ASSERT_TRUE(row) << uid;
        touch.tap(*row->userImageView());
        touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
    }
    // Opens the card of uid from its audience row and waits for the slide.
    std::shared_ptr<VLChatToUserView> openCard(const std::string& uid) {
        tapAudiencePhoto(uid);
        auto card = shownCard();
        EXPECT_TRUE(card) << uid;
        return card;
    }
    // The card on the screen now, if any.
    std::shared_ptr<VLChatToUserView> shownCard() {
        // Having a superview is what counts as shown, so a dismissed card that the screen still
        // refers to gives null.
        auto card = screen->chatToUserView();
        return card && card->superview() ? card : nullptr;
    }
    void tapOn(const std::shared_ptr<UIButton>& button) {
        touch.tap(*button);
        touch.wait(0.1);
    }
    // Waits until the screen itself lists the member; a search for the row before that could come
    // up empty.
    std::shared_ptr<ScriptedMember> inRoom(const std::string& uid) {
        std::shared_ptr<ScriptedMember> other = member(uid);
        EXPECT_TRUE(runUntil([&] { return screen->findUserInfoWithUID(uid) != nullptr; }));
        return other;
    }
    // A hidden message reads as empty text, so hudShows does not match one that has already gone.
    std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label && !ProgressHUD::shared()->hud()->isHidden() ? label->text() : "";
    }
    bool hudShows(const std::string& text) {
        return runUntil([&] { return hudText() == text; }, 10);
    }
    // Counts over the service's whole request log, earlier steps of the same test included. The
    // question mark in a part such as "/payatt?" ties the match to the end of the path.
    size_t requestsTo(const std::string& part) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.target.find(part) != std::string::npos;
        return count;
    }
    // Reads the service's database directly, so the check does not rest on what the card or the
    // screen claims.
    bool isAdminAtService(const std::string& uid) {
        bool found = false;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT 1 FROM live_admins WHERE rid = 100 AND uid = ?", -1, &statement,
                               nullptr);
            sqlite3_bind_text(statement, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            found = sqlite3_step(statement) == SQLITE_ROW;
            sqlite3_finalize(statement);
        });
        return found;
    }
    // An absent CDATA, cmd or type falls back to an empty value, so an element without them does
    // not match instead of throwing.
    static bool isCommand(const Json& element, const std::string& cmd, const std::string& type) {
        const Json cdata = element.value("CDATA", Json::object());
        return cdata.value("cmd", "") == cmd && cdata.value("type", "") == type;
    }
    // The cast is unchecked and holds only while the screen's input view really is a
    // VLChatInputView.
    VLChatInputView& input() { return static_cast<VLChatInputView&>(*screen->chatInputView()); }
};

TEST_F(UserCardTest, aPhotoOpensTheCardOfAnotherMemberOnly) {
    enterAndJoin();
    auto ivo = inRoom("20011");
    auto nell = inRoom("20012");

    // The user's own row opens nothing.
    tapAudiencePhoto("10001");
    EXPECT_FALSE(shownCard());

    auto card = openCard("20011");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->userIDLabel()->text(), "ID:20011");
    EXPECT_EQ(card->nickNameLabel()->text(), "Ivo");
    EXPECT_TRUE(card->kickOutRoomBtn()->isEnabled()) << "the room's owner looks";
    // Converting to a null view gives window coordinates in UIKit, which makes the panel's bottom
    // comparable with the height of the screen's view.
    EXPECT_EQ(CGRectGetMaxY(card->convertRectToView(card->alertBGView()->frame(), nullptr)),
              screen->view()->bounds().size.height)
        << "the panel's bottom meets the screen's";
    EXPECT_DOUBLE_EQ(card->backgroundView()->alpha(), VLChatToUserView::kDimAlpha);
    // A tap above the panel closes it.
    touch.tap(CGPointMake(160, 60));
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
    EXPECT_FALSE(card->superview());

    // A chat line's photo: the sender's card, a departed sender's notice, nothing for the user's own.
    ASSERT_TRUE(ivo->say("hello"));
    ASSERT_TRUE(nell->say("bye"));
    // The member speaks first and leaves afterwards, so that a line remains whose sender is no
    // longer in the room. The wait below holds until the screen has dropped the member too.
    nell->command(ScriptedMember::urls().buildExitRoomUrlWithUID("20012", nell->sid(), "100"));
    ASSERT_TRUE(runUntil([&] { return !screen->findUserInfoWithUID("20012"); }));
    showTab(0);
    screen->chatBtnClick();
    touch.type("me too");
    touch.pressKey(platform::Key::Return);
    ASSERT_TRUE(runUntil([&] { return screen->publicMsgList().back()->fUid() == "10001"; }));
    touch.wait(0.6);
    struct Case {
        std::string sender;
        const char* expected; // the card's ID, the notice, or "" for nothing
    };
    const Case cases[] = {{"20011", "ID:20011"}, {"20012", "该用户不在房间内"}, {"10001", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        // Clears the alerts of the case before. Otherwise the departed sender's notice would still
        // be there when the last case expects none.
        VLAlertView::resetForTesting();
        long row = -1;
        // There is no break, so the sender's latest line wins. Table rows and publicMsgList share
        // the same index.
        for (long i = 0; i < table().numberOfRowsInSection(0); ++i)
            if (screen->publicMsgList()[static_cast<size_t>(i)]->fUid() == c.sender)
                row = i;
        ASSERT_GE(row, 0);
        auto cell = std::dynamic_pointer_cast<VLLiveRoomChatCell>(shownRow(row));
        ASSERT_TRUE(cell);
        touch.tap(*cell->userImageBtn());
        touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
        const std::string expected = c.expected;
        // Only a text that begins with "ID:" stands for a card; the notice and the empty text take
        // the other branch.
        if (expected.rfind("ID:", 0) == 0) {
            ASSERT_TRUE(shownCard());
            EXPECT_EQ(shownCard()->userIDLabel()->text(), expected);
            shownCard()->dismiss();
            touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
        } else {
            EXPECT_FALSE(shownCard());
            if (expected.empty())
                EXPECT_TRUE(VLAlertView::shownForTesting().empty());
            else
                EXPECT_TRUE(errorShown(expected));
        }
    }
}

// A tap anywhere on a member's row, not only on its photo, opens the card of
// that very member: the card goes by the member's role, so an administrator's
// card offers to take the office away.
TEST_F(UserCardTest, aTapOnAMembersRowOpensThatMembersCardAndTheSummaryRowOpensNone) {
    // Stored before anyone enters, so the service has the office on record when the member joins.
    stateRun("INSERT INTO live_admins (rid, uid) VALUES (100, '20011')");
    enterAndJoin();
    auto ivo = inRoom("20011");
    auto tapRow = [&](const std::shared_ptr<UITableViewCell>& row) {
        ASSERT_TRUE(row);
        const CGRect frame = row->convertRectToView(row->bounds(), nullptr);
        // Aims 20 points inside the right edge at mid height; a row spanning 0 to 320 is tapped at
        // x = 300.
        touch.tap(CGPointMake(CGRectGetMaxX(frame) - 20, CGRectGetMidY(frame)));
        touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
    };
    tapRow(audienceRow("10001"));
    EXPECT_FALSE(shownCard()) << "the user's own row";
    // Relies on the audience tab that audienceRow selected just above, since shownRow does not
    // choose a tab.
    tapRow(shownRow(table().numberOfRowsInSection(0) - 1));
    EXPECT_FALSE(shownCard()) << "the guests' summary row";

    tapRow(audienceRow("20011"));
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->userIDLabel()->text(), "ID:20011");
    // The same object, not an equal copy: what the card writes to its member is what the room's
    // list then shows.
    EXPECT_EQ(card->chatMsgInfo(), screen->findUserInfoWithUID("20011"));
    EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), "取消管理员");
    EXPECT_TRUE(card->kickOutRoomBtn()->isEnabled()) << "the owner over an administrator";
    card->dismiss();
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);

    // The photo belongs to the row too: one tap, one card.
    tapAudiencePhoto("20011");
    // Counts the cards directly under the screen's view. Two would mean that the photo and the row
    // had each answered the same tap.
    size_t cards = 0;
    for (const auto& view : screen->view()->subviews())
        cards += std::dynamic_pointer_cast<VLChatToUserView>(view) != nullptr;
    EXPECT_EQ(cards, 1u);
}

TEST_F(UserCardTest, theCardsPhotoOpensTheMembersAlbumMarkedAsFromTheRoom) {
    std::shared_ptr<UserInfo> opened;
    bool fromRoom = false;
    // Takes the place of the album's maker to record the user and the flag the room passes, and
    // returns a plain screen that can be recognised on top of the navigation stack.
    VLNeighbours::shared().setAlbumViewControllerMaker(
        [&](std::shared_ptr<UserInfo> user, bool isFromLiveRoom) {
            opened = user;
            fromRoom = isFromLiveRoom;
            return std::make_shared<VLPlaceholderScreen>("AlbumViewController", false);
        });
    enterAndJoin();
    auto ivo = inRoom("20011");
    auto card = openCard("20011");
    ASSERT_TRUE(card);
    tapOn(card->userImageBtn());
    touch.wait(0.6);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->uid, 20011);
    EXPECT_EQ(opened->nickName.value_or(""), "Ivo");
    EXPECT_TRUE(fromRoom);
    auto album = std::dynamic_pointer_cast<VLPlaceholderScreen>(nav->topViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->className(), "AlbumViewController");
}

TEST_F(UserCardTest, aQueueRowsPhotoReachesTheQueueActions) {
    enterAndJoin();
    auto dee = inRoom("10004");
    // The queue entry is made over the member's own session, and the wait makes sure the screen
    // has it before the queue tab is read.
    dee->command(ScriptedMember::urls().buildOpMicWithUID("10004", dee->sid(), "100", "1", "歌", 0, 1));
    ASSERT_TRUE(runUntil([&] { return screen->micInfoList().size() == 1; }));
    showTab(3);
    // Under the queue's head row, the singer's.
    auto row = std::dynamic_pointer_cast<VLLiveRoomMicSortCell>(shownRow(1));
    ASSERT_TRUE(row);
    touch.tap(*row->userImageView());
    touch.wait(0.3);
    EXPECT_FALSE(shownCard());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "确定踢下麦吗?") << "the owner on the singer's entry";
}

// Goes through three outcomes in turn: follow and unfollow of one member, a follow the service
// answers with 205, and an attempt to follow oneself. The request log is shared by all three, so
// the order affects the counts.
TEST_F(UserCardTest, followingFromTheCardMarksCardAndMember) {
    enterAndJoin();
    auto dee = inRoom("10004");
    auto bo = inRoom("10002");

    auto card = openCard("10004");
    ASSERT_TRUE(card);
    tapOn(card->followBtn());
    EXPECT_TRUE(hudShows("关注成功!"));
    EXPECT_EQ(card->followBtn()->currentTitle(), "取消关注");
    EXPECT_TRUE(screen->findUserInfoWithUID("10004")->hasAlreadyPayattion());
    EXPECT_EQ(requestsTo("/payatt?"), 1u);

    tapOn(card->followBtn());
    // Waits for the request and then for the title, so the member's flag is not read before the
    // answer has been handled.
    ASSERT_TRUE(runUntil([&] { return requestsTo("/cancelatt?") == 1; }));
    ASSERT_TRUE(runUntil([&] { return card->followBtn()->currentTitle() == "关注"; }));
    EXPECT_FALSE(screen->findUserInfoWithUID("10004")->hasAlreadyPayattion());
    EXPECT_TRUE(card->superview()) << "the card stays open";
    card->dismiss();
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);

    // Bo was followed before the room knew: the service answers 205.
    auto boCard = openCard("10002");
    ASSERT_TRUE(boCard);
    tapOn(boCard->followBtn());
    ASSERT_TRUE(runUntil([&] { return screen->findUserInfoWithUID("10002")->hasAlreadyPayattion(); }));
    EXPECT_EQ(boCard->followBtn()->currentTitle(), "关注") << "the card's button is left as it was";
    boCard->dismiss();
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);

    // The card of a user who is now the one logged in.
    auto own = openCard("10004");
    ASSERT_TRUE(own);
    // The login changes only once the card is open, because the logged-in user's own row opens
    // none.
    LoginManager::defaultManager().loginDataInfo().uid = "10004";
    // The steps above have already logged follow requests, so the check compares with the count
    // before the tap and not with zero.
    const size_t follows = requestsTo("/payatt?") + requestsTo("/cancelatt?");
    tapOn(own->followBtn());
    EXPECT_TRUE(hudShows("不能关注自己"));
    // Leaves time for a request sent by mistake to reach the log; comparing at once could miss it.
    settle();
    EXPECT_EQ(requestsTo("/payatt?") + requestsTo("/cancelatt?"), follows);
}

// Appointing and muting are each done and undone while the card stays open, and the kick comes
// last because it removes the member. The notices are awaited on the member's own connection:
// notifyrole carries the new role, 40 and then 0, while notifyop carries 2 for mute, 3 for unmute
// and 1 for the kick.
TEST_F(UserCardTest, theOwnerModeratesAMemberAndTheRoomHearsOfIt) {
    enterAndJoin();
    auto dee = inRoom("10004");
    auto card = openCard("10004");
    ASSERT_TRUE(card);

    tapOn(card->setAsAdminBtn());
    EXPECT_TRUE(hudShows("设置管理员成功!"));
    EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), "取消管理员");
    EXPECT_TRUE(isAdminAtService("10004"));
    EXPECT_TRUE(dee->waitFor([](const Json& e) { return isCommand(e, "notifyrole", "40"); }));
    tapOn(card->setAsAdminBtn());
    EXPECT_TRUE(hudShows("取消管理员成功!"));
    EXPECT_EQ(card->setAsAdminBtn()->currentTitle(), "设置管理员");
    EXPECT_FALSE(isAdminAtService("10004"));
    EXPECT_TRUE(dee->waitFor([](const Json& e) { return isCommand(e, "notifyrole", "0"); }));

    tapOn(card->muteBtn());
    ASSERT_TRUE(runUntil([&] { return card->muteBtn()->currentTitle() == "取消禁言"; }));
    EXPECT_TRUE(dee->waitFor([](const Json& e) { return isCommand(e, "notifyop", "2"); }));
    tapOn(card->muteBtn());
    ASSERT_TRUE(runUntil([&] { return card->muteBtn()->currentTitle() == "禁言"; }));
    EXPECT_TRUE(dee->waitFor([](const Json& e) { return isCommand(e, "notifyop", "3"); }));
    EXPECT_TRUE(card->superview()) << "the card stays open after admin and mute";

    tapOn(card->kickOutRoomBtn());
    EXPECT_TRUE(hudShows("踢出房间成功!"));
    EXPECT_FALSE(screen->findUserInfoWithUID("10004"));
    EXPECT_FALSE(audienceRow("10004"));
    // The kick closes the card by itself, so only the slide has to finish before the superview is
    // checked.
    touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
    EXPECT_FALSE(card->superview());
    EXPECT_TRUE(dee->waitFor([](const Json& e) { return isCommand(e, "notifyop", "1"); }));
    EXPECT_TRUE(runUntil([&] { return dee->closed(); }, 10)) << "the kicked member loses its connection";
}

// The viewer holds role 40 and the screen believes the member has role 0, so the card offers the
// kick but not the administrator button. The service knows the member as the owner by then and
// refuses. Member, card and connection must all be unchanged afterwards.
TEST_F(UserCardTest, anAdministratorsKickOfTheOwnerIsRefusedAndChangesNothing) {
    stateRun("INSERT INTO live_admins VALUES (100, '10003')");
    logInAs("10003");
    enter("100");
    // Waits for the audience as well as the join, since the test depends on the screen having read
    // its members before the owner changes.
    ASSERT_TRUE(runUntil([&] { return joined(100, "10003") && !screen->memberList().empty(); }));
    ASSERT_EQ(screen->role(), 40);
    auto dee = inRoom("10004");
    // The room changed hands after the audience was read: the screen still sees a member.
    stateRun("UPDATE live_rooms SET owner = '10004' WHERE rid = 100");
    auto card = openCard("10004");
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->kickOutRoomBtn()->isEnabled());
    EXPECT_FALSE(card->setAsAdminBtn()->isEnabled());
    tapOn(card->kickOutRoomBtn());
    EXPECT_TRUE(errorShown("踢出房间失败!"));
    EXPECT_TRUE(screen->findUserInfoWithUID("10004"));
    EXPECT_TRUE(card->superview());
    // Gives a wrongly sent disconnection time to arrive, so that an open connection means more
    // than checking too early.
    settle(0.5);
    EXPECT_FALSE(dee->closed());
}

TEST_F(UserCardTest, speakingFromTheCardAimsTheNextLine) {
    enterAndJoin();
    auto dee = inRoom("10004");
    // The first round leaves the public chat selected and the second starts from there; openCard
    // goes back to the audience tab by itself.
    for (const bool priv : {false, true}) {
        SCOPED_TRACE(priv ? "private" : "public");
        auto card = openCard("10004");
        ASSERT_TRUE(card);
        tapOn(priv ? card->sayToTAPrivateBtn() : card->sayToTAPublicBtn());
        touch.wait(VLChatToUserView::kSlideSeconds + 0.1);
        EXPECT_FALSE(card->superview());
        EXPECT_EQ(screen->segmentedCtrl()->selectedSegmentIndex(), priv ? 1 : 0);
        EXPECT_EQ(input().userDataInfo().value("type", ""), priv ? "private_somebody" : "public_somebody");
        EXPECT_EQ(input().placeholder(), "");
        EXPECT_TRUE(input().textField()->isFirstResponder());
        touch.type(priv ? "psst" : "hi Dee");
        touch.pressKey(platform::Key::Return);
        touch.wait(0.3);
        // The line is looked for encoded twice, the form in which it stands in the request.
        // Waiting for this very text also keeps the private round from accepting the public line
        // sent before it.
        const std::string sent = stringEncode(stringEncode(priv ? "psst" : "hi Dee"));
        ASSERT_TRUE(runUntil([&] { return lastLine("id=3333").find(sent) != std::string::npos; }));
        // Kind 4 goes to the room naming the member, kind 5 to the member's chat identity alone.
        EXPECT_NE(lastLine("id=3333").find(priv ? "&type=2&channel=5&content=10004:"
                                                : "&type=1&channel=100&content=10004:"),
                  std::string::npos);
    }
    // Two lines were sent but only the private one belongs in this list.
    EXPECT_EQ(screen->privateMsgList().size(), 1u);
}

} // namespace
