// The loading HUDs of the family screens and of the wallet, each driven
// through the window to its request and ended three ways: answered, refused
// by the service, and cut off. None may leave its HUD, a disabled control or
// a busy label behind, and each tells the user what the screen says.
#include "HudSweepFixture.h"

#include "app/Web/VLWebViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/alert/VLAlertView.h"
#include "base/VLConfig.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "devservice/content/PictureWriter.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/net/WebImageCoder.h"
#include "platform/system/StoreSimulator.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Controls/VLTextView.h"
#include "ui/family/VLDividendView.h"
#include "ui/family/VLFamilyEditingViewController.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"
#include "ui/family/VLFamilyHomeManageApplyCell.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/family/VLFamilyMoreRankViewController.h"
#include "ui/family/VLFamilyRankAllFamilyRankViewController.h"
#include "ui/family/VLFamilyRankViewController.h"
#include "ui/family/VLUserFamilyRelationManager.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/gifts/VLGiftMoneyView.h"
#include "ui/gifts/VLQudaoRechargeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"
#include "ui/gifts/VLStorePaymentObserver.h"

#include <map>

namespace {

// The seeded family 1: leader 20001, deputy 20002, members 10001 and 20003.
constexpr const char* kLeader = "20001";
constexpr const char* kMember = "10001";
// The rows put this user back into family 1 with the role 'member' before it is kicked out or
// leaves. It also writes the comment that the leader deletes.
constexpr const char* kElder = "20003";
// Applies to family 1 in the withdrawal row, which puts the application back before each visit.
constexpr const char* kOutsider = "10002";
// In no family and applying to none.
constexpr const char* kFounder = "30001";
// The post and the comment each visit puts back before it acts on them.
constexpr int64_t kPost = 900;
// The same number as kPost does not clash: posts and comments are kept in separate tables.
constexpr int64_t kComment = 900;

// Drives the family and wallet screens for the sweep. Rows are captureless functions that receive
// only the base fixture, so they cast it down to this class with static_cast; that holds only
// while the running test is one of this fixture's. The helpers are public because the rows and the
// free functions below reach them through that reference. Most helpers put the stored data back
// first, since one row is driven several times and an answered visit changes what the service
// holds.
class HudSweepFamilyTest : public HudSweepFixture {
public:
    // One session a user for the whole test: the pay host's addresses carry
    // it, so that the rows can name them before the sweep drives them.
    void signIn(const std::string& uid) {
        // Looking up a new uid adds an empty string to the map, and the reference writes the
        // opened session straight into it. A second sign-in of the same user finds it filled and
        // keeps the same sid.
        auto& sid = m_sessions[uid];
        if (sid.empty())
            sid = standIn.service().state().openSession(uid);
        LoginManager::defaultManager().setIsAnonyUser(false);
        auto& info = LoginManager::defaultManager().loginDataInfo();
        // The user is switched by writing uid and sid into the shared login data, not through the
        // login screen. Screens opened after this act as that user.
        info.uid = uid;
        info.sid = sid;
    }
    // Gives the session that signIn will use for this user without changing who is logged in, so a
    // test can build addresses first. The returned reference stays valid while later sign-ins add
    // other users, because a std::map does not move its entries.
    const std::string& sessionOf(const std::string& uid) {
        auto& sid = m_sessions[uid];
        if (sid.empty())
            sid = standIn.service().state().openSession(uid);
        return sid;
    }
    // The path of an address the app builds, as the stand-in records it.
    static std::string pathOf(const std::string& url) {
        const size_t host = url.find("://");
        const size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
        // An address with nothing after its host counts as the root path.
        if (path == std::string::npos)
            return "/";
        // Without a '?' the find yields npos, and the count is still far larger than what is left
        // of the string; substr then stops at the end, so the whole path is kept.
        return url.substr(path, url.find('?', path) - path);
    }

    // Ends editing on whatever screen is on top and lets the window settle before the next tap.
    // Without a top screen it only settles.
    void closeKeyboard() {
        if (auto top = nav->topViewController())
            top->view()->endEditing(true);
        settle(0.5);
    }
    // Replaces a field's text through the keyboard. Tapping and typing alone would add to what the
    // screen has filled in already.
    void fill(UITextField& field, const std::string& text) {
        closeKeyboard();
        tap(field);
        // The caret goes to the end first, since Backspace removes what stands before it. The
        // length is read once, before the first press: a field showing "50" gets two presses, and
        // then the new text is typed.
        touch.pressKey(platform::Key::End);
        for (size_t left = field.text().size(); left > 0; --left)
            touch.pressKey(platform::Key::Backspace);
        touch.type(text);
        settle(0.2);
    }
    // Brings a row on screen and draws it there, so that its cell can be fetched and tapped. A
    // wait that runs out ends only this helper, not its caller; the callers therefore check the
    // cell they get.
    void scrollToRow(UITableView& table, NSIndexPath path) {
        ASSERT_TRUE(waitFor([&] {
            // The count must exceed the row's index: row 2 needs at least three rows in the
            // section. The table is laid out before each count.
            table.layoutIfNeeded();
            return table.numberOfRowsInSection(path.section) > path.row;
        }))
            << "the row is there to tap";
        // A table hands out cells for rows on screen, as in UIKit, so a row further down has to be
        // scrolled into view before its cell is asked for.
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        settle(0.2);
        platform::Compositor::shared().renderFrameNow();
    }

