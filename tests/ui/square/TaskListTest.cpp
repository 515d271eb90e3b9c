#include "RankScreensFixture.h"

#include "base/ServiceProfile.h"
#include "base/Tools/VLFileManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "base/model/MyOpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPOtherModel.h"
#include "http/music/VLHTTPMusicModel.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "http/works/VLHTTPWorkModel.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/square/TaskListTableViewCell.h"
#include "ui/square/TaskListViewController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using devservice::ScriptedReply;

constexpr const char* kClaim = "/CompleteGetCoin";
// Lyra's seeded tasks at the stand-in: 11 done and worth 20 coins, 12 in progress, 13 claimed.
constexpr int64_t kDoneTask = 11;
constexpr int64_t kDoneTaskCoins = 20;

// The task list opened from the side menu by Lyra, whose balance the screen refreshes.
class TaskListTest : public RankScreensFixture {
protected:
    void SetUp() override {
        RankScreensFixture::SetUp();
        // The fetcher is static state of LoginManager, so it is set for each test and taken out
        // again in TearDown.
        LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
        logIn(kLyra, "Lyra");
    }
    void TearDown() override {
        LoginManager::setRemainAssetFetcher(nullptr);
        RankScreensFixture::TearDown();
    }

    std::shared_ptr<TaskListViewController> open() {
        auto screen = std::dynamic_pointer_cast<TaskListViewController>(
            VLNeighbours::shared().makeTaskListViewController());
        EXPECT_TRUE(screen) << "the side menu's maker makes the task list";
        if (!screen)
            return nullptr;
        push(screen);
        // An empty or failed list never fills the array, so the error view counts as an answer
        // too.
        EXPECT_TRUE(
            until([&] { return !screen->taskListArray().empty() || !screen->errorView()->isHidden(); }));
        EXPECT_TRUE(until([] { return LoginManager::defaultManager().isFetchQCValueSuccess(); }))
            << "opening refreshes the balance";
        settle(0.2);
        // Taken after the refresh, so a later difference comes from what the test did. Each open
        // replaces both notes, and a test that opens the screen several times compares with the
        // latest.
        balance = LoginManager::defaultManager().qcCount();
        paid = standInCoins();
        return screen;
    }
    std::shared_ptr<TaskListTableViewCell> row(TaskListViewController& screen, long index) {
        auto& table = *screen.tableView();
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0), false);
        frame();
        return std::dynamic_pointer_cast<TaskListTableViewCell>(
            table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    long rowOfTask(const TaskListViewController& screen, int64_t tid) {
        // Searching by id keeps the tests free of the order in which the service lists the tasks;
        // -1 means the task is not listed.
        const auto& tasks = screen.taskListArray();
        for (size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i]->rid == tid)
                return static_cast<long>(i);
        return -1;
    }
    // The coins of the wallet whose balance the stand-in answers to every screen.
    int64_t standInCoins() {
        return std::stoll(store().scalar("SELECT coins FROM wallets WHERE uid = ?", {kLyra}, "0"));
    }
    void setStandInState(int64_t tid, int state) {
        // Replacing overwrites the state a task was seeded with. 0 makes the task unfinished and 3
        // shows as claimed, just as the 2 that a row holds after its claim.
        store().execute("INSERT OR REPLACE INTO task_states VALUES (?, ?, ?)",
                        {kLyra, std::to_string(tid), std::to_string(state)});
    }
    void scriptTasks(const nlohmann::json& list) {
        scriptApi("/GetTaskList", 200, nlohmann::json{{"status", 0}, {"list", list}}.dump());
    }
    // The balance and the stand-in's count of the user's coins when the list opened.
    int64_t balance = 0;
    int64_t paid = 0;

    bool hudShown(const std::string& call) {
        // The log is searched from its start, so a call once shown counts until the log is
        // cleared.
        return std::find(hud->calls.begin(), hud->calls.end(), call) != hud->calls.end();
    }
};

