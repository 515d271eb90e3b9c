/*
 * Checks the live tab's index screen: its room grid, the menu above it, entry to rooms as a guest
 * or a logged-in user, and the search laid over it. Most tests script a service reply, open the
 * tab or tap, wait until the request has been seen or answered, and then compare the screen with
 * the reply. Scripts have to be queued before the action that sends the request. Several tests
 * hold or delay a reply to fix the order in which answers arrive, and compare request counts taken
 * before and after an action.
 */
#include "LiveIndexFixture.h"

#include "devservice/server/LoginRoutes.h"
#include "ui/account/LoginRoads.h"

#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLNotRegisterRoomViewController.h"
#include "ui/live/VLRoomTableViewCell.h"

namespace {

class LiveIndexTest : public LiveIndexFixture {
protected:
    // Drags 200 points down the middle of the grid, starting 20 points below its top edge. The
    // rectangle is converted to window coordinates because the touch works in those, and a frame
    // is rendered first so that the layout is current.
    void pullDown() {
        frame();
        CGRect rect = grid().convertRectToView(grid().bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        touch.pan({x, rect.origin.y + 20}, {x, rect.origin.y + 220}, 0.4, 12);
        settle(0.2);
    }
    // Reads the rooms from the controller's list, not from the tiles. A room without an id appears
    // as "?", so it still counts towards the length.
    std::vector<std::string> gridRids() {
        std::vector<std::string> rids;
        for (const auto& room : index->displayRoomList())
            rids.push_back(room->rid.value_or("?"));
        return rids;
    }
};

TEST_F(LiveIndexTest, theGridShowsThreeRoomsARowUnderTheMenuAndItsHeader) {
    struct Case {
        const char* name;
        std::vector<int> rcm, top;
        long rows;
        std::vector<bool> lastRowShown;
    };
    // Rows are the room count divided by three, rounded up. Four rooms give two rows with one tile
    // in the last, and six give two full rows. The recommended and top rooms are counted together.
    const std::vector<Case> cases = {
        {"no rooms", {}, {}, 0, {}},
        {"four rooms", {1, 2}, {3, 4}, 2, {true, false, false}},
        {"six rooms", {1, 2, 3}, {4, 5, 6}, 2, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptCommand("gettoproomlist",
                      {{"status", 1}, {"rcm", roomsJson(c.rcm)}, {"top", roomsJson(c.top)}});
        // The first case opens the tab and the later ones refresh the same screen, so the grid is
        // also seen growing from empty to filled.
        if (!index) {
            openLiveTab(!c.rcm.empty());
        } else {
            index->fetchRecommondRoomList();
            drain();
        }
        EXPECT_EQ(grid().numberOfRowsInSection(0), 1);
        ASSERT_EQ(grid().numberOfRowsInSection(1), c.rows);
        ASSERT_TRUE(menuRow());
        auto header = std::dynamic_pointer_cast<VLTableViewCellHeader>(grid().headerViewForSection(1));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->titleLabel()->text(), "人气房间");
        // Without rooms there is no last row to fetch, but the menu row and the header checked
        // above must still be there.
        if (c.rows == 0)
            continue;
        auto last = gridRow(c.rows - 1);
        ASSERT_TRUE(last);
        // A row that is not full keeps its three tiles and hides the spare ones. With four rooms,
        // the last row shows the left tile and hides the middle and right ones.
        const std::shared_ptr<VLRoomView> tiles[] = {last->leftRoomView(), last->midRoomView(),
                                                     last->rightRoomView()};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(!tiles[i]->isHidden(), c.lastRowShown[i]) << i;
    }
}

TEST_F(LiveIndexTest, tilesShowTheDecodedNamesAndTheAudienceCount) {
    // The name holds characters that URL decoding changes: decoded once too often, the plus would
    // become a space. The tile must show exactly the stored text.
    stateRun("UPDATE live_rooms SET name = 'a+b 100% 中文', logo = 'http://x/a b.png' WHERE rid = 100");
    openLiveTab();
    auto first = gridRow(0);
    ASSERT_TRUE(first);
    auto tile = first->leftRoomView();
    ASSERT_EQ(tile->roomInfo()->rid, "100");
    EXPECT_EQ(tile->roomNameLabel()->text(), "a+b 100% 中文");
    EXPECT_EQ(tile->roomPersonLabel()->titleLabel()->text(), "人数:0");
    // The record keeps the text as it came.
    EXPECT_NE(tile->roomInfo()->rname, "a+b 100% 中文");
}

TEST_F(LiveIndexTest, everySeededRoomShowsItsOwnPicture) {
    openLiveTab();
    auto first = gridRow(0);
    ASSERT_TRUE(first);
    for (const auto& tile : {first->leftRoomView(), first->midRoomView(), first->rightRoomView()}) {
        ASSERT_FALSE(tile->isHidden());
        // The fetched picture lies over the placeholder, in the tile's inner view.
        EXPECT_TRUE(until([&] { return tile->roomImageView()->imageView()->image() != nullptr; }))
            << "room " << tile->roomInfo()->rid.value_or("?");
    }
}

TEST_F(LiveIndexTest, aPullDownReplacesTheGridAndAFailedOneKeepsIt) {
    openLiveTab();
    // The stand-in lists each room once, as the service does.
    ASSERT_EQ(gridRids(), (std::vector<std::string>{"100", "101", "102"}));
    // Weak pointers let the test watch the old rooms without keeping them alive. If the screen or
    // a tile still owned one after the refresh, it would not have expired.
    std::vector<std::weak_ptr<VLRoomInfo>> old;
    for (const auto& room : index->displayRoomList())
        old.push_back(room);

    scriptCommand("gettoproomlist", {{"status", 1}, {"rcm", roomsJson({7})}, {"top", roomsJson({8, 9})}});
    pullDown();
    ASSERT_TRUE(until([&] { return gridRids().size() == 3; }));
    settle(0.5);
    EXPECT_EQ(gridRids(), (std::vector<std::string>{"7", "8", "9"}));
    EXPECT_EQ(gridRow(0)->rightRoomView()->roomNameLabel()->text(), "r9");
    for (const auto& room : old)
        EXPECT_TRUE(room.expired()) << "the tiles hold their rooms weakly";

    scriptCommand("gettoproomlist", {{"status", 2}, {"statusdesc", "busy"}});
    // The count is taken before the pull because an unchanged grid alone proves nothing: it looks
    // the same before the request is sent. Waiting for the count to rise and then draining makes
    // sure the refusal was handled.
    const size_t asked = commandsSeen("gettoproomlist");
    pullDown();
    ASSERT_TRUE(until([&] { return commandsSeen("gettoproomlist") > asked; }));
    drain();
    EXPECT_EQ(gridRids(), (std::vector<std::string>{"7", "8", "9"}));
    EXPECT_FALSE(index->isRefreshing());
}

TEST_F(LiveIndexTest, aRoomRowGivesItsLines80PointsMoreWithoutItsButton) {
    VLRoomTableViewCell cell(UITableViewCellStyle::Default, "room");
    cell.setFrame(CGRectMake(0, 0, 320, VLRoomTableViewCell::cellHeight()));
    auto room = std::make_shared<VLRoomInfo>();
    room->rid = "12";
    // Encoded as the service sends it: %2B stands for a plus, a bare plus for a space, and the
    // remaining bytes for one Chinese character, which gives "a+b 中".
    room->rname = "a%2Bb+%E4%B8%AD";
    room->onlineCnt = 3;
    cell.updateCellWithData(room);
    cell.setOptBtnHidden(false);
    cell.layoutIfNeeded();
    // The width with the button showing is the baseline. The frames change only at layout, so each
    // switch of the button is followed by layoutIfNeeded before measuring.
    const double shown = cell.roomNameLabel()->frame().size.width;
    cell.setOptBtnHidden(true);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.roomNameLabel()->frame().size.width, shown + 80);
    EXPECT_EQ(cell.serialNumLabel()->frame().size.width, shown + 80);
    EXPECT_EQ(cell.roomNameLabel()->text(), "a+b 中");
    EXPECT_EQ(cell.serialNumLabel()->text(), "房间号：12");
    EXPECT_EQ(cell.roomPersonCountLabel()->text(), "3人在线");
}

TEST_F(LiveIndexTest, aRoomOpensThroughOneGuestAccountAndIsRecordedFirst) {
    // Selecting the tab uses up this refusal, so the user is still without a guest account when
    // the first tile is tapped. That tap needs a second script of its own.
    scriptCommand("getanonyuser", {{"status", 2}}, 200);
    openLiveTab();
    ASSERT_EQ(commandsSeen("getanonyuser"), 1u) << "selecting the tab asks for a guest account";

    // A failed guest request opens nothing.
    scriptCommand("getanonyuser", {{"status", 2}}, 200);
    tap(*gridRow(0)->midRoomView());
    drain();
    EXPECT_EQ(commandsSeen("getanonyuser"), 2u);
    EXPECT_FALSE(topAs<VLLiveRoomViewController>());
    EXPECT_TRUE(appRows("SELECT rid FROM RecentVisitRoomList").empty());

    tap(*gridRow(0)->midRoomView());
    auto room = enteredRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(commandsSeen("getanonyuser"), 3u);
    // The middle tile of row 0 is the second room in the list, hence 101 here and index 1 in the
    // row compared below.
    EXPECT_EQ(room->rid(), "101");
    EXPECT_TRUE(LoginManager::defaultManager().isAnonyUser());
    EXPECT_EQ(appRows("SELECT rid, rname FROM RecentVisitRoomList"),
              (std::vector<std::string>{"101|" + *index->displayRoomList()[1]->rname}));
    leaveRoom();

    // The value 5 marks the first visit. Entering again must keep a single row for room 101 and
    // replace the 5, so a duplicate row and an untouched time would both be noticed.
    appRun("UPDATE RecentVisitRoomList SET visittime = 5");
    tap(*gridRow(0)->midRoomView());
    ASSERT_TRUE(enteredRoom());
    EXPECT_EQ(commandsSeen("getanonyuser"), 3u) << "the guest account is kept";
    const auto visits = appRows("SELECT rid, visittime FROM RecentVisitRoomList");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_NE(visits[0], "101|5") << "the visit is refreshed";
    leaveRoom();
}

// A login can finish while the tab's guest request is still out; the guest
// reply that comes after it must not make the logged-in user a guest again.
TEST_F(LiveIndexTest, aGuestReplyLaterThanALoginLeavesTheUserLoggedIn) {
    LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
    // A failed ASSERT returns from the test early; the destructor takes the login roads out again
    // in that case too.
    struct Uninstall {
        ~Uninstall() { LoginManager::setLoginRoads(nullptr); }
    } uninstall;
    // The reply is kept back under the key "guest" until release is called with the same key, so
    // the login can finish in between.
    auto late = devservice::ScriptedReply::held("guest");
    late.command = "getanonyuser";
    service().scriptNext("live_room", "/zvsinger.s", late);
    openLiveTab();
    // The held request is counted once it has reached the stand-in.
    ASSERT_TRUE(until([&] { return commandsSeen("getanonyuser") == 1u; }));
    auto guestReply = [&] { return openingAnswered(); };
    // Empty means the callback has not run yet, while false means the login was refused. The wait
    // ends in both cases and the assertion after it tells them apart.
    std::optional<bool> loggedIn;
    auto& login = LoginManager::defaultManager();
    login.loginByZuvoAccount(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword,
                             [&](bool success, const auto&, const auto&) { loggedIn = success; });
    ASSERT_TRUE(until([&] { return loggedIn.has_value(); }));
    ASSERT_TRUE(*loggedIn);
    // Without this check the test could pass with the guest reply arriving first, which is not the
    // order it is meant to cover.
    ASSERT_FALSE(guestReply()) << "the guest reply is still out when the login ends";
    service().release("guest");
    ASSERT_TRUE(until(guestReply));
    settle();

    EXPECT_TRUE(login.isLogin());
    EXPECT_FALSE(login.isAnonyUser());
    EXPECT_EQ(login.getUID(), devservice::ServiceState::kSeededUid);
    // The account's state could look right while requests still go out as the guest, so a new room
    // list is asked for and the uid in its address is checked.
    const size_t asked = commandsSeen("gettoproomlist");
    index->fetchRecommondRoomList();
    ASSERT_TRUE(until([&] { return commandsSeen("gettoproomlist") > asked; }));
    // The loop overwrites this on each match, so it ends with the latest room list request and not
    // the one sent when the tab opened.
    std::string sent;
    for (const auto& request : service().requests().all())
        if (request.target.find("cmd=gettoproomlist") != std::string::npos)
            sent = request.target;
    EXPECT_NE(sent.find(std::string("uid=") + devservice::ServiceState::kSeededUid), std::string::npos) << sent;
    drain();
}

TEST_F(LiveIndexTest, loggedOutTheMenuAsksToLogInExceptForRecentRooms) {
    openLiveTab();
    // Entries 0 and 2 need an account. Button 0 of the alert declines and leaves the side screen
    // on top, while button 1, tapped further down, leads to the login screen.
    for (long entry : {0L, 2L}) {
        SCOPED_TRACE(entry);
        VLAlertView::resetForTesting();
        tapMenu(entry);
        EXPECT_EQ(alertMessage(), "您还没有登录，现在去登录?");
        tapAlertButton(0);
        EXPECT_EQ(top(), side);
    }
    tapMenu(0);
    tapAlertButton(1);
    EXPECT_EQ(placeholderOnTop(), "VLLoginViewController");
    // The login screen covers the menu, so it has to go before the next entry can be tapped.
    nav->popViewControllerAnimated(false);
    settle();

    tapMenu(1);
    EXPECT_FALSE(shownAlert());
    auto recent = topAs<VLCommonRoomViewController>();
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->roomType(), VLCommonRoomViewController::kRecentRooms);
}