    // Family home.

    std::shared_ptr<VLFamilyHomeViewController> openHome() {
        // The screen comes from the app's own factory for family 1, which returns a more general
        // type; the cast gives the tests access to its lists and buttons.
        auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
            VLNeighbours::shared().makeFamilyHomeViewController(1));
        EXPECT_TRUE(home);
        push(home);
        // The family's data and its posts are awaited together. Any post status other than Loading
        // ends the wait, so a failed list does too; whoever needs a certain post has to look for
        // it.
        EXPECT_TRUE(waitFor([&] {
            return home->familyInfo() != nullptr && home->posts().status != VLFamilyHomeViewController::Loading;
        }));
        settle(0.3);
        return home;
    }
    // Static and taking the base fixture, so that the checks after a visit can call it. Gives null
    // when another screen is on top, which the callers test for.
    static std::shared_ptr<VLFamilyHomeViewController> topHome(HudSweepFixture& f) {
        return std::dynamic_pointer_cast<VLFamilyHomeViewController>(f.nav->topViewController());
    }
    // Finds a member in the loaded list and returns the cell of its row. The position in the list
    // is the row number in section 1, where the home table shows the list of the chosen tab. A uid
    // that is not loaded gives null.
    std::shared_ptr<VLFamilyHomeMemberTableViewCell> memberRow(VLFamilyHomeViewController& home,
                                                               const std::string& uid) {
        const auto& items = home.members().items;
        for (size_t i = 0; i < items.size(); ++i) {
            // The list holds the uid as a number while the tests name users by string, so the
            // number is converted for the comparison.
            if (std::to_string(items[i]->uid) != uid)
                continue;
            scrollToRow(*home.tableView(), NSIndexPath{1, static_cast<long>(i)});
            return std::dynamic_pointer_cast<VLFamilyHomeMemberTableViewCell>(
                home.tableView()->cellForRowAtIndexPath(NSIndexPath{1, static_cast<long>(i)}));
        }
        return nullptr;
    }
    // The leader's sheet on a member's row, answered with the button of a title.
    void manageMember(const std::string& member, const std::string& button) {
        signIn(kLeader);
        auto home = openHome();
        // The enum value doubles as the index of the tab's label.
        tap(*home->seg()->labelArr()[VLFamilyHomeViewController::Members]);
        // Stricter than the wait in openHome: only Loaded will do, because the member's row is
        // needed next.
        ASSERT_TRUE(waitFor([&] { return home->members().status == VLFamilyHomeViewController::Loaded; }));
        settle(0.3);
        auto row = memberRow(*home, member);
        ASSERT_TRUE(row) << member << " is listed";
        tap(*row->manageBtn());
        settle(0.5);
        // The sheet is taken from the top of the alert stack. If something else lies over the
        // screen the cast gives null, and the visit fails here instead of tapping the wrong panel.
        auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(sheet) << "the member sheet is up";
        // The button is found by its title, so the rows do not depend on the order of the sheet.
        // Returning after the tap matters: leaving the loop means that no title matched, and that
        // is reported as a failure.
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == button) {
                tap(*sheet->buttonAtIndex(i));
                return;
            }
        FAIL() << "no button " << button;
    }
    // The counterpart of memberRow for the posts tab: the post's position in the list is its row
    // in section 1. Null when the post is not among those loaded.
    std::shared_ptr<VLFamilyHomeDynamicTableViewCell> postRow(VLFamilyHomeViewController& home, int64_t did) {
        const auto& items = home.posts().items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->did != did)
                continue;
            scrollToRow(*home.tableView(), NSIndexPath{1, static_cast<long>(i)});
            return std::dynamic_pointer_cast<VLFamilyHomeDynamicTableViewCell>(
                home.tableView()->cellForRowAtIndexPath(NSIndexPath{1, static_cast<long>(i)}));
        }
        return nullptr;
    }
    // The leader's own post, newest of all, pinned or not.
    void seedPost(bool pinned) {
        // A visit that was refused or cut off leaves the post in place, and inserting the same id
        // again would collide with it.
        store().execute("DELETE FROM family_posts WHERE id = ?", {std::to_string(kPost)});
        // Clears every pin in family 1, so that the new row's own value alone decides whether a
        // post is pinned when the visit starts.
        store().execute("UPDATE family_posts SET top = 0 WHERE fid = 1");
        store().execute("INSERT INTO family_posts (id, fid, uid, msg, top, created) VALUES (?, 1, ?, 'sweep', ?, "
                        "strftime('%s', 'now'))",
                        {std::to_string(kPost), kLeader, pinned ? "1" : "0"});
    }
    // Taps a button of the seeded post's row and agrees to the question it asks.
    void actOnPost(std::shared_ptr<UIButton> (*button)(VLFamilyHomeDynamicTableViewCell&)) {
        // Signing in comes before opening the home, since the screen is loaded for whoever is
        // logged in. The button is chosen by a plain function pointer, to which the rows'
        // captureless lambdas convert.
        signIn(kLeader);
        auto home = openHome();
        auto row = postRow(*home, kPost);
        ASSERT_TRUE(row) << "the seeded post is listed";
        tap(*button(*row));
        answerAlert(1);
    }
    // Reads the list the open screen holds, not the service's table, so it tells whether the
    // screen itself dropped the post. It is also false when the family home is not on top.
    static bool postListed(HudSweepFixture& f) {
        auto home = topHome(f);
        if (!home)
            return false;
        for (const auto& post : home->posts().items)
            if (post->did == kPost)
                return true;
        return false;
    }

    // Dividends: the panel of the leader's sheet on a member.
    std::shared_ptr<VLFamilyHomeViewController> openDividendPanel() {
        // Only taps the sheet's dividend button. The panel appears once the pool request is
        // answered, so a caller that wants to use it must still wait for dividendView.
        manageMember(kMember, "分红");
        auto home = topHome(*this);
        EXPECT_TRUE(home);
        return home;
    }

    // Forms.

    void fillHandOver(VLFamilyHomeLeaderHandOverViewController& form) {
        // Works from the top of the form to its button. Each fill closes the keyboard that the
        // field before it opened.
        fill(*form.newLeaderIDField(), kMember);
        fill(*form.newLeaderNameField(), "王小明");
        fill(*form.newLeaderPhoneField(), "13800138000");
        fill(*form.newLeaderQQField(), "12345");
        closeKeyboard();
        // The reason is a text view inside a control, which fill cannot take. It is tapped and
        // typed into directly, and nothing is cleared first.
        tap(*form.handOverReasonField()->textView());
        touch.type("工作太忙");
        closeKeyboard();
        // The button may lie below the visible part of the form, where a tap would miss it, so it
        // is scrolled into view first.
        form.scrollView()->scrollRectToVisible(form.handOverBtn()->frame(), false);
        settle(0.2);
        tap(*form.handOverBtn());
    }
    // The picture a person picks from the album.
    static void choosePicture(VLFamilyEditingViewController& form) {
        // Puts a generated JPEG, 120 by 120, on the form's picture button directly; no picker is
        // opened. The picture has to be set before submit.
        form.addImageBtn()->setImage(platform::WebImageCoder::decode(content::PictureWriter::jpeg(120, 120, 7)),
                                     UIControlStateNormal);
    }
    void submit(VLFamilyEditingViewController& form) {
        // The form's send button is the custom view of the right item in its navigation bar. Open
        // fields end their editing before it is tapped.
        closeKeyboard();
        tap(*form.navItem()->rightBarButtonItem()->customView());
    }
    void tapCreateFamily() {
        // The manager is shared by the whole process and outlives a visit, so it is reset before
        // the founder signs in.
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        signIn(kFounder);
        auto page = push(std::make_shared<VLFamilyRankViewController>());
        // The page's own load has to be over before the table is scrolled, as new rows could move
        // the button away from the tap.
        ASSERT_TRUE(waitFor([&] { return !page->isFetching(); }));
        settle(0.3);
        // The button sits in a table section of its own, which has to be on screen before it can
        // be tapped.
        page->tableView()->scrollToRowAtIndexPath(NSIndexPath{VLFamilyRankViewController::kButtonSection, 0},
                                                  UITableViewScrollPosition::Middle, false);
        page->tableView()->layoutIfNeeded();
        settle(0.3);
        tap(*page->createFamilyBtn());
    }

    // Wallet.

    void setWallet(int64_t coins, int64_t shells) {
        // An UPDATE alone would change nothing for a user without a wallet row. The insert creates
        // a missing row and leaves an existing one alone; the update then sets the exact balances.
        store().execute("INSERT OR IGNORE INTO wallets (uid) VALUES (?)", {kLyra});
        store().execute("UPDATE wallets SET coins = ?, shells = ? WHERE uid = ?",
                        {std::to_string(coins), std::to_string(shells), kLyra});
    }
    std::shared_ptr<VLRechargeViewController> buyFirstPack(platform::StoreSimulator::Decision decision) {
        signIn(kLyra);
        // The simulated store's decision is set before the pack is tapped, so that it is in place
        // when the purchase reaches the store.
        platform::StoreSimulator::shared().setDecision(decision);
        auto screen = push(std::make_shared<VLRechargeViewController>());
        settle(0.5);
        auto cell = screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
        // A fatal gtest assertion cannot be used in a function that returns a value. A missing
        // pack is recorded as a failure, the tap is skipped and the screen is still returned.
        EXPECT_TRUE(cell) << "the first pack is on screen";
        if (cell)
            tap(*cell);
        return screen;
    }
    // Runs after each of the three endings and expects the same of them: the screen is still open
    // and its payment index is back at -1, the value at which a new purchase may start. The
    // outcome is therefore not looked at.
    static void rechargeIdle(HudSweepFixture& f, Outcome) {
        auto screen = std::dynamic_pointer_cast<VLRechargeViewController>(f.nav->topViewController());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(f.waitFor([&] { return screen->paymentIndex() == -1; })) << "another pack may be bought";
    }
    std::shared_ptr<VLExchangeViewController> openExchange() {
        signIn(kLyra);
        // Set before the screen opens, because it asks for the balances as it opens. Setting them
        // on each visit also undoes an earlier exchange, and the 50 shells are what the exchange
        // row waits to see in the field.
        setWallet(100, 50);
        return push(std::make_shared<VLExchangeViewController>());
    }
    // The channel build's payment methods for the 6-yuan pack.
    void payThroughChannel(UIButton& (*method)(VLQudaoRechargeViewController&)) {
        signIn(kLyra);
        auto screen = std::make_shared<VLQudaoRechargeViewController>();
        // The amount is handed over before the screen is pushed, so the screen already has it when
        // it loads.
        screen->setRechargeRMBNumber(kChannelYuan);
        push(screen);
        tap(method(*screen));
    }
    // Only an answered payment whose method opens a page may leave the list of methods. With
    // opensPage false, as for the Alipay order, the methods must still be on top after an answer
    // too.
    static void channelPaymentEnded(HudSweepFixture& f, Outcome outcome, bool opensPage) {
        auto top = f.nav->topViewController();
        if (outcome == Outcome::Answered && opensPage) {
            EXPECT_TRUE(std::dynamic_pointer_cast<VLWebViewController>(top)) << "the payment page opened";
            return;
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<VLQudaoRechargeViewController>(top))
            << "the methods stay for another try";
    }
    // The wallet test builds its payment addresses from this amount, as 6 and as 6 * 100 = 600.
    // One constant keeps the expected addresses and the screen's amount in step.
    static constexpr int64_t kChannelYuan = 6;
    std::string rechargeReceiptPath() {
        return pathOf(VLUrlUtilFactory::defaultRechargeUrlUtil().getAppStorePayHostURL());
    }

