/*
 * Follows a family dividend from the leader's screen to the service's tables and on to the
 * receiver's notice. The helpers read the pool of family 1 and the wallets by SQL and count the
 * requests to the pay host, so a test can show both that amounts moved and that a refused amount
 * sent nothing. openPanel has to run before confirm, because confirm types into the panel that the
 * home holds. The expected numbers start from a pool of 500 coins and 100 shells.
 */
#include "FamilyAdminFixture.h"

#include "base/Tools/VLGlobalFunc.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/family/VLDividendView.h"
#include "ui/family/VLFamilyHomeDividendDetailViewController.h"

namespace {

class FamilyDividendTest : public FamilyAdminFixture {
protected:
    int64_t poolCoins() { return scalar("SELECT pool_coins FROM families WHERE fid = 1"); }
    int64_t poolShells() { return scalar("SELECT pool_shells FROM families WHERE fid = 1"); }
    // A user without a wallet row reads as 0, because COALESCE replaces the NULL of the inner
    // SELECT. Differences before and after a dividend therefore work for such a user too.
    int64_t wallet(const char* column, const std::string& uid) {
        return scalar(std::string("SELECT COALESCE((SELECT ") + column + " FROM wallets WHERE uid = '" + uid +
                      "'), 0)");
    }
    // The pay host's family requests whose path holds a part.
    size_t payRequests(const std::string& part) {
        size_t found = 0;
        for (auto& request : service().requests().all())
            if (request.path.find(part) != std::string::npos)
                ++found;
        return found;
    }
    // The path tells the two pay requests apart: canuse- asks for the remainders, fh- hands out a
    // dividend. Both counts include the requests of earlier steps, so a test looking for new ones
    // compares with a count it took before.
    size_t poolFetches() { return payRequests("/fmacont/canuse-"); }
    size_t dividendsSent() { return payRequests("/fmacont/fh-"); }

    // The leader's home with the dividend panel open on a member.
    std::shared_ptr<VLFamilyHomeViewController> openPanel(const char* member = kMember) {
        logIn(kLeader);
        auto home = openHome();
        showMembers(*home);
        tap(*memberRow(*home, member)->manageBtn());
        settle(0.5);
        auto sheet = shownSheet();
        // ASSERT_TRUE would not compile here, since it returns void from a function that has a
        // result. The failure is noted and the home is returned without a panel.
        EXPECT_TRUE(sheet);
        if (!sheet)
            return home;
        // The button is found by its title, so the helper does not rest on its place in the sheet.
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == "分红")
                answerSheet(i);
        EXPECT_TRUE(until([&] { return home->dividendView() != nullptr; }));
        settle(0.5);
        return home;
    }
    // Types an amount into a field of the panel, in place of what it held.
    void typeAmount(UITextField& field, const std::string& amount) {
        // The card settles back under the closed keyboard before the tap.
        top()->view()->endEditing(true);
        settle(0.5);
        tap(field);
        touch.pressKey(platform::Key::End);
        // The number of presses is fixed before the first one. The card turns an empty amount into
        // 0, so a loop that waited for empty text might not end.
        for (size_t left = field.text().size(); left > 0; --left)
            touch.pressKey(platform::Key::Backspace);
        touch.type(amount);
        settle();
    }
    void confirm(VLFamilyHomeViewController& home, const std::string& coins, const std::string& shells) {
        auto panel = home.dividendView();
        typeAmount(*panel->qcNumField(), coins);
        typeAmount(*panel->shellNumField(), shells);
        // Ending the edit brings the lifted card back down, and the wait lets it come to rest
        // before the button is tapped.
        panel->endEditing(true);
        settle(0.5);
        tap(*panel->confirmButton());
    }
};

// Takes the home's place behind the panel and keeps each pair of amounts, so a test sees what the
// panel passes on before the home's checks touch it.
class RecordingDelegate : public VLDividendViewDelegate {
public:
    void confirmBtnClick(VLDividendView&, int64_t qc, int64_t shell) override {
        calls.emplace_back(qc, shell);
    }
    std::vector<std::pair<int64_t, int64_t>> calls;
};

