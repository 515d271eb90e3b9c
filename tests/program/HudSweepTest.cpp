// Every place that shows a loading HUD while the user waits for a request,
// driven through the window to that request and ended three ways: answered,
// refused by the service, and cut off. None may leave its HUD, a disabled
// control or a busy label behind. One test per area shares one start of the
// app; each row names the screen and the request it waited for.
#include "HudSweepFixture.h"

#include "app/Setting/VLBlackViewController.h"
#include "app/Setting/VLSettingViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/model/UserInfo.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/account/VLPasswordViewController.h"
#include "ui/account/VLRegisterViewController.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/family/VLFamilyWorkViewController.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLRegisterRoomViewController.h"
#include "ui/live/VLRoomManagerViewController.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLSendMessageViewController.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/VLSearchUserTableViewCell.h"
#include "ui/square/VLSearchUserViewController.h"
#include "ui/square/VLSquareViewController.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <algorithm>

namespace {

// Drives screens by touch up to the request under test, then checks the state each ending leaves.
// A table row gives sweep one lambda with the steps and, where the end state matters, a second
// with the checks. These lambdas capture nothing and receive the base fixture, so they cast it to
// this class to reach the helpers here. The helpers open a screen and wait until its own loading
// is over, so the row's request starts from a quiet screen. Since store and app live on across
// visits, steps reset the records that an earlier answered request may have changed.
class HudSweepTest : public HudSweepFixture {
public:
    // Fills in only the id and the nickname. The id is parsed as a decimal number, so "10003"
    // becomes 10003, and text that does not start with a number makes stoll throw.
    static std::shared_ptr<UserInfo> user(const char* uid, const char* nickName) {
        auto record = std::make_shared<UserInfo>();
        record->uid = std::stoll(uid);
        record->nickName = nickName;
        return record;
    }

    // Three pictures in the user's album, put back before each visit.
    void seedAlbum(const std::string& uid) {
        auto data = store();
        // Clearing first keeps the count at exactly three. After a refused delete the old pictures
        // are still stored, and three more would make six, so the album row's wait for a count of
        // 3 would time out. Pictures of another kind stay.
        data.execute("DELETE FROM pictures WHERE uid = ? AND kind = 'album'", {uid});
        // The creation times run from 1418000000 to 1418000002, so no two pictures share one.
        for (int i = 0; i < 3; ++i)
            data.execute("INSERT INTO pictures (uid, kind, bytes, created) VALUES (?, 'album', x'', ?)",
                         {uid, std::to_string(1418000000 + i)});
    }

    // The peer is set before the push, so the chat already knows whom it is with when it comes on
    // screen.
    std::shared_ptr<VLSendMessageViewController> openChat(const char* peer, const char* nickName) {
        auto chat = std::make_shared<VLSendMessageViewController>();
        chat->setUserInfo(user(peer, nickName));
        return push(chat);
    }
    // The bar item is not itself a view, so the tap goes to the custom view it carries. This opens
    // the sheet whose entry 0 blacklists the peer and whose entry 1 leads on to a report.
    void tapChatMenu(VLSendMessageViewController& chat) { tap(*chat.navItem()->rightBarButtonItem()->customView()); }

    // The friend finder once its first batch of recommended singers is shown.
    std::shared_ptr<VLSearchUserViewController> openFinder() {
        // Follows from an earlier answered visit are removed before the screen asks for its
        // singers. Otherwise the follow row could start from a singer already followed, and its
        // expected title after a failure would not hold.
        store().execute("DELETE FROM follows WHERE uid = ?", {kLyra});
        auto finder = push(std::make_shared<VLSearchUserViewController>());
        // Both conditions are needed: before the request starts there is no HUD but also no
        // singer, and once the singers are in, the HUD may still be up. EXPECT is used because
        // ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(waitFor([&] { return !finder->hotArray().empty() && !ProgressHUD::shared()->isLoading(); }));
        settle(0.3);
        return finder;
    }
    std::shared_ptr<VLSearchUserTableViewCell> finderRow(VLSearchUserViewController& finder) {
        // A frame is drawn first so that the table has laid out its rows and can hand out a cell.
        // The result is null if there is no such cell or it is of another class, which callers
        // assert before use.
        platform::Compositor::shared().renderFrameNow();
        return std::dynamic_pointer_cast<VLSearchUserTableViewCell>(
            finder.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    }
    // The home of the seeded family once its record has come.
    std::shared_ptr<VLFamilyHomeViewController> openFamilyHome() {
        // The factory's result is cast down because the rows need the members of the concrete
        // class, such as its works, segments and right button. The 1 is the same family id that
        // the store statements and composers in the families test use.
        auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
            VLNeighbours::shared().makeFamilyHomeViewController(1));
        EXPECT_TRUE(home);
        push(home);
        EXPECT_TRUE(waitFor([&] { return home->familyInfo() != nullptr; }));
        settle(0.3);
        return home;
    }