private:
    // Session ids by uid, filled on first use by signIn and sessionOf. gtest makes a new fixture
    // object for each test, so no session carries over from one test to the next.
    std::map<std::string, std::string> m_sessions;
};

// The applicant each decision acts on, asking again before each visit.
void seedApplicant(HudSweepFixture& f) {
    // An earlier visit may have accepted the applicant, so the membership is taken away again.
    f.store().execute("DELETE FROM family_members WHERE uid = '20005'");
    // After a refused or cut-off visit the application is still there, and the insert then leaves
    // it as it is.
    f.store().execute("INSERT OR IGNORE INTO family_applications VALUES (1, '20005')");
}

// Opens the applications as the leader and answers the first one's sheet.
void decideFirstApplication(HudSweepFixture& f, long choice) {
    // Seeding comes before the page is pushed, since the page loads its list as it opens.
    auto& t = static_cast<HudSweepFamilyTest&>(f);
    seedApplicant(f);
    t.signIn(kLeader);
    auto page = std::make_shared<VLFamilyHomeManageApplyViewController>();
    page->setFamilyId(1);
    t.push(page);
    // The rows must be there and the HUD of the list's own load gone; otherwise that HUD could be
    // mistaken for the one of the decision.
    ASSERT_TRUE(t.waitFor([&] { return !page->dataArr().empty() && !HudSweepFixture::loadingHUDUp(); }));
    t.settle(0.3);
    page->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<VLFamilyHomeManageApplyCell>(
        page->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_TRUE(row);
    t.tap(*row->manageBtn());
    auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    ASSERT_TRUE(sheet);
    // The choice is counted from the first button that is neither cancel nor destructive: 0
    // accepts and 1 refuses. If that first button has index 1, choice 1 answers with button 2.
    t.answerSheet(sheet->firstOtherButtonIndex() + choice);
}

// Expects an empty list after an answer, which works only while the seeded applicant is the one
// person asking to join family 1. After a failure the application must still be listed, so that
// the leader can decide again.
void applicationStaysUnlessDecided(HudSweepFixture& f, Outcome outcome) {
    auto page = std::dynamic_pointer_cast<VLFamilyHomeManageApplyViewController>(f.nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->dataArr().empty(), outcome == Outcome::Answered) << "only a decided application leaves the list";
}

// Four rows share the ManageFm path, so the word after the path ("agree", "refuse", "elder" or
// "kick") tells their requests apart. The dividend rows go to the pay host, whose addresses are
// built before the sweep with the same session that signIn uses later.
TEST_F(HudSweepFamilyTest, familyAdministration) {
    const auto& family = VLUrlUtilFactory::defaultFamilyUrlUtil();
    const std::string& leader = sessionOf(kLeader);
    const std::string pool = pathOf(family.buildGetFamilyDividendRemainingUrlStringWith("1", kLeader, leader));
    // The 5 and 0 must match the amounts the row types into the panel, or the expected address and
    // the one the app builds may differ.
    const std::string give =
        pathOf(family.buildGetFamilyDividendUrlStringWith("1", kLeader, leader, kMember, "5", "0"));
    sweep({
        {"family applications: accept an applicant", "api", "/nvl/mobile/ManageFm", "agree",
         [](HudSweepFixture& f) { decideFirstApplication(f, 0); }, 500, "", "操作失败，请稍后再试", "数据获取失败",
         applicationStaysUnlessDecided},
        {"family applications: refuse an applicant", "api", "/nvl/mobile/ManageFm", "refuse",
         [](HudSweepFixture& f) { decideFirstApplication(f, 1); }, 500, "", "操作失败，请稍后再试", "数据获取失败",
         applicationStaysUnlessDecided},
        {"family members: appoint an elder", "api", "/nvl/mobile/ManageFm", "elder",
         [](HudSweepFixture& f) {
             // An answered visit makes the member an elder, so the role is set back before the
             // sheet is asked for the appointment again.
             f.store().execute("UPDATE family_members SET role = 'member' WHERE uid = ?", {kMember});
             static_cast<HudSweepFamilyTest&>(f).manageMember(kMember, "任命长老");
         },
         500, "任命成功", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family members: remove a member", "api", "/nvl/mobile/ManageFm", "kick",
         [](HudSweepFixture& f) {
             // Brings back the member that an answered visit has removed; without this the next
             // visit would find no row to manage.
             f.store().execute("INSERT OR REPLACE INTO family_members VALUES (1, ?, 'member')", {kElder});
             static_cast<HudSweepFamilyTest&>(f).manageMember(kElder, "踢出家族");
         },
         500, "已将该成员踢出家族", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family dividends: the pool as the panel opens", "pay", pool, "",
         [](HudSweepFixture& f) { static_cast<HudSweepFamilyTest&>(f).openDividendPanel(); }, 500, "",
         "数据获取失败", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto home = HudSweepFamilyTest::topHome(f);
             ASSERT_TRUE(home);
             // The home may keep the panel object while it is not shown, so having a superview is
             // what counts as open.
             const bool shown = home->dividendView() && home->dividendView()->superview();
             EXPECT_EQ(shown, outcome == Outcome::Answered) << "the panel opens on the pool it was told";
         }},
        {"family dividends: give to a member", "pay", give, "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // Fills the pool on each visit, so that the 5 coins given stay covered however many
             // visits came before.
             t.store().execute("UPDATE families SET pool_coins = 500, pool_shells = 100 WHERE fid = 1");
             auto home = t.openDividendPanel();
             ASSERT_TRUE(home);
             // Opening the panel sends the pool request first. Its HUD must be gone before the
             // amounts are typed, or it would stand in for the HUD of the gift itself.
             ASSERT_TRUE(t.waitFor([&] { return home->dividendView() && !loadingHUDUp(); }));
             t.settle(0.5);
             auto panel = home->dividendView();
             t.fill(*panel->qcNumField(), "5");
             t.fill(*panel->shellNumField(), "0");
             t.closeKeyboard();
             t.tap(*panel->confirmButton());
         },
         500, "分红成功", "no", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto home = HudSweepFamilyTest::topHome(f);
             ASSERT_TRUE(home);
             ASSERT_TRUE(home->dividendView());
             const bool open = outcome != Outcome::Answered;
             // Polled, because the panel need not close at the moment the visit ends. The home
             // still holds the panel object after it closes, so the superview decides again.
             EXPECT_TRUE(f.waitFor([&] { return (home->dividendView()->superview() != nullptr) == open; }))
                 << "a dividend not given leaves the panel open with its amounts";
         }},
        // A loading page, not a HUD: it must give way to the list or to the failure view.
        {"family dividends: the records as they open", "api", "/nvl/mobile/FMFh", "",
         [](HudSweepFixture& f) {
             // Gives the list at least one record to show. Each visit adds another one, which does
             // no harm here because the check looks at whether the table is shown, not at its row
             // count.
             f.store().execute("INSERT INTO family_dividends (fid, giver, receiver, qc, shell, created) VALUES "
                               "(1, ?, ?, 5, 0, strftime('%s', 'now'))",
                               {kLeader, kMember});
             static_cast<HudSweepFamilyTest&>(f).signIn(kLeader);
             f.push(std::make_shared<VLFamilyHomeDividendRecordViewController>(1));
         },
         500, "", "no", "",
         [](HudSweepFixture& f, Outcome outcome) {
             auto list =
                 std::dynamic_pointer_cast<VLFamilyHomeDividendRecordViewController>(f.nav->topViewController());
             ASSERT_TRUE(list);
             // The loading page belongs to the shared alert view, not to this screen. Having no
             // page and having one that is out of the view tree both count as gone.
             EXPECT_TRUE(f.waitFor([&] {
                 auto page = VLAlertView::shareAlertView().lodingImageView();
                 return !page || !page->superview();
             })) << "the loading page goes";
             EXPECT_EQ(list->tableView()->isHidden(), outcome != Outcome::Answered);
         }},
        {"family hand-over: apply for it", "api", "/nvl/mobile/FmTransfer", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // An answered visit leaves an application for the hand-over behind; it is cleared so
             // that each visit applies afresh.
             t.store().execute("DELETE FROM family_transfers");
             t.signIn(kLeader);
             t.fillHandOver(*t.push(std::make_shared<VLFamilyHomeLeaderHandOverViewController>("1")));
         },
         500, "申请提交成功", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             auto form =
                 std::dynamic_pointer_cast<VLFamilyHomeLeaderHandOverViewController>(f.nav->topViewController());
             ASSERT_TRUE(form) << "the form stays open for another try";
             // The first field stands for the whole form: after a failure it must still hold what
             // was typed.
             EXPECT_EQ(form->newLeaderIDField()->text(), kMember);
         }},
    });
}