TEST_F(FamilyDividendTest, thePanelsChecksRunInOrderAndSendNothing) {
    auto home = openPanel();
    ASSERT_EQ(home->dividendRemainQc(), 500);
    ASSERT_EQ(home->dividendRemainShell(), 100);
    EXPECT_TRUE(hud->has("loading:正在拉取分红信息"));
    EXPECT_EQ(home->dividendView()->userNameLabel()->text(), "Lyra");
    EXPECT_EQ(home->dividendView()->qcTotalLabel()->titleLabel()->text(), "500");
    EXPECT_EQ(home->dividendView()->shellTotalLabel()->titleLabel()->text(), "100");
    // The pair 600/200 breaks both limits yet gets the shell text, so shells are checked before
    // coins. In 1/101 the shells are one above the 100 left.
    const struct {
        const char* coins;
        const char* shells;
        const char* error;
    } cases[] = {
        {"0", "0", "请输入要分配的祖币和比贝壳"},
        {"600", "200", "贝壳余额不足！！"},
        {"600", "10", "祖币余额不足！！"},
        {"1", "101", "贝壳余额不足！！"},
    };
    for (const auto& c : cases) {
        // Two rows expect the same shell text, so a text left from an earlier row could pass for
        // this one's.
        hud->calls.clear();
        confirm(*home, c.coins, c.shells);
        EXPECT_TRUE(hud->has(std::string("text:") + c.error)) << c.coins << "/" << c.shells;
    }
    EXPECT_EQ(dividendsSent(), 0u);
    EXPECT_TRUE(home->dividendView()->superview()) << "the panel stays open";

    // Remainders never fetched count as none left.
    auto fresh = std::make_shared<VLFamilyHomeViewController>(kStarRiver);
    hud->calls.clear();
    // No shells are asked for, yet the shell text comes: without fetched remainders even 0 shells
    // are refused, by the check that runs before the one for coins.
    fresh->confirmBtnClick(*home->dividendView(), 1, 0);
    EXPECT_TRUE(hud->has("text:贝壳余额不足！！"));
    EXPECT_EQ(dividendsSent(), 0u);
}

TEST_F(FamilyDividendTest, aDividendMovesThePoolAndTheBalanceAndTellsTheReceiver) {
    const int64_t coins = wallet("coins", kMember), shells = wallet("shells", kMember);
    auto home = openPanel();
    confirm(*home, "120", "30");
    // 500 - 120 leaves 380 coins, and 100 - 30 leaves 70 shells.
    ASSERT_TRUE(until([&] { return poolCoins() == 380; }));
    EXPECT_EQ(poolShells(), 70);
    EXPECT_EQ(wallet("coins", kMember), coins + 120);
    EXPECT_EQ(wallet("shells", kMember), shells + 30);
    // Waited for separately, since the service can change its tables before the client has handled
    // the reply.
    ASSERT_TRUE(until([&] { return hud->has("text:分红成功"); }));
    EXPECT_EQ(home->dividendRemainQc(), 380);
    EXPECT_EQ(home->dividendRemainShell(), 70);
    settle(0.5);
    EXPECT_FALSE(home->dividendView()->superview()) << "the panel closes";
    EXPECT_FALSE(home->dividendModelessView()->superview());

    std::shared_ptr<MessageInfo> notice;
    for (const auto& n : familyNoticesOf(kMember))
        if (n->ftype == VLFamilyNoticeKindDividend)
            notice = n;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->fqc, 120);
    EXPECT_EQ(notice->fbk, 30);
    // The notice names Orin, while the panel showed Lyra, the receiver.
    EXPECT_EQ(notice->nickname.value_or(""), "Orin");
    EXPECT_GT(notice->tm, 0);

    auto page = std::dynamic_pointer_cast<VLFamilyHomeDividendDetailViewController>(
        VLNeighbours::shared().makeFamilyHomeDividendDetailViewController(notice));
    ASSERT_TRUE(page);
    nav->pushViewController(page, false);
    settle();
    EXPECT_EQ(page->qcLabel()->titleLabel()->text(), "120");
    EXPECT_EQ(page->shellLabel()->titleLabel()->text(), "30");
    EXPECT_EQ(page->userNameLabel()->text(), "Orin");
    EXPECT_EQ(page->timeLabel()->text(), VLGlobalFunc::convertTimeToString(static_cast<double>(notice->tm)));
}