    // The settings once the service has told the message permission in force.
    std::shared_ptr<VLSettingViewController> openSettings() {
        // The count is taken before the push because the request log also holds those of earlier
        // visits. With two already logged, the wait ends only at the third, the one this screen
        // sent.
        const size_t asked = requestsWith("act=getpermission");
        auto settings = push(std::make_shared<VLSettingViewController>());
        EXPECT_TRUE(waitFor([&] { return requestsWith("act=getpermission") > asked; }));
        // The wait above ends when the request is logged, which can be before its answer has
        // reached the screen. This pause gives the answer time to arrive.
        settle(0.5);
        return settings;
    }
    // Counts the logged requests whose target contains the given text anywhere, path or query. A
    // comparison adds 1 or 0, so the result is 0 when nothing matches. Callers compare two counts
    // rather than rely on a total.
    size_t requestsWith(const std::string& part) {
        size_t count = 0;
        for (const auto& request : standIn.service().requests().all())
            count += request.target.find(part) != std::string::npos;
        return count;
    }
    void tapRow(UITableView& table, NSIndexPath path) {
        // Layout is repeated inside the wait because the row may only appear once data has come.
        // Rows count from zero, so row 1 needs at least two rows in its section. A failed ASSERT
        // returns from this helper only, not from the lambda that called it.
        ASSERT_TRUE(waitFor([&] {
            table.layoutIfNeeded();
            return table.numberOfRowsInSection(path.section) > path.row;
        }))
            << "the row is there to tap";
        // Scrolling without animation puts the row at its final place at once. The frame drawn
        // afterwards creates the cell there, so that the tap lands where the row really is.
        table.scrollToRowAtIndexPath(path, false);
        settle(0.2);
        platform::Compositor::shared().renderFrameNow();
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        tap(*cell);
    }

    // Check lambdas get only the fixture, not the screen their steps opened, so the finder is
    // looked up again from the navigation stack. The result is null if another screen is on top.
    static std::shared_ptr<VLSearchUserViewController> topFinder(HudSweepFixture& f) {
        return std::dynamic_pointer_cast<VLSearchUserViewController>(f.nav->topViewController());
    }