// Two rows share OutFm and the home's right button. The signed-in user makes the difference: an
// outsider with an open application withdraws it, while a member leaves. The three post rows share
// FamilyActEvent and are told apart by their action word.
TEST_F(HudSweepFamilyTest, familyHome) {
    sweep({
        {"family home: withdraw the application", "api", "/nvl/mobile/OutFm", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // An answered visit withdraws the application, while after a failed one it still
             // exists; the insert covers both cases.
             t.store().execute("INSERT OR IGNORE INTO family_applications VALUES (1, ?)", {kOutsider});
             t.signIn(kOutsider);
             auto home = t.openHome();
             t.tap(*home->rightButton());
             t.answerAlert(1);
         },
         500, "取消申请成功", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto home = HudSweepFamilyTest::topHome(f);
             ASSERT_TRUE(home);
             EXPECT_TRUE(home->rightButton()->isEnabled());
             // After a withdrawal the button offers to apply again; after a failure it must go on
             // showing the application as pending.
             EXPECT_EQ(home->rightButton()->titleForState(UIControlStateNormal),
                       outcome == Outcome::Answered ? "申请加入" : "申请中");
         }},
        {"family home: leave the family", "api", "/nvl/mobile/OutFm", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // Restores the membership that an answered visit ended, so that the right button
             // offers to leave once more.
             t.store().execute("INSERT OR REPLACE INTO family_members VALUES (1, ?, 'member')", {kElder});
             t.signIn(kElder);
             auto home = t.openHome();
             t.tap(*home->rightButton());
             t.answerAlert(1);
         },
         500, "退出家族成功", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome) {
             auto home = HudSweepFamilyTest::topHome(f);
             ASSERT_TRUE(home);
             EXPECT_TRUE(home->rightButton()->isEnabled());
         }},
        {"family home: delete a post", "api", "/nvl/mobile/FamilyActEvent", "delete",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             t.seedPost(false);
             t.actOnPost([](VLFamilyHomeDynamicTableViewCell& row) { return row.deleteButton(); });
         },
         500, "删除成功", "操作失败，请稍后再试", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             // The post must vanish from the open list only when the service confirmed the
             // deletion.
             EXPECT_EQ(HudSweepFamilyTest::postListed(f), outcome != Outcome::Answered);
         }},
        {"family home: pin a post", "api", "/nvl/mobile/FamilyActEvent", "marktop",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // Pinning and unpinning use the same button. The seeded state decides which request a
             // tap sends: an unpinned post leads to "marktop", a pinned one to "canceltop".
             t.seedPost(false);
             t.actOnPost([](VLFamilyHomeDynamicTableViewCell& row) { return row.showTopButton(); });
         },
         500, "置顶成功", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family home: unpin a post", "api", "/nvl/mobile/FamilyActEvent", "canceltop",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // Starts out pinned, so that the tap asks to take the pin away.
             t.seedPost(true);
             t.actOnPost([](VLFamilyHomeDynamicTableViewCell& row) { return row.showTopButton(); });
         },
         500, "取消置顶成功", "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family comments: delete a comment", "api", "/nvl/mobile/FmPostComment", "delete",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             // Removes the comment that a refused or cut-off visit left, so the fixed id can be
             // inserted again. It goes under post 1, the post this screen is opened for, not under
             // kPost.
             t.store().execute("DELETE FROM family_comments WHERE id = ?", {std::to_string(kComment)});
             t.store().execute("INSERT INTO family_comments (id, post, uid, content, created) VALUES (?, 1, ?, "
                               "'sweep', strftime('%s', 'now'))",
                               {std::to_string(kComment), kElder});
             t.signIn(kLeader);
             auto screen = t.push(std::make_shared<VLFamilyHomeDynamicCommentViewController>("1"));
             // Post, comments and edit button must be there and the screen's own HUD gone before
             // anything is tapped.
             ASSERT_TRUE(t.waitFor([&] {
                 return screen->dynamicInfo() && !screen->commentDataArray().empty() && screen->editButton() &&
                        !loadingHUDUp();
             }));
             t.settle(0.5);
             // The row is looked up by the comment's id, since post 1 may have other comments and
             // their order is not assumed. -1 stays when it is not listed, and the visit stops
             // before it deletes a different one.
             long index = -1;
             for (size_t i = 0; i < screen->commentDataArray().size(); ++i)
                 if (screen->commentDataArray()[i]->aid == kComment)
                     index = static_cast<long>(i);
             ASSERT_GE(index, 0) << "the seeded comment is listed";
             // Edit mode comes first: the row's delete confirmation button is looked for only
             // after it.
             t.tap(*screen->editButton());
             t.scrollToRow(*screen->tableView(), NSIndexPath{1, index});
             auto cell = screen->tableView()->cellForRowAtIndexPath(NSIndexPath{1, index});
             ASSERT_TRUE(cell && cell->deleteConfirmationButton());
             t.tap(*cell->deleteConfirmationButton());
         },
         500, "删除成功", "评论失败，请稍后再试", "数据获取失败", nullptr},
    });
}