TEST_F(TaskListTest, eachStateShowsItsButton) {
    store().execute("INSERT INTO tasks VALUES (14, 'Star', 'Sing a duet', 30)");
    setStandInState(14, 3);
    auto screen = open();
    ASSERT_EQ(screen->taskListArray().size(), 4u);
    const double W = UIScreen::mainScreen().bounds().size.width;
    struct Case {
        int64_t tid;
        std::string title, image;
        CGSize size;
        double x;
    };
    // The two smaller images leave 20 points at the right edge: 71 + 20 = 91. The wider one for a
    // task in progress ends at the edge itself, 103 wide at W - 103.
    const std::vector<Case> cases = {
        {11, "领取", "t_fetchingButton", {71, 28}, W - 91},
        {12, "进行中", "t_taskingButton", {103, 36}, W - 103},
        {13, "已领取", "t_finishButton", {71, 28}, W - 91},
        {14, "已领取", "t_finishButton", {71, 28}, W - 91},
    };
    for (const auto& c : cases) {
        auto cell = row(*screen, rowOfTask(*screen, c.tid));
        ASSERT_TRUE(cell) << c.tid;
        const auto& button = *cell->doneButton();
        EXPECT_EQ(button.titleForState(UIControlStateNormal), c.title) << c.tid;
        EXPECT_EQ(button.backgroundImageForState(UIControlStateNormal), imageFromCacheWithName(c.image))
            << c.tid;
        EXPECT_DOUBLE_EQ(button.frame().size.width, c.size.width) << c.tid;
        EXPECT_DOUBLE_EQ(button.frame().size.height, c.size.height) << c.tid;
        EXPECT_DOUBLE_EQ(button.frame().origin.x, c.x) << c.tid;
        EXPECT_EQ(cell->titleLabel()->text(), cell->listInfo()->name.value_or("")) << c.tid;
    }
    const size_t sent = requestCount(kClaim);
    for (int64_t tid : {12, 13, 14})
        tap(*row(*screen, rowOfTask(*screen, tid))->doneButton());
    drain();
    EXPECT_EQ(requestCount(kClaim), sent) << "only a finished task is claimed";
}

TEST_F(TaskListTest, aClaimIsPaidOnceAndMarksTheRowClaimed) {
    auto screen = open();
    const long index = rowOfTask(*screen, kDoneTask);
    auto cell = row(*screen, index);
    ASSERT_EQ(cell->doneButton()->titleForState(UIControlStateNormal), "领取");
    // A slow answer, so that the second tap falls while the claim is under way.
    service().scriptNext("api", std::string("/nvl/mobile") + kClaim, ScriptedReply::late(0.5));
    tap(*cell->doneButton());
    tap(*cell->doneButton());
    ASSERT_TRUE(until([&] { return screen->taskListArray()[static_cast<size_t>(index)]->digest == 2; }));
    drain();
    // The second tap was made while the first claim was unanswered, so a second request would show
    // up here.
    EXPECT_EQ(requestCount(kClaim), 1u);
    EXPECT_EQ(row(*screen, index)->doneButton()->titleForState(UIControlStateNormal), "已领取");
    EXPECT_EQ(LoginManager::defaultManager().qcCount(), balance + kDoneTaskCoins);
    EXPECT_EQ(standInCoins(), paid + kDoneTaskCoins);
    EXPECT_TRUE(hudShown("loading:领取中"));
    EXPECT_FALSE(hudShown("text:领取失败"));

    // The side menu asks the balance again as it opens: the claimed coins stay.
    const auto balanceAsks = [&] {
        size_t asked = 0;
        // The request log keeps growing and the target goes on after this prefix, so matches are
        // counted by substring and compared with an earlier count.
        for (const auto& request : service().requests().all())
            asked += request.target.find("/acont/canuseqcbk-") != std::string::npos;
        return asked;
    };
    const size_t asked = balanceAsks();
    LoginManager::defaultManager().fetchRemainQCValue();
    ASSERT_TRUE(until([&] { return balanceAsks() > asked; }));
    drain();
    // A fresh balance must give the same sum, neither the amount before the claim nor the reward
    // counted twice, which would be 40 above the start.
    EXPECT_EQ(LoginManager::defaultManager().qcCount(), balance + kDoneTaskCoins);
}