TEST_F(FamilyDividendTest, aSecondDividendIsCheckedAgainstTheLoweredRemaindersWithoutAFetch) {
    auto home = openPanel();
    confirm(*home, "0", "80");
    ASSERT_TRUE(until([&] { return home->dividendRemainShell() == 20; }));
    settle(0.5);
    // Taken after the first dividend has settled, so a fetch caused by the second opening would
    // show as a difference.
    const size_t fetches = poolFetches();

    tap(*memberRow(*home, kElder)->manageBtn());
    settle(0.5);
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    answerSheet(sheet->firstOtherButtonIndex() + 3);
    // The home keeps its panel object after closing it, so only the superview tells whether the
    // panel is open.
    ASSERT_TRUE(home->dividendView()->superview());
    EXPECT_EQ(home->dividendView()->userNameLabel()->text(), "Tao");
    EXPECT_EQ(home->dividendView()->shellTotalLabel()->titleLabel()->text(), "20");
    hud->calls.clear();
    confirm(*home, "0", "30");
    // 30 is above the 20 left from 100 - 80, and the home knows this from its own lowered
    // remainder. The one request counted below is the first dividend.
    EXPECT_TRUE(hud->has("text:贝壳余额不足！！"));
    EXPECT_EQ(poolFetches(), fetches) << "no new fetch";
    EXPECT_EQ(dividendsSent(), 1u);
    EXPECT_EQ(poolShells(), 20);

    // The coins alone, with no shells: the notice page shows the shells as 0.
    confirm(*home, "7", "0");
    // The refused panel is still open and is used again. The first dividend carried no coins, so
    // 500 - 7 gives 493.
    ASSERT_TRUE(until([&] { return poolCoins() == 493; }));
    std::shared_ptr<MessageInfo> notice;
    for (const auto& n : familyNoticesOf(kElder))
        if (n->ftype == VLFamilyNoticeKindDividend)
            notice = n;
    ASSERT_TRUE(notice);
    notice->fqc = 0;
    VLFamilyHomeDividendDetailViewController page(*notice);
    // The page is not pushed onto the navigation stack, so its view is set up by hand before the
    // labels are read.
    page.viewDidLoad();
    EXPECT_EQ(page.qcLabel()->titleLabel()->text(), "0");
    EXPECT_TRUE(page.qcLabel()->imgView()->image()) << "with the coin icon";
}

TEST_F(FamilyDividendTest, aPlainMemberCannotHandOutDividendsEvenThroughTheModel) {
    logIn(kMember);
    const int64_t shells = wallet("shells", kElder);
    // Both stay empty until their request is answered, so the wait below works whichever reply
    // comes first. A success would store 0 and a failure without an error object -1, neither of
    // which matches the expected codes.
    std::optional<int64_t> giving, asking;
    auto& model = VLHTTPFamilyModel::defaultModel();
    model.fetchFamilyDividendWithFid(
        "1", "20003", "10", "10", [&](const auto&) { giving = 0; },
        [&](const NSErrorPtr& error) { giving = error ? error->code : -1; });
    model.fetchFamilyDividendRemainingWithFid(
        "1", [&](const auto&) { asking = 0; },
        [&](const NSErrorPtr& error) { asking = error ? error->code : -1; });
    ASSERT_TRUE(until([&] { return giving && asking; }));
    EXPECT_EQ(*giving, 105);
    EXPECT_EQ(*asking, 106);
    EXPECT_EQ(poolCoins(), 500);
    EXPECT_EQ(poolShells(), 100);
    EXPECT_EQ(wallet("shells", kElder), shells);
}

TEST_F(FamilyDividendTest, theCardKeepsWholeAmountsAndPassesThemOn) {
    auto home = openPanel();
    auto panel = home->dividendView();
    auto delegate = std::make_shared<RecordingDelegate>();
    panel->setDividendViewDelegate(delegate);
    // The sign, leading zeros and trailing letters are dropped, and text without digits becomes 0.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"-5", "5"}, {"007", "7"}, {"", "0"}, {"12ab", "12"}, {"abc", "0"}};
    for (const auto& c : cases) {
        typeAmount(*panel->qcNumField(), c.typed);
        EXPECT_EQ(panel->qcNumField()->text(), c.shown) << c.typed;
    }
    typeAmount(*panel->qcNumField(), "");
    typeAmount(*panel->shellNumField(), "");
    panel->endEditing(true);
    settle(0.5);
    tap(*panel->confirmButton());
    // The panel passes 0/0 on without judging it; the text that refuses it comes from the home.
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0], (std::pair<int64_t, int64_t>(0, 0)));
    // Without its sign the number is one above the largest int64_t, so it is held at
    // 9223372036854775807.
    EXPECT_EQ(VLDividendView::normalisedAmount("-9223372036854775808"), "9223372036854775807");
}

TEST_F(FamilyDividendTest, theKeyboardLiftsTheCardAndATapBesideItClosesItAndTheHud) {
    auto home = openPanel();
    auto panel = home->dividendView();
    const CGRect resting = panel->frame();
    tap(*panel->qcNumField());
    settle(0.5);
    // A negative ty moves the card up.
    EXPECT_EQ(panel->transform().ty, -VLDividendView::kKeyboardLift);
    panel->endEditing(true);
    settle(0.5);
    EXPECT_EQ(panel->transform().ty, 0);
    EXPECT_EQ(panel->frame(), resting);
    EXPECT_EQ(resting.size.width, UIScreen::mainScreen().bounds().size.width - 30);
    EXPECT_EQ(CGRectGetMidY(resting), CGRectGetMidY(home->view()->bounds()));

    VLAlertView::showLoadingHUD("x");
    // Cleared after the loading notice is up, so the dismiss found below can only come from the
    // tap.
    hud->calls.clear();
    touch.tap(CGPointMake(5, 80));
    settle(0.5);
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(home->dividendModelessView()->superview());
    EXPECT_TRUE(hud->has("dismiss"));
}

} // namespace