// The editing form is made from a loaded family, the founding form without one. The check and the
// final sending share the CreateFamily path; only the check names an action word.
TEST_F(HudSweepFamilyTest, familyForms) {
    sweep({
        {"family editing: save the changes", "api", "/nvl/mobile/UpdateFmInfo", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             t.signIn(kLeader);
             // The home is opened for its loaded family data, which the editing form takes in its
             // constructor.
             auto home = t.openHome();
             auto form = t.push(std::make_shared<VLFamilyEditingViewController>(home->familyInfo()));
             HudSweepFamilyTest::choosePicture(*form);
             t.submit(*form);
         },
         500, "家族信息修改成功！", "家族信息修改失败，请稍后再试", "家族信息修改失败，请稍后再试",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             EXPECT_TRUE(std::dynamic_pointer_cast<VLFamilyEditingViewController>(f.nav->topViewController()))
                 << "the form stays open for another try";
         }},
        // The road to the form: may the user found a family, then the notice to agree to.
        {"family rank: may I found a family", "api", "/nvl/mobile/CreateFamily", "check",
         [](HudSweepFixture& f) { static_cast<HudSweepFamilyTest&>(f).tapCreateFamily(); }, 500, "",
         "操作失败，请稍后再试", "数据获取失败", nullptr},
        {"family rank: the founding notice", "api", "/nvl/mobile/Affiche", "",
         [](HudSweepFixture& f) { static_cast<HudSweepFamilyTest&>(f).tapCreateFamily(); }, 500, "",
         "数据获取失败", "数据获取失败", nullptr},
        {"family founding: send the form", "api", "/nvl/mobile/CreateFamily", "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             t.signIn(kFounder);
             auto form = t.push(std::make_shared<VLFamilyEditingViewController>());
             // The fields are set directly instead of through the keyboard. Each is filled before
             // submit, so that the form has a value for every one of them when it is sent.
             form->familyNameField()->setText("晚风");
             form->badgeField()->setText("风");
             form->leaderNameField()->setText("张三");
             form->phoneField()->setText("13800000000");
             form->qqField()->setText("12345");
             HudSweepFamilyTest::choosePicture(*form);
             t.submit(*form);
         },
         500, "您已申请成功，请等待系统确认", "创建家族失败，请稍后再试", "创建家族失败，请稍后再试", nullptr},
    });
}