    // The settings of the user's own room once its information has come.
    std::shared_ptr<VLChangeRoomInfoViewController> openRoomSettings() {
        auto settings = push(VLChangeRoomInfoViewController::initWithRid("100", true));
        // Waiting for the HUD to go as well as for the information keeps the HUD of this load
        // apart from the one the row's own request will show.
        EXPECT_TRUE(waitFor([&] { return settings->roomInfo() != nullptr && !loadingHUDUp(); }));
        settle(0.3);
        return settings;
    }
    // Taps the right-hand view of the navigation bar, which is the save button in the room
    // settings and the create button in the new room form. The frame drawn first brings the bar's
    // layout up to date before the tap.
    void tapSave(BaseViewController& screen) {
        platform::Compositor::shared().renderFrameNow();
        tap(*screen.navBar()->rightView());
    }
};

TEST_F(HudSweepTest, messagesAndTheSquare) {
    // A row holds its name, the service, the path and a text that tells requests on a shared path
    // apart, as "addblack" and "send" do for the message path. After the steps come the messages
    // expected when answered, refused and cut off, in that order, then the extra check or nullptr.
    sweep({
        {"album: delete the ticked pictures", "api", "/nvl/mobile/deleteuserpic", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             t.seedAlbum(kLyra);
             auto album = t.push(std::make_shared<AlbumViewController>(user(kLyra, "Lyra")));
             ASSERT_TRUE(t.waitFor([&] { return album->collectionView()->numberOfItemsInSection(0) == 3; }));
             t.settle(0.3);
             // The same button is used twice: the first tap turns on editing, in which a tap on a
             // picture ticks it, and the second sends the delete for what is ticked. Without the
             // tick in between there would be nothing to delete.
             t.tap(*album->deletePhotoBtn());
             t.tap(*album->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
             t.tap(*album->deletePhotoBtn());
         },
         500, "删除照片成功", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome) {
             auto album = std::dynamic_pointer_cast<AlbumViewController>(f.nav->topViewController());
             ASSERT_TRUE(album);
             // The title must be back to the one that starts editing after every outcome, which is
             // why the outcome parameter has no name here.
             EXPECT_EQ(album->deletePhotoBtn()->currentTitle(), "编辑照片");
         }},
        {"chat: put the peer on the blacklist", "api", "/nvl/mobile/message", "addblack",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             auto chat = t.openChat("10003", "Cai");
             t.tapChatMenu(*chat);
             t.answerSheet(0);
         },
         500, "添加成功", "添加到黑名单失败，请稍后再试", "数据获取失败", nullptr},
        {"chat: send a message", "api", "/nvl/mobile/message", "send",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             auto chat = t.openChat("10002", "Bo");
             t.tap(*chat->editBar()->textField());
             t.touch.type("hi");
             t.touch.pressKey(platform::Key::Return);
         },
         500, "", "消息发送失败，请稍后再试", "",
         [](HudSweepFixture& f, Outcome outcome) {
             auto chat = std::dynamic_pointer_cast<VLSendMessageViewController>(f.nav->topViewController());
             ASSERT_TRUE(chat);
             // Stops the check before back() is called below, which is undefined on an empty
             // container.
             ASSERT_FALSE(chat->bubbleData().empty());
             // Sent, or failed with the mark that offers to send it again; never the spinner for good.
             const int32_t expected = outcome == Outcome::Answered ? 1 : 2;
             // The state is polled since it may change a little after the request has ended. An
             // answered send must reach 1, while a refused or cut off one must reach 2.
             EXPECT_TRUE(f.waitFor([&] { return chat->bubbleData().back()->sendStatu() == expected; }))
                 << "state " << chat->bubbleData().back()->sendStatu();
         }},
        {"chat: report the peer", "api", "/nvl/mobile/Report", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             auto chat = t.openChat("10002", "Bo");
             t.tapChatMenu(*chat);
             // Reporting takes two sheets in turn: entry 1 of the chat menu, then entry 0 of the
             // sheet that follows it.
             t.answerSheet(1);
             t.answerSheet(0);
         },
         500, "举报成功, 我们会尽快处理！", "举报失败", "举报失败", nullptr},
        {"newest works: the list as it opens", "api", "/nvl/mobile/IndexWorksNew", "",
         [](HudSweepFixture& f) {
             // Opening the screen is what sends the request, so this row needs no tap. The other
             // rows named "as it opens" work the same way.
             f.push(std::make_shared<VLWorkPublicViewController>(VLWorkPublicViewController::kNewestWorksType, 0,
                                                                 "最新作品"));
         },
         500, "", VLWorkPublicViewController::kFailedText, VLWorkPublicViewController::kFailedText, nullptr},
        // The grid keeps what it showed and says nothing of a failure.
        {"square: the hot works as it opens", "api", "/nvl/mobile/IndexWorksOfNewByRegion", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLSquareViewController>()); }, 500, "", "", "",
         nullptr},
        {"friend finder: the recommended singers as it opens", "api", "/nvl/mobile/GetRecUserList", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLSearchUserViewController>()); }, 500, "",
         "数据获取失败", "数据获取失败", nullptr},
        {"friend finder: follow a recommended singer", "api", "/nvl/mobile/payatt", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             auto finder = t.openFinder();
             auto row = t.finderRow(*finder);
             ASSERT_TRUE(row);
             t.tap(*row->followBtn());
         },
         500, "关注成功", "关注失败", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto finder = topFinder(f);
             ASSERT_TRUE(finder);
             // The cell is fetched anew because the table may have reloaded since the tap and show
             // the singer in a different cell.
             auto row = static_cast<HudSweepTest&>(f).finderRow(*finder);
             ASSERT_TRUE(row);
             EXPECT_TRUE(row->followBtn()->isEnabled());
             EXPECT_EQ(row->followBtn()->titleLabel()->text(), outcome == Outcome::Answered ? "已关注" : "关注")
                 << "the button tells the state the service holds";
         }},
        {"friend finder: search by name", "api", "/nvl/mobile/SearchUserInfo", "",
         [](HudSweepFixture& f) {
             auto finder = static_cast<HudSweepTest&>(f).openFinder();
             f.tap(*finder->searchBar());
             f.touch.type("Bo");
             f.touch.pressKey(platform::Key::Return);
         },
         500, "", "数据获取失败", "数据获取失败", nullptr},
        {"friend finder: follow every recommended singer", "api", "/nvl/mobile/PayAttentionMore", "",
         [](HudSweepFixture& f) {
             auto finder = static_cast<HudSweepTest&>(f).openFinder();
             f.tap(*finder->followAllBtn());
         },
         500, "", "数据获取失败", "数据获取失败", nullptr},
    });
}

