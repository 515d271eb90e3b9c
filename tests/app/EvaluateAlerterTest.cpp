/*
 * Checks when the rating prompt appears on a tab switch and what its two buttons leave behind. The
 * fixture sets up a user for whom only the time since launch is lacking; each test then moves the
 * clock, changes one condition and switches tabs. Results are read from the alert on show, the
 * recorded store URLs and the version kept in the configuration.
 */
#include "ShellFixture.h"

#include "platform/system/NSBundle.h"

#include <string>
#include <vector>

namespace {

// Compared in full, which is how promptShown() tells this prompt from another alert.
constexpr const char* kPrompt = "喜欢澜韵么？喜欢的话，小编跪求您给个好评鼓励一下我们吧^_^";

// The rating prompt as the tab switches ask for it, on the run loop's clock:
// the app launched at 0, a user logged in on two days in a row, version 3.3.4.
class EvaluateAlerterTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        useVersion("3.3.4");
        // Records the URL and reports it as handled, so tests can read what the rating button
        // would open.
        UIApplication::sharedApplication().registerURLSchemeHandler("itms-apps",
                                                                    [this](const std::string& url) {
                                                                        opened.push_back(url);
                                                                        return true;
                                                                    });
        // Starts the three-minute wait, so it has to run while the clock is still at 0 for the
        // times in the tests to hold.
        VLEvaluateAlerter::appLaunch();
        buildShell();
        logIn();
        // Two days is the smallest count that gets the prompt here; a test below shows that one
        // day does not.
        ConfigDBManager::sharedManager()->setContinuousLoginTimes(2);
    }
    void TearDown() override {
        // The dictionary is static and would otherwise carry over into later tests.
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        ShellFixture::TearDown();
    }
    // Replaces the whole dictionary, so the store id is given again with each version. Called in
    // mid-test, it acts as an app update.
    static void useVersion(const std::string& version) {
        NSBundle::setInfoDictionaryForTesting(
            nlohmann::json{{"CFBundleShortVersionString", version}, {"AppStoreID", "880271463"}});
    }
    // A tab switch asks the prompt to decide.
    void switchTab() {
        // Picks a tab other than the selected one, so the tap is a real switch; after tab 4 comes
        // 0.
        long next = (main->tabBarView()->selectedIndex() + 1) % 5;
        frame();
        touch.tap(*main->tabBarView()->buttons()[static_cast<size_t>(next)]);
        settle(0.3);
    }
    bool promptShown() { return shownAlert() && shownAlert()->message() == kPrompt; }
    // Takes a time since launch, not a duration: at 179.3, waitUntil(180.5) advances 1.2 seconds.
    // The time has to lie ahead of the clock.
    void waitUntil(double seconds) { clock->advance(seconds - clock->now()); }

    std::vector<std::string> opened;
};

TEST_F(EvaluateAlerterTest, promptComesWithTheFirstSwitchAfterThreeMinutes) {
    // 179 and 180.5 lie on either side of the 180-second limit; the 0.3 seconds of settling in
    // switchTab() do not carry the first switch across it.
    waitUntil(179);
    switchTab();
    EXPECT_FALSE(shownAlert());
    waitUntil(180.5);
    switchTab();
    ASSERT_TRUE(promptShown());
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "现在就去评价");
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(1), "残忍的拒绝");
    // Another switch while it is up opens no second prompt.
    switchTab();
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);
}

TEST_F(EvaluateAlerterTest, loggedOutOrOneDayUsersAreNeverAsked) {
    // Well past the delay, so only the login and the day count can hold the prompt back. The
    // refused switches must not use up the version, as the last one still gets the prompt.
    waitUntil(300);
    LoginManager::defaultManager().logout();
    switchTab();
    EXPECT_FALSE(shownAlert());
    logIn();
    ConfigDBManager::sharedManager()->setContinuousLoginTimes(1);
    switchTab();
    EXPECT_FALSE(shownAlert());
    ConfigDBManager::sharedManager()->setContinuousLoginTimes(2);
    switchTab();
    EXPECT_TRUE(promptShown());
}

TEST_F(EvaluateAlerterTest, aDeclinedVersionIsNotAskedAgainUntilTheNextVersion) {
    waitUntil(200);
    switchTab();
    ASSERT_TRUE(promptShown());
    tapAlertButton(1);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(ConfigDBManager::sharedManager()->lastShowEvaluateAlertVersion(), "3.3.4");
    EXPECT_TRUE(opened.empty());
    switchTab();
    EXPECT_FALSE(shownAlert());
    // The stored "3.3.4" no longer matches, so the prompt returns without a new launch.
    useVersion("3.4.0");
    switchTab();
    EXPECT_TRUE(promptShown());
}

TEST_F(EvaluateAlerterTest, rateNowOpensTheStorePageAndRemembersTheVersion) {
    waitUntil(200);
    switchTab();
    ASSERT_TRUE(promptShown());
    tapAlertButton(0);
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(opened[0].rfind("itms-apps://", 0), 0u);
    EXPECT_NE(opened[0].find("880271463"), std::string::npos);
    EXPECT_EQ(ConfigDBManager::sharedManager()->lastShowEvaluateAlertVersion(), "3.3.4");
}

TEST_F(EvaluateAlerterTest, aPromptHeldBackByAnotherChoiceIsOfferedAgainLater) {
    waitUntil(200);
    long answered = -1;
    ASSERT_TRUE(
        VLAlertView::shareAlertView().showChoiceAlert("另一个问题", [&](long index) { answered = index; }));
    settle(0.3);
    switchTab();
    EXPECT_EQ(shownAlert()->message(), "另一个问题");
    // The held-back prompt must not count as showing or as asked, or the switch after the other
    // alert is answered would bring nothing.
    EXPECT_FALSE(VLEvaluateAlerter::isShowing());
    tapAlertButton(0);
    switchTab();
    EXPECT_TRUE(promptShown());
}

} // namespace