TEST_F(HudSweepFamilyTest, familyRanks) {
    // The expected paths come from the same builders the app offers, so they follow a change of
    // route. Calling value() on an empty result throws, which fails the test before the sweep
    // starts.
    const auto& urls = VLUrlUtilFactory::defaultFamilyUrlUtil();
    sweep({
        {"family ranks: a board as it opens", "api", pathOf(urls.buildGetFamilyRankUrlStringWithFid(1, 1).value()),
         "",
         [](HudSweepFixture& f) {
             static_cast<HudSweepFamilyTest&>(f).signIn(kMember);
             f.push(std::make_shared<VLFamilyMoreRankViewController>(1, "周榜"));
         },
         500, "", "数据获取失败", "", nullptr},
        {"family ranks: every family as they open", "api", pathOf(urls.buildGetFamilyHotOfTotalStringWithFid(1, 1, 1)),
         "",
         [](HudSweepFixture& f) {
             static_cast<HudSweepFamilyTest&>(f).signIn(kMember);
             f.push(std::make_shared<VLFamilyRankAllFamilyRankViewController>());
         },
         500, "", "数据获取失败", "", nullptr},
    });
}

// Addresses are built before the sweep from the session that signIn will reuse for the same user,
// and with the amounts the rows enter later. A changed amount has to be changed in both places.
TEST_F(HudSweepFamilyTest, wallet) {
    const auto& recharge = VLUrlUtilFactory::defaultRechargeUrlUtil();
    const std::string& lyra = sessionOf(kLyra);
    constexpr int64_t yuan = HudSweepFamilyTest::kChannelYuan;
    // This builder takes the hundredfold amount first, 600 and then 6, while the order address
    // below takes 6 and then 600. Swapping them would still compile, as both are plain numbers.
    const std::string customerId =
        pathOf(recharge.buildGetCustomerIDURLString(kLyra, lyra, yuan * 100, yuan, VLQudaoRechargeViewController::kYeepayDebitCard));
    const std::string alipayOrder =
        pathOf(recharge.buildPayForZuvoURLString(yuan, yuan * 100, VLQudaoRechargeViewController::kAlipay, "1", kLyra, lyra, "lyra"));
    const std::string assets = pathOf(recharge.buildGetRemainAssetURLString(kLyra, lyra));
    // The "10" is the number of shells the exchange row types into the field.
    const std::string exchange = pathOf(recharge.buildGetExchangeQCURLString(kLyra, lyra, "10"));
    const std::string envelope =
        pathOf(VLUrlUtilFactory::defaultOtherUrlUtil().buildGetRedEnvelopes(kLyra, lyra));
    sweep({
        {"recharge: ask the pay server for an order", "pay", "/beltopay/pay/getcid.htm", "",
         [](HudSweepFixture& f) {
             // The order is asked for before the store takes part, so a cancelled purchase is
             // enough here and leaves no receipt to report.
             static_cast<HudSweepFamilyTest&>(f).buyFirstPack(platform::StoreSimulator::Decision::Cancel);
         },
         500, "", "获取失败", "获取失败", &HudSweepFamilyTest::rechargeIdle},
        {"recharge: report the purchase", "receipt", rechargeReceiptPath(), "",
         [](HudSweepFixture& f) {
             // The receipt is reported only after the store has approved the purchase, so this row
             // needs the approval.
             static_cast<HudSweepFamilyTest&>(f).buyFirstPack(platform::StoreSimulator::Decision::Approve);
         },
         500, "金币充值成功", "金币充值失败:no", VLStorePaymentObserver::kUnconfirmedText,
         &HudSweepFamilyTest::rechargeIdle},
        {"channel recharge: a card payment's customer id", "pay", customerId, "",
         [](HudSweepFixture& f) {
             static_cast<HudSweepFamilyTest&>(f).payThroughChannel(
                 [](VLQudaoRechargeViewController& s) -> UIButton& { return *s.yeepayDebitCardBtn(); });
         },
         500, "", "支付记录保存失败", "",
         [](HudSweepFixture& f, Outcome outcome) { channelPaymentEnded(f, outcome, true); }},
        {"channel recharge: the Alipay order", "pay", alipayOrder, "",
         [](HudSweepFixture& f) {
             static_cast<HudSweepFamilyTest&>(f).payThroughChannel(
                 [](VLQudaoRechargeViewController& s) -> UIButton& { return *s.alipayBtn(); });
         },
         // The order string only goes to the log: nothing is said of it.
         500, "", "", "", [](HudSweepFixture& f, Outcome outcome) { channelPaymentEnded(f, outcome, false); }},
        {"exchange: the balances as it opens", "pay", assets, "",
         [](HudSweepFixture& f) { static_cast<HudSweepFamilyTest&>(f).openExchange(); }, 500, "",
         "数据获取失败", "数据获取失败", nullptr},
        {"exchange: shells for coins", "pay", exchange, "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             auto screen = t.openExchange();
             // The screen fills in the 50 shells once the balances arrive. Typing before that
             // could be overwritten by the answer.
             ASSERT_TRUE(t.waitFor([&] { return screen->shellField()->text() == "50" && !loadingHUDUp(); }));
             t.settle(0.3);
             // Clears the "50" and enters 10, which the balance covers and which matches the
             // address built above.
             t.fill(*screen->shellField(), "10");
             t.closeKeyboard();
             t.tap(*screen->confirmButton());
         },
         // A refusal outside the exchange's own statuses is not spoken of.
         500, "操作成功", "", "数据获取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             if (outcome == Outcome::Answered)
                 return;
             auto screen = std::dynamic_pointer_cast<VLExchangeViewController>(f.nav->topViewController());
             ASSERT_TRUE(screen) << "the exchange stays open for another try";
             EXPECT_TRUE(screen->confirmButton()->isEnabled());
         }},
        // The festive envelope a finished share asks for.
        {"red envelope: open today's envelope", "pay", envelope, "",
         [](HudSweepFixture& f) {
             auto& t = static_cast<HudSweepFamilyTest&>(f);
             t.signIn(kLyra);
             ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES"));
             // An envelope taken in an earlier visit would count for today, so the record of takes
             // is emptied first.
             t.store().execute("DELETE FROM red_envelope_takes");
             // Makes today a day with an envelope. Replacing the row lets each visit write the
             // same date again.
             t.store().execute("INSERT OR REPLACE INTO red_envelope_days VALUES (date('now'), 8)");
             auto window = UIApplication::sharedApplication().keyWindow();
             ASSERT_TRUE(window) << "the app's window is the key one again";
             VLNeighbours::shared().appearGiftMoneyInView(window, true);
         },
         // The request layer never speaks of the envelope; only an answer opens it.
         500, "", "", "",
         [](HudSweepFixture&, Outcome outcome) {
             std::shared_ptr<VLGiftMoneyView> shown;
             auto window = UIApplication::sharedApplication().keyWindow();
             ASSERT_TRUE(window);
             // The envelope is laid straight on the window, so its direct subviews are the place
             // to look, not the navigation stack.
             for (const auto& view : window->subviews())
                 if (auto overlay = std::dynamic_pointer_cast<VLGiftMoneyView>(view))
                     shown = overlay;
             EXPECT_EQ(shown != nullptr, outcome == Outcome::Answered);
             // Taken down by hand, or it would still lie over the window during the next visit and
             // be found there by its check.
             if (shown)
                 shown->removeFromSuperview();
         }},
    });
}

} // namespace