// Rows that depend on who is signed in log in themselves: 20001 recommends a work and writes to
// the group, 10002 applies to join, and kLyra posts and comments. A new row with such a need
// should do the same rather than rely on the row before it.
TEST_F(HudSweepTest, families) {
    sweep({
        {"family home: recommend a work to the editors", "api", "/nvl/mobile/RecFamilyWork", "",
         [](HudSweepFixture& f) {
             f.logInAs("20001");
             // An answered visit records the recommendation, so it is removed to let the next
             // visit recommend the same work again.
             f.store().execute("DELETE FROM family_recommended WHERE fid = 1");
             auto home = static_cast<HudSweepTest&>(f).openFamilyHome();
             // The enum value serves as the index of the segment's label, so the order of the
             // labels has to match the enum. The works are loaded after the switch, hence the wait
             // before a row is looked up.
             f.tap(*home->seg()->labelArr()[static_cast<size_t>(VLFamilyHomeViewController::Works)]);
             ASSERT_TRUE(f.waitFor([&] { return !home->works().items.empty(); }));
             f.settle(0.3);
             home->tableView()->layoutIfNeeded();
             auto row = std::dynamic_pointer_cast<VLFamilyHomeOpusTableViewCell>(
                 home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
             ASSERT_TRUE(row);
             f.tap(*row->manageButton());
             auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
             ASSERT_TRUE(sheet);
             // The position is asked of the sheet itself, since it depends on the other buttons
             // the sheet has. The alert that follows must then be confirmed before the request
             // goes out.
             f.answerSheet(sheet->firstOtherButtonIndex());
             f.answerAlert(1);
         },
         500, "推荐作品成功", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family home: apply to join", "api", "/nvl/mobile/ApplyAddFm", "",
         [](HudSweepFixture& f) {
             f.logInAs("10002");
             // Must come before the home is opened: an application left by an answered visit would
             // give the button its pending title from the start, and the failure cases expect the
             // title that offers to join.
             f.store().execute("DELETE FROM family_applications WHERE uid = '10002'");
             auto home = static_cast<HudSweepTest&>(f).openFamilyHome();
             f.tap(*home->rightButton());
         },
         500, "申请成功，请等待家族管理员审批", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(f.nav->topViewController());
             ASSERT_TRUE(home);
             EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal),
                       outcome == Outcome::Answered ? "申请中" : "申请加入");
         }},
        {"family works: the list as it opens", "api", "/nvl/mobile/IndexWorksFm", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLFamilyWorkViewController>()); }, 500, "",
         VLFamilyWorkViewController::kFailText, VLFamilyWorkViewController::kFailText, nullptr},
        {"family group message: send to every member", "api", "/nvl/mobile/FamilyGroupMessage", "",
         [](HudSweepFixture& f) {
             f.logInAs("20001");
             auto composer = f.push(std::make_shared<VLFamilyGroupSendingViewController>(1));
             f.tap(*composer->textView());
             f.touch.type("今晚见");
             // Editing is ended and given time to settle so that the keyboard is out of the way
             // when the send button is tapped.
             composer->view()->endEditing(true);
             f.settle(0.5);
             f.tap(*composer->sendButton());
             f.answerAlert(1);
         },
         // The service's own text for this kind.
         500, "消息发送成功", "no", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             // Only a failure has to keep the composer on top with its text and an enabled button.
             // After an answered send this check asks nothing about which screen is showing.
             if (outcome == Outcome::Answered)
                 return;
             auto composer = std::dynamic_pointer_cast<VLFamilyGroupSendingViewController>(f.nav->topViewController());
             ASSERT_TRUE(composer) << "the composer stays open for another send";
             EXPECT_EQ(composer->textView()->text(), "今晚见");
             EXPECT_TRUE(composer->sendButton()->isEnabled());
         }},
        {"family post: send a text post", "api", "/nvl/mobile/FamilyPost", "",
         [](HudSweepFixture& f) {
             f.logInAs(kLyra);
             auto composer = f.push(std::make_shared<VLFamilyHomePostDynamicViewController>(1));
             f.tap(*composer->textView());
             f.touch.type("周末合唱");
             composer->view()->endEditing(true);
             f.settle(0.5);
             // Unlike the group message, a post goes out straight from this tap, with no alert to
             // confirm.
             f.tap(*composer->sendButton());
         },
         500, "发送成功", "", "",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             auto composer =
                 std::dynamic_pointer_cast<VLFamilyHomePostDynamicViewController>(f.nav->topViewController());
             ASSERT_TRUE(composer) << "the composer stays open for another send";
             EXPECT_EQ(composer->textView()->text(), "周末合唱");
             EXPECT_TRUE(composer->sendButton()->isEnabled());
         }},
        {"family comments: comment on a post", "api", "/nvl/mobile/FmPostComment", "add",
         [](HudSweepFixture& f) {
             f.logInAs(kLyra);
             auto screen = f.push(std::make_shared<VLFamilyHomeDynamicCommentViewController>("1"));
             // Commenting needs the post, the knowledge that the user is a member, and the HUD of
             // the opening load gone. Tapping earlier could meet a screen that is not ready to
             // take a comment.
             ASSERT_TRUE(f.waitFor([&] { return screen->dynamicInfo() && screen->isMember() && !loadingHUDUp(); }));
             f.settle(0.5);
             f.tap(*screen->commentButton());
             f.touch.type("加油");
             f.touch.pressKey(platform::Key::Return);
         },
         500, "发送成功", "", "数据获取失败", nullptr},
    });
}