TEST_F(LiveIndexTest, myRoomOpensTheLevelScreenWithoutARoomAndTheRoomWithOne) {
    logInAs("20012");
    openLiveTab();
    ASSERT_TRUE(openingDelivered());
    EXPECT_EQ(commandsSeen("getmyinfo"), 1u);
    EXPECT_FALSE(index->myRid());
    tapMenu(2);
    ASSERT_TRUE(until([&] { return topAs<VLNotRegisterRoomViewController>() != nullptr; }));
    auto levels = topAs<VLNotRegisterRoomViewController>();
    EXPECT_EQ(levels->richLevel(), 5);
    EXPECT_EQ(levels->hotLevel(), 0);
    nav->popViewControllerAnimated(false);
    settle();

    // The account changes while the tab is open and no room is known yet, so the tap has to find
    // out the room of 10001 by itself. The id it finds stays in the index.
    logInAs("10001");
    tapMenu(2);
    auto room = enteredRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->rid(), "100");
    EXPECT_EQ(index->myRid(), "100");
    leaveRoom();
}

// An ask for the own room that fails closes its loading panel, which holds
// the screen under it, and says why: a refusal with the service's text (the
// request layer's), no answer at all with the app's own. The next tap asks again.
TEST_F(LiveIndexTest, aFailedMyRoomClosesThePanelSaysWhyAndTheNextTapAsksAgain) {
    struct Case {
        const char* name;
        devservice::ScriptedReply reply;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no answer", devservice::ScriptedReply::dropped(0, R"({"status":1})"), "数据获取失败"},
        {"refused", devservice::ScriptedReply(200, R"({"status":2,"statusdesc":"busy"})"), "busy"},
    };
    logInAs("10001");
    openLiveTab();
    // Opening the tab asks for the user's room too. That request must be over first, or it could
    // take the scripted reply meant for the tap.
    ASSERT_TRUE(openingDelivered());
    // Each case is copied because the command is written into its reply, and the table is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        VLAlertView::resetForTesting();
        c.reply.command = "getmyinfo";
        service().scriptNext("live_room", "/zvsinger.s", c.reply);
        const size_t asked = commandsSeen("getmyinfo");
        // Wrapping the tap ties the wait below to the requests this tap started. Seeing the
        // command arrive at the service is not enough, as the app may not have handled the answer
        // yet.
        StartedRequests ask([&] { tapMenu(2); });
        ASSERT_TRUE(until([&] { return commandsSeen("getmyinfo") > asked; }));
        ASSERT_TRUE(delivered(ask));
        settle(0.5);
        EXPECT_TRUE(shown(c.message));
        auto dimming = ProgressHUD::shared()->backgroundView();
        // The panel counts as gone if its dimming view is missing, detached or fully transparent;
        // only a visible, attached one would still block the screen.
        EXPECT_FALSE(dimming && dimming->superview() && dimming->alpha() > 0) << "the panel holds the screen";
        EXPECT_EQ(top(), side);

        tapMenu(2);
        auto room = enteredRoom();
        ASSERT_TRUE(room);
        EXPECT_EQ(room->rid(), "100");
        leaveRoom();
    }
}

