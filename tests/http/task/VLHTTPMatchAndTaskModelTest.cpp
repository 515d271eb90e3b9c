/*
 * Covers the tasks that pay coins and the matches a user can sign up for. Each step goes through
 * the model to the test service, then the test reads the service's store for the task state, the
 * wallet or the sign-up, so that a reply and its lasting effect are checked together. The store
 * helpers look at user 10001, the one logIn signs in. Message texts are compared too, since the
 * same kind of failure is worded differently for each operation.
 */
#include "../CommunityFixture.h"

namespace {

using devservice::ScriptedReply;

class VLHTTPMatchAndTaskModelTest : public CommunityFixture {
protected:
    VLHTTPMatchAndTaskModel& model() { return VLHTTPFactory::defaultMatchAndTaskModel(); }
    std::string taskStatus(int tid) {
        return store().scalar("SELECT status FROM task_states WHERE uid = '10001' AND tid = ?",
                              {std::to_string(tid)});
    }
    // The wallet whose balance the service answers everywhere.
    int64_t coins() {
        return std::stoll(store().scalar("SELECT coins FROM wallets WHERE uid = '10001'", {}, "0"));
    }
};

TEST_F(VLHTTPMatchAndTaskModelTest, taskOperationsWhileLoggedOutFailUnsent) {
    expectRefusedUnsent([&](auto success, auto failure) { model().fetchTaskList(success, failure); });
    expectRefusedUnsent([&](auto success, auto failure) { model().fetchCompletionTask(12, success, failure); });
    expectRefusedUnsent(
        [&](auto success, auto failure) { model().fetchCompletionTaskGetCoin(11, success, failure); });
}

// Follows task 12 through its states: a claim before completion is refused, completion sets status
// 1, and the claim pays and sets status 2. If the wallet held 40 at first, it would read 40 after
// the early claim, 50 after the valid one and still 50 after the repeat.
TEST_F(VLHTTPMatchAndTaskModelTest, aTaskPaysItsCoinsOnceAndOnlyOnceCompleted) {
    logIn();
    auto tasks = runJson([&](auto success, auto failure) { model().fetchTaskList(success, failure); });
    ASSERT_TRUE(tasks.succeeded && tasks.value);
    ASSERT_EQ(tasks.value->size(), 3u);
    EXPECT_EQ(VLHTTPBaseModel::integerOf((*tasks.value)[0], "status"), 1);
    EXPECT_TRUE(requestsTo("/GetTaskList").back().target.find("pn=1&ps=50") != std::string::npos);

    // The balance is compared with this starting value, so the test does not depend on how many
    // coins the wallet was given.
    int64_t before = coins();
    auto early = runJson(
        [&](auto success, auto failure) { model().fetchCompletionTaskGetCoin(12, success, failure); });
    ASSERT_TRUE(early.error);
    EXPECT_EQ(early.error->code, 600);
    EXPECT_EQ(lastShown(), "该任务还没有完成，请完成后重试");
    EXPECT_EQ(coins(), before);

    auto completed =
        runJson([&](auto success, auto failure) { model().fetchCompletionTask(12, success, failure); });
    EXPECT_TRUE(completed.succeeded);
    EXPECT_EQ(taskStatus(12), "1");
    auto claimed = runJson(
        [&](auto success, auto failure) { model().fetchCompletionTaskGetCoin(12, success, failure); });
    EXPECT_TRUE(claimed.succeeded);
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(taskStatus(12), "2");

    auto twice = runJson(
        [&](auto success, auto failure) { model().fetchCompletionTaskGetCoin(12, success, failure); });
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(lastShown(), "操作失败，请稍后再试");
    EXPECT_EQ(coins(), before + 10);
}

TEST_F(VLHTTPMatchAndTaskModelTest, theServiceRefusesAKeyMadeWithAnotherSalt) {
    logIn();
    auto& login = LoginManager::defaultManager();
    std::string url = VLUrlUtilFactory::defaultMatchAndTaskUrlUtil().buildCompleteGetCoinURLString(
        login.getUID(), login.getSID(), 11);
    // Keeps the address up to and including "key=" and appends the other key; the 4 is the length
    // of that text. Anything after the old key would be lost, so this relies on key being the last
    // parameter.
    url = url.substr(0, url.rfind("key=") + 4) +
          VLTaskAndMatchUrlUtil::taskKey(login.getUID(), "another salt", login.getSID(), 11);
    auto outcome = runJson([&](auto success, auto failure) {
        VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(url, 34, success, failure);
    });
    EXPECT_TRUE(outcome.error);
    // Task 11 was already completed, so status alone would allow the claim. Staying at 1 instead
    // of moving to 2 shows that the key was what stopped it.
    EXPECT_EQ(taskStatus(11), "1");
}

TEST_F(VLHTTPMatchAndTaskModelTest, matchesAndSignUpWithTheirOwnTexts) {
    auto all = runJson([&](auto success, auto failure) { model().fetchGameList(success, failure); });
    ASSERT_TRUE(all.succeeded && all.value);
    EXPECT_EQ(all.value->size(), 4u);
    // The list without a status leaves the parameter out entirely instead of sending an empty one.
    EXPECT_EQ(requestsTo("/GetGameList").back().target.find("status="), std::string::npos);
    auto ended =
        runJson([&](auto success, auto failure) { model().fetchGameListWithStatus(2, success, failure); });
    ASSERT_TRUE(ended.succeeded && ended.value);
    EXPECT_EQ(ended.value->size(), 2u);
    EXPECT_EQ(ListInfo::gameListInfoWithDic((*ended.value)[0])->name, "Summer Duets");

    logIn();
    auto& login = LoginManager::defaultManager();
    auto check = [&] {
        return runJson([&](auto success, auto failure) {
            model().fetchGameIsSignUpWithUid(login.getUID(), login.getSID(), "1", success, failure);
        });
    };
    auto signUp = [&](const std::string& name, const std::string& tel) {
        return runJson([&](auto success, auto failure) {
            model().fetchGameSignUpWithUid(login.getUID(), login.getSID(), "1", name, tel, success, failure);
        });
    };
    // The temporary outcome lives until the end of the whole expression, so reading its value
    // inside the call is valid.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*check().value, "sign"), 0);
    auto badPhone = signUp("Lyra", "12ab");
    ASSERT_TRUE(badPhone.error);
    EXPECT_EQ(badPhone.error->code, 301);
    EXPECT_EQ(lastShown(), "姓名或者手机号输入错误请重新输入");
    // Each of these characters would damage an unencoded address: & would end the name after "a",
    // # would cut off the rest, and + could be read as a space. Finding the same text in the store
    // proves the round trip.
    const std::string name = "a&b=c#d+e 中";
    EXPECT_TRUE(signUp(name, "13800138000").succeeded);
    EXPECT_EQ(store().scalar("SELECT name FROM match_signups WHERE uid = '10001'"), name);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*check().value, "sign"), 1);
    auto again = signUp("Lyra", "13800138000");
    ASSERT_TRUE(again.error);
    EXPECT_EQ(lastShown(), "报名失败，请稍后再试");

    // The HTTP code is 200 here; the failure comes from the status of 500 inside the body.
    service().scriptNext("api", "/nvl/mobile/matchSign", ScriptedReply(200, R"({"status":500})"));
    EXPECT_TRUE(check().error);
    EXPECT_EQ(lastShown(), "未知错误，请稍后再试");
}

} // namespace