TEST_F(HudSweepTest, settingsAndAccount) {
    sweep({
        {"password: change it", "account_zone", "/mlog/ChangePwdZuk", "",
         [](HudSweepFixture& f) {
             auto screen = f.push(std::make_shared<VLPasswordViewController>());
             // No field is tapped: the typing goes to whichever has the focus. Return moves on
             // after the first two entries and sends the request after the third, so the number of
             // rounds must match the number of fields.
             for (int field = 0; field < 3; ++field) {
                 f.touch.type("lyrano123");
                 f.touch.pressKey(platform::Key::Return);
                 f.settle(0.2);
             }
         },
         500, "", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             auto screen = std::dynamic_pointer_cast<VLPasswordViewController>(f.nav->topViewController());
             ASSERT_TRUE(screen);
             EXPECT_FALSE(screen->tipMessageLabel()->text().empty()) << "the screen says the change failed";
         }},
        {"registration: ask for a code", "login", "/US/2014/belto/send_sms.jsp", "",
         [](HudSweepFixture& f) {
             auto form = f.push(std::make_shared<VLRegisterViewController>());
             f.tap(*form->nameField());
             f.touch.type("13800138000");
             f.settle(0.2);
             f.tap(*form->validateBtn());
         },
         500, "验证码发送成功，请查收", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto form = std::dynamic_pointer_cast<VLRegisterViewController>(f.nav->topViewController());
             ASSERT_TRUE(form);
             // The pause lets more than a second pass, so a button disabled only for a moment does
             // not pass for one that is waiting. After a sent code it must still be disabled, and
             // after a failure it must be enabled.
             f.settle(1.2);
             EXPECT_EQ(form->validateBtn()->isEnabled(), outcome != Outcome::Answered)
                 << "only a sent code starts the wait for the next";
         }},
        {"settings: only followers may write to me", "api", "/nvl/mobile/message", "setpermission",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             // The restriction is lifted before the settings open, because they ask the service
             // for the permission as they appear. Entry 1 of the sheet is then a real change, even
             // after an answered visit has set it.
             t.store().execute("UPDATE profiles SET restricted = 0 WHERE uid = ?", {kLyra});
             auto settings = t.openSettings();
             t.tapRow(*settings->tableView(), {0, 1});
             t.answerSheet(1);
         },
         500, "修改成功", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"blacklist: take a user off the list", "api", "/nvl/mobile/message", "cancelblack",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             // The entry is there afterwards whether or not an earlier visit removed it, and an
             // existing one raises no error. It has to be stored before the push, as the list
             // loads when it opens.
             t.store().execute("INSERT OR IGNORE INTO blacklist VALUES (?, '10007')", {kLyra});
             auto list = t.push(std::make_shared<VLBlackViewController>());
             ASSERT_TRUE(t.waitFor([&] { return !list->dataArray().empty(); }));
             t.settle(0.3);
             t.tapRow(*list->tableView(), {0, 0});
             t.answerSheet(0);
         },
         500, "", "解除黑名单失败，请稍后再试", "数据获取失败", nullptr},
        {"settings: sign out", "api", "/nvl/mobile/LogOut", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             // An answered sign-out ends the session, so every visit signs in again before opening
             // the settings.
             t.logInAs(kLyra);
             auto settings = t.openSettings();
             auto table = settings->tableView();
             // The furthest scroll offset is the content height less the visible height: 700 in a
             // view of 500 gives 200. Content of 400 gives -100, which the max below turns into 0
             // so that a short table is not pulled down.
             const double bottom = table->contentSize().height - table->bounds().size.height;
             table->setContentOffset(CGPointMake(0, std::max(0.0, bottom)), false);
             t.settle(0.2);
             t.tap(*settings->signOutBtn());
         },
         500, "", "退出失败，请重试", "数据获取失败", nullptr},
    });
}