// The loading panel keeps a second tap off only while it stands: a message
// shown just before it takes it down with its own timer. A tap then, while
// the first answer is still out, opens no second room screen.
TEST_F(LiveIndexTest, myRoomTappedAgainWhileItsAnswerIsOutOpensOnce) {
    logInAs("10001");
    openLiveTab();
    ASSERT_TRUE(openingDelivered());
    // Each answer takes its time, so that a second ask would be answered after the first.
    for (int answer = 0; answer < 2; ++answer) {
        devservice::ScriptedReply late = devservice::ScriptedReply::late(1.5);
        late.command = "getmyinfo";
        service().scriptNext("live_room", "/zvsinger.s", late);
    }
    // Counts are compared as differences, because opening the tab has already sent a getmyinfo of
    // its own.
    const size_t asked = commandsSeen("getmyinfo");
    const size_t entered = commandsSeen("enterroom");
    const std::string message = "已复制";
    VLAlertView::showTextHUD(message);
    tapMenu(2);
    // Waits out the message's own timer, which takes the loading panel down along with the
    // message. Only then can the second tap reach the menu.
    touch.wait(ProgressHUD::timedHideDelay(message));
    tapMenu(2);
    auto room = enteredRoom();
    ASSERT_TRUE(room);
    // This is twice the 1.5 delay of a scripted answer, so a wrongly sent second request would
    // have time to be answered and open its room before the counts are checked.
    drain(3.0);
    EXPECT_EQ(commandsSeen("enterroom"), entered + 1) << "one room screen entered";
    EXPECT_EQ(commandsSeen("getmyinfo"), asked + 1) << "the second tap waits for the first answer";
    EXPECT_EQ(top(), room);
    leaveRoom();
}