// The service completes the Fan task for the follow that makes three: Lyra
// follows Bo and Cai, and follows Dee from a home page's follow request.
TEST_F(TaskListTest, theThirdFollowReadiesTheFanTaskForItsCoins) {
    // The task is seeded as claimed and has to be unfinished for the follow to complete it.
    setStandInState(13, 0);
    auto& login = LoginManager::defaultManager();
    bool answered = false;
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildPayattURLString("10004", login.getUID(),
                                                                             login.getSID()),
        71, [&](const std::optional<nlohmann::json>&) { answered = true; }, [](const NSErrorPtr&) {});
    // The follow must be answered before the list is asked for, or the row could still show the
    // task in progress.
    ASSERT_TRUE(until([&] { return answered; }));
    auto screen = open();
    const long index = rowOfTask(*screen, 13);
    ASSERT_GE(index, 0);
    auto cell = row(*screen, index);
    ASSERT_EQ(cell->doneButton()->titleForState(UIControlStateNormal), "领取");
    tap(*cell->doneButton());
    ASSERT_TRUE(until([&] { return screen->taskListArray()[static_cast<size_t>(index)]->digest == 2; }));
    EXPECT_EQ(standInCoins(), paid + 15);
}

// The app only claims; the service completes each task when the user does
// what it asks through the app: a comment or a reply for Critic, a
// published work for First song. The task screen then offers the coins.
TEST_F(TaskListTest, whatTheUserDoesReadiesTheTaskThatAsksForIt) {
    using Answered = std::function<void()>;
    auto& works = VLHTTPFactory::defaultWorkModel();
    auto take = std::make_shared<MyOpusInfo>();
    take->rid = 1001;
    take->name = "First take";
    take->strLocalPath = VLFileManager::getPathWithType(10) + "/first-take.m4a";
    std::filesystem::create_directories(std::filesystem::path(*take->strLocalPath).parent_path());
    // The file is there for the upload to read. The stream is a temporary, so it is closed and its
    // 4000 bytes are written out by the end of this statement.
    std::ofstream(*take->strLocalPath, std::ios::binary) << std::string(4000, 'a');
    struct Case {
        const char* what;
        int64_t tid, coins;
        // Each action calls done on success and on failure alike, so a refused action ends the
        // wait and shows up as a wrong button title.
        std::function<void(Answered)> act;
    };
    const std::vector<Case> cases = {
        {"a comment", 12, 10,
         [&](Answered done) {
             works.addCommentWithID(
                 5001, "lovely too", [done](auto&) { done(); }, [done](auto&) { done(); });
         }},
        {"a reply", 12, 10,
         [&](Answered done) {
             works.replyCommentWithID(
                 2, "me too", [done](auto&) { done(); }, [done](auto&) { done(); });
         }},
        {"a published work", 11, 20,
         [&](Answered done) {
             VLHTTPFactory::defaultMusicModel().uploadOpusToServer(
                 take, {}, [done](auto&) { done(); }, [done](auto&) { done(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comment and reply share task 12, and the first of them leaves it claimed, so the state
        // goes back to 0 before each action.
        setStandInState(c.tid, 0);
        bool answered = false;
        c.act([&] { answered = true; });
        ASSERT_TRUE(until([&] { return answered; }));
        auto screen = open();
        const long index = rowOfTask(*screen, c.tid);
        ASSERT_GE(index, 0);
        auto cell = row(*screen, index);
        ASSERT_EQ(cell->doneButton()->titleForState(UIControlStateNormal), "领取");
        tap(*cell->doneButton());
        ASSERT_TRUE(until([&] { return screen->taskListArray()[static_cast<size_t>(index)]->digest == 2; }));
        // open noted paid anew in this pass, so only this claim's coins count: 10, 10 and 20 in
        // turn, not their running sum.
        EXPECT_EQ(standInCoins(), paid + c.coins);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TaskListTest, aRefusedClaimSaysWhyAndKeepsTheTaskReady) {
    auto screen = open();
    // The service has since taken the task back, or never heard it was done.
    setStandInState(kDoneTask, 0);
    const long index = rowOfTask(*screen, kDoneTask);
    tap(*row(*screen, index)->doneButton());
    ASSERT_TRUE(until([&] { return hudShown("text:领取失败"); }));
    settle(0.2);
    const auto why = std::find(hud->calls.begin(), hud->calls.end(), "text:该任务还没有完成，请完成后重试");
    const auto failed = std::find(hud->calls.begin(), hud->calls.end(), "text:领取失败");
    // std::find returns the end when a text is missing, so this comparison also fails if the
    // reason was not shown at all.
    EXPECT_LT(why, failed) << "the service's reason comes first";
    auto cell = row(*screen, index);
    EXPECT_EQ(cell->doneButton()->titleForState(UIControlStateNormal), "领取");
    EXPECT_TRUE(cell->doneButton()->isEnabled());
    EXPECT_EQ(LoginManager::defaultManager().qcCount(), balance);
}

TEST_F(TaskListTest, aClientWithAnotherTaskSaltIsRefused) {
    // The profile in use is copied whole and one constant replaced, so client and service differ
    // in this value alone when the claim is sent.
    std::ifstream file(service().effectiveProfilePath());
    std::stringstream text;
    text << file.rdbuf();
    auto profile = nlohmann::json::parse(text.str());
    profile["constants"]["task_coin_salt"] = "NotTheServiceOne";
    ServiceProfile::setCurrent(ServiceProfile::fromText(profile.dump()));
    auto screen = open();
    tap(*row(*screen, rowOfTask(*screen, kDoneTask))->doneButton());
    ASSERT_TRUE(until([&] { return hudShown("text:领取失败"); }));
    EXPECT_EQ(standInCoins(), paid);
    EXPECT_EQ(LoginManager::defaultManager().qcCount(), balance);
}

TEST_F(TaskListTest, aRewardThatIsNotANumberShowsAndAddsNothing) {
    scriptTasks(
        {{{"tid", kDoneTask}, {"title", "First song"}, {"context", "x"}, {"coin", "many"}, {"status", 1}}});
    auto screen = open();
    auto cell = row(*screen, 0);
    EXPECT_EQ(cell->coinLabel()->text(), "0");
    tap(*cell->doneButton());
    ASSERT_TRUE(until([&] { return screen->taskListArray()[0]->digest == 2; }));
    drain();
    // The claim succeeds, yet the app has no valid amount to add, so its balance stays where it
    // was.
    EXPECT_EQ(LoginManager::defaultManager().qcCount(), balance);
}

TEST_F(TaskListTest, onlyTheFirstFiftyTasksAreListed) {
    // The ids 100 to 159 add 60 tasks to the 3 seeded ones, well over the limit.
    for (int tid = 100; tid < 160; ++tid)
        store().execute("INSERT INTO tasks VALUES (?, ?, 'do it', 1)",
                        {std::to_string(tid), "T" + std::to_string(tid)});
    auto screen = open();
    EXPECT_EQ(screen->taskListArray().size(), 50u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 50);
}

TEST_F(TaskListTest, aLongDescriptionMakesTheRowTallerWithTheButtonCentred) {
    // 300 letters without a space do not fit on one line, so the label has to grow and the row
    // with it.
    const std::string longText(300, 'w');
    scriptTasks({{{"tid", 1}, {"title", "a"}, {"context", "short"}, {"coin", 5}, {"status", 1}},
                 {{"tid", 2}, {"title", "b"}, {"context", longText}, {"coin", 5}, {"status", 0}}});
    auto screen = open();
    auto& table = *screen->tableView();
    const double shortHeight = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height;
    const double longHeight = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)).size.height;
    EXPECT_GT(longHeight, shortHeight + 20);
    // The table must use the height the cell class computes for the same data, or text and row
    // would drift apart.
    EXPECT_DOUBLE_EQ(longHeight, TaskListTableViewCell::heightForCellWithData(*screen->taskListArray()[1]));
    auto cell = row(*screen, 1);
    EXPECT_DOUBLE_EQ(cell->doneButton()->center().y, longHeight / 2);
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().size.height, longHeight - 42);
}

TEST_F(TaskListTest, noTasksOrAFailedListShowTheEmptyView) {
    scriptTasks(nlohmann::json::array());
    auto empty = open();
    EXPECT_EQ(shownError(*empty->errorView()), "暂时没有任务");
    nav->popViewControllerAnimated(false);
    settle();
    scriptApi("/GetTaskList", 500, "");
    auto failed = open();
    EXPECT_EQ(shownError(*failed->errorView()), "暂时没有任务");
}

// The session can end while the list is open (an expired one logs the user
// out): a claim then cannot be sent, and the row and the HUD must not wait
// for an answer that never comes. Nor does the list opened without a session.
TEST_F(TaskListTest, withoutASessionTheClaimAndTheListFailInsteadOfWaiting) {
    auto screen = open();
    const long index = rowOfTask(*screen, kDoneTask);
    const size_t sent = requestCount(kClaim);
    LoginManager::defaultManager().logout();
    tap(*row(*screen, index)->doneButton());
    ASSERT_TRUE(until([&] { return hudShown("text:领取失败"); }));
    auto cell = row(*screen, index);
    EXPECT_EQ(cell->doneButton()->titleForState(UIControlStateNormal), "领取");
    EXPECT_TRUE(cell->doneButton()->isEnabled());
    // No claim left the app, so the failure text was raised by the app without an answer from the
    // service.
    EXPECT_EQ(requestCount(kClaim), sent);
    // 1 is the ready state; a claim that was never sent must not move the row to 2.
    EXPECT_EQ(screen->taskListArray()[static_cast<size_t>(index)]->digest, 1);

    nav->popViewControllerAnimated(false);
    settle();
    // open is not used here, as it also expects the balance to be refreshed.
    auto loggedOut = push(std::dynamic_pointer_cast<TaskListViewController>(
        VLNeighbours::shared().makeTaskListViewController()));
    ASSERT_TRUE(until([&] { return !loggedOut->errorView()->isHidden(); }));
    EXPECT_EQ(shownError(*loggedOut->errorView()), "暂时没有任务");
    const auto& loading = VLAlertView::shareAlertView().lodingImageView();
    EXPECT_FALSE(loading && loading->superview()) << "the loading page is gone";
}

TEST_F(TaskListTest, leavingDuringAClaimTakesItsHudAway) {
    auto screen = open();
    // The answer is held back for a second so that the claim is still open when the screen is
    // left.
    service().scriptNext("api", std::string("/nvl/mobile") + kClaim, ScriptedReply::late(1.0));
    tap(*row(*screen, rowOfTask(*screen, kDoneTask))->doneButton());
    ASSERT_EQ(hud->calls.back(), "loading:领取中");
    nav->popViewControllerAnimated(false);
    settle(0.2);
    // Only about 0.2 seconds have passed, so the dismissal comes from leaving the screen and not
    // from the answer.
    EXPECT_EQ(hud->calls.back(), "dismiss");
    // This outlasts the one-second answer, which then arrives while the test's objects still
    // exist.
    drain(1.5);
}

} // namespace