TEST_F(HudSweepTest, liveRooms) {
    // These rows share a single path, so only the fourth field, such as "getroominfo" or
    // "createroom", tells which request a row waits for.
    sweep({
        {"room settings: the information as they open", "live_room", "/zvsinger.s", "getroominfo",
         [](HudSweepFixture& f) { f.push(VLChangeRoomInfoViewController::initWithRid("100", true)); }, 500, "", "",
         "数据获取失败", nullptr},
        {"room settings: save", "live_room", "/zvsinger.s", "updateroominfo",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             t.tapSave(*t.openRoomSettings());
         },
         500, "修改成功", "", "保存失败，请稍后再试", nullptr},
        {"room administrators: remove one", "live_room", "/zvsinger.s", "oproomuserrole",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepTest&>(f);
             // Makes sure the room has an administrator to remove, even after an answered visit
             // took this one away. The conflict clause lets the statement pass when the entry is
             // still there.
             t.store().execute("INSERT OR IGNORE INTO live_admins VALUES (100, '20002')");
             auto settings = t.openRoomSettings();
             t.tap(*settings->managerBgView());
             auto list = std::dynamic_pointer_cast<VLRoomManagerViewController>(t.nav->topViewController());
             ASSERT_TRUE(list);
             list->tableView()->layoutIfNeeded();
             auto row = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(
                 list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
             ASSERT_TRUE(row);
             t.tap(*row->manageBtn());
             // The sheet is reached through the list that owns it and gives the position of its
             // first ordinary button. Entry 1 of the alert after it confirms the removal.
             t.answerSheet(list->manageSheet()->firstOtherButtonIndex());
             t.answerAlert(1);
         },
         500, "操作成功", "", "操作失败!", nullptr},
        {"new room: create it", "live_room", "/zvsinger.s", "createroom",
         [](HudSweepFixture& f) {
             // Of the level that may open a room, and without one yet.
             f.logInAs("20012");
             // An answered visit leaves this owner with a room, so it is deleted before the form
             // opens again.
             f.store().execute("DELETE FROM live_rooms WHERE owner = '20012'");
             auto form = f.push(std::make_shared<VLRegisterRoomViewController>());
             f.tap(*form->roomNameField());
             f.touch.type("晚风");
             static_cast<HudSweepTest&>(f).tapSave(*form);
         },
         500, "操作成功", "", "操作失败请稍后再试", nullptr},
    });
}

} // namespace