// The user's own room is asked for as the tab opens and again on request;
// the reply comes late, after the account changed or after a later ask's.
TEST_F(LiveIndexTest, aLateMyRoomReplyChangesNothingAndClosesNoPanel) {
    struct Case {
        const char* name;
        const char* askedAs;
        // The room id in the held reply. It differs from the id expected at the end in both cases,
        // so applying the late reply would show.
        int lateRid;
        bool askedAgain;
        // What the index must hold after the late reply; no value means that no room may be known.
        std::optional<std::string> rid;
    };
    // In the first case 20012 asks, 10001 logs in, and the late 101 must not become the new user's
    // room. In the second, 10001 asks twice, the later answer sets 100, and the late 0 must not
    // wipe it out.
    const std::vector<Case> cases = {
        {"asked for the account before", "20012", 101, false, std::nullopt},
        {"overtaken by a later ask", "10001", 0, true, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devservice::ScriptedReply late(200,
                                       nlohmann::json{{"status", 1}, {"user", {{"rid", c.lateRid}}}}.dump());
        late.command = "getmyinfo";
        late.hold = c.name;
        service().scriptNext("live_room", "/zvsinger.s", late);
        const size_t asked = commandsSeen("getmyinfo");
        logInAs(c.askedAs);
        // Filled in one of two ways: the first case uses the requests made by opening the tab, the
        // second those of an explicit fetch on the tab already open.
        std::optional<StartedRequests> lateAsk;
        if (!index) {
            openLiveTab();
            lateAsk = opening;
        } else {
            lateAsk.emplace([&] { index->fetchMyRoomInfo(); });
        }
        const auto lateDelivered = [&] { return lateAsk->answered(); };
        logInAs("10001");
        if (c.askedAgain) {
            // Each ask goes on a connection of its own, and the stand-in's
            // workers take them in any order: the held reply is the first
            // ask's once it has been taken.
            ASSERT_TRUE(until([&] { return service().scriptsWaiting("live_room", "/zvsinger.s") == 0; }));
            index->fetchMyRoomInfo();
            ASSERT_TRUE(until([&] { return index->myRid() == c.rid; }));
        }
        // One request is expected in the first case and two in the second, counted from before the
        // first ask. An additional request would keep the counts from matching.
        ASSERT_TRUE(until([&] { return commandsSeen("getmyinfo") == asked + (c.askedAgain ? 2 : 1); }));
        ASSERT_FALSE(lateDelivered()) << "the first reply is still out";
        // Taken just before the release, so any dismissal counted afterwards comes from handling
        // the late reply.
        const int dismissals = VLAlertView::dismissCountForTesting();
        service().release(c.name);
        ASSERT_TRUE(until(lateDelivered));
        settle();
        EXPECT_EQ(index->myRid(), c.rid);
        EXPECT_EQ(VLAlertView::dismissCountForTesting(), dismissals) << "a refresh closes no panel";
    }
}

TEST_F(LiveIndexTest, theSearchBarTakesFiftyCharactersAndAlwaysADeletion) {
    openLiveTab();
    tap(*index->searchBar());
    const std::string full(50, 'x');
    touch.type(full);
    settle();
    ASSERT_EQ(index->searchBar()->text(), full);
    touch.type("y");
    settle();
    EXPECT_EQ(index->searchBar()->text(), full);
    // Deleting is tried with the text at its full 50 characters, where a limit that looked only at
    // the current length would refuse this edit too.
    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_EQ(index->searchBar()->text(), std::string(49, 'x'));
}

TEST_F(LiveIndexTest, theSearchFadesInOverTheTabAndTheTabClosesItAtOnce) {
    openLiveTab();
    frame();
    touch.tap(*index->searchBar());
    auto search = index->searchViewController();
    ASSERT_TRUE(search);
    EXPECT_TRUE(index->isSearching());
    EXPECT_EQ(search->parentViewController().get(), index.get());
    touch.wait(0.15);
    frame();
    // During an animation the view's own alpha already holds the final value, so the opacity on
    // screen is read from the presentation layer. At 0.15 s it must lie strictly between 0 and 1;
    // 0.3 s later the fade is over.
    EXPECT_GT(search->view()->layer()->presentationLayer()->opacity(), 0.0);
    EXPECT_LT(search->view()->layer()->presentationLayer()->opacity(), 1.0);
    touch.wait(0.3);
    EXPECT_EQ(search->view()->alpha(), 1.0);
    EXPECT_EQ(index->searchBar()->frame().origin.y, VLLiveIndexViewController::kSearchingBarTop);

    // The cancel button fades it out over the same time.
    tap(*index->searchBar()->cancelButton());
    EXPECT_FALSE(index->isSearching());
    // The local pointer keeps the search controller alive after it is removed, so its view and
    // parent can still be examined.
    ASSERT_TRUE(until([&] { return !search->view()->superview(); }));
    EXPECT_FALSE(search->parentViewController());
    EXPECT_EQ(index->searchBar()->frame().origin.y, VLLiveIndexViewController::kSearchBarTop);

    // Coming back to the tab while a search is open closes it without animation.
    tap(*index->searchBar());
    touch.type("abc");
    // The keyboard lies over the tab bar until the user puts it away.
    index->searchBar()->resignFirstResponder();
    settle(0.5);
    // Changing to another tab leaves the search open; it is the return to the live tab that closes
    // it.
    tap(*main->tabBarView()->buttons()[0]);
    ASSERT_TRUE(index->isSearching());
    ASSERT_EQ(main->tabBarView()->selectedIndex(), 0);
    frame();
    touch.tap(*main->tabBarView()->buttons()[VLMainViewController::kLiveTab]);
    EXPECT_FALSE(index->isSearching());
    EXPECT_EQ(index->searchBar()->text(), "");
    EXPECT_EQ(index->searchBar()->frame().origin.y, VLLiveIndexViewController::kSearchBarTop);
    // This wait is shorter than the 0.15 s after which the fade was still under way above, so a
    // search closed with that animation would still have its superview here.
    settle(0.05);
    EXPECT_FALSE(search->view()->superview());
    EXPECT_FALSE(main->tabBarView()->isHidden());
}

} // namespace
