#include "FamilyStandInFixture.h"

#include "platform/foundation/NSNotificationCenter.h"

using devservice::ScriptedReply;

namespace {

class VLHTTPFamilyModelTest : public FamilyStandInFixture {
protected:
    void logIn() { logInAs(devservice::ServiceState::kSeededUid); }

    // Waits until the stand-in has answered `count` requests holding `part`,
    // then lets the main queue run a moment longer so that any block would have come.
    void settle(const std::string& part, size_t count) {
        // The count covers matching requests already recorded as well as new ones, so the caller
        // passes a running total: 2 for the second creation. A failed ASSERT leaves only this
        // helper, and the test itself goes on.
        ASSERT_TRUE(runUntil([&] { return seenWith(part) >= count; }));
        // The condition never holds, so the queue runs for the full time limit. That is how the
        // tests show that a block was not called.
        platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    }
};

struct UploadOutcome {
    bool done = false;
    std::optional<VLHTTPFamilyModel::UploadAnswer> answer;
    NSErrorPtr error;
};

// A refused creation or edit still arrives through the ok block, carrying a refusal text in place
// of the reply. Status 604 passes on the server's msg, 605 and 606 have fixed words, and an
// unlisted status such as 0 or 7 falls back to a general text that differs between creating and
// editing.
TEST_F(VLHTTPFamilyModelTest, creationAndEditingJudgeTheirOwnReplies) {
    logIn();
    struct Case {
        bool creating;
        std::string body;
        std::string refusal; // empty: the reply itself
    };
    const Case cases[] = {
        {true, R"({"status":200,"fid":9})", ""},
        {true, R"({"status":604,"msg":"审核中"})", "审核中"},
        {true, R"({"status":605})", "家族名称已经被占用，再想一个新的吧"},
        {true, R"({"status":0})", "创建家族失败，请稍后再试"},
        {false, R"({"status":606})", "只有家族长，才能修改家族信息"},
        {false, R"({"status":603})", "家族不存在"},
        {false, R"({"status":7})", "家族信息修改失败，请稍后再试"},
    };
    for (const auto& c : cases) {
        service().scriptNext("api", c.creating ? "/nvl/mobile/CreateFamily" : "/nvl/mobile/UpdateFmInfo",
                             ScriptedReply(200, c.body, "text/plain"));
        UploadOutcome outcome;
        auto ok = [&](const VLHTTPFamilyModel::UploadAnswer& answer) {
            outcome.answer = answer;
            outcome.done = true;
        };
        auto fail = [&](const NSErrorPtr& error) {
            outcome.error = error;
            outcome.done = true;
        };
        if (c.creating)
            model().fetchCreateFamilyWithFamilyName("a&b", "徽", "", "", "", "", "\x89PNG", ok, fail);
        else
            model().fetchUpdateFamilyWithFamilyId("9", "n", "", "\x89PNG", ok, fail);
        ASSERT_TRUE(runUntil([&] { return outcome.done; })) << c.body;
        ASSERT_TRUE(outcome.answer) << c.body;
        EXPECT_EQ(outcome.answer->refusal, c.refusal) << c.body;
        // Exactly one of the two is filled: a reply when the refusal is empty, none when there are
        // words to show.
        EXPECT_EQ(outcome.answer->reply.has_value(), c.refusal.empty()) << c.body;
    }
    // Four of the seven rows create a family. A bare & would end the name at "a" and start another
    // parameter, so it must travel as %26.
    EXPECT_EQ(seenWith("&name=a%26b&badge="), 4u) << "every creation carries the escaped name";
}

// Three replies share one call counter. HTML reaches the failure block and makes it 1; a JSON
// array and an expired session must then leave it at 1.
TEST_F(VLHTTPFamilyModelTest, oddUploadRepliesAndAnExpiredSession) {
    logIn();
    int calls = 0;
    NSErrorPtr error;
    auto ok = [&](const VLHTTPFamilyModel::UploadAnswer&) { ++calls; };
    auto fail = [&](const NSErrorPtr& e) {
        ++calls;
        error = e;
    };
    service().scriptNext("api", "/nvl/mobile/CreateFamily", ScriptedReply(200, "<html>", "text/plain"));
    model().fetchCreateFamilyWithFamilyName("n", "b", "", "", "", "", "x", ok, fail);
    ASSERT_TRUE(runUntil([&] { return calls == 1; }));
    EXPECT_TRUE(error);

    service().scriptNext("api", "/nvl/mobile/CreateFamily", ScriptedReply(200, "[1,2]", "text/plain"));
    model().fetchCreateFamilyWithFamilyName("n", "b", "", "", "", "", "x", ok, fail);
    settle("/CreateFamily", 2);
    EXPECT_EQ(calls, 1) << "an array calls neither block";

    // Declared before the observer and so destroyed after it, which keeps the counter alive for as
    // long as the notification block can run.
    int loggedOut = 0;
    // Removed however the test ends: a later test must not reach this frame.
    struct Observer {
        ~Observer() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    } observer;
    NSNotificationCenter::defaultCenter().addObserver(&observer, "vlNotificationLoginOutTime",
                                                      [&](const NSNotification&) { ++loggedOut; });
    service().scriptNext("api", "/nvl/mobile/UpdateFmInfo", ScriptedReply(200, R"({"status":1002})", "text/plain"));
    model().fetchUpdateFamilyWithFamilyId("9", "n", "", "x", ok, fail);
    // The report of this session names the editing address; another arriving
    // meanwhile is not this one.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& request : seen())
            if (request.role == "log_collector" && request.target.find("UpdateFmInfo") != std::string::npos)
                return true;
        return false;
    }));
    // Its reply is taken in here too, so that nothing of this session reaches a later test.
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(LoginManager::defaultManager().isLogin());
}

// The model shows the alert and also passes the error on, so a caller that shows its own message
// would give the user two. The success block is null here because a dropped transfer has no use
// for it.
TEST_F(VLHTTPFamilyModelTest, aFailedUploadShowsItsTextAndPassesTheErrorOn) {
    logIn();
    service().scriptNext("api", "/nvl/mobile/CreateFamily", ScriptedReply::dropped(0, "{}"));
    NSErrorPtr error;
    model().fetchCreateFamilyWithFamilyName("n", "b", "", "", "", "", "x", nullptr,
                                            [&](const NSErrorPtr& e) { error = e; });
    ASSERT_TRUE(runUntil([&] { return error.has_value(); }));
    ASSERT_FALSE(VLAlertView::shownForTesting().empty());
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "创建家族失败，请稍后再试");
}

// Only the success block sets the flags waited on, so each wait also proves that the reply counted
// as a success. That includes status 1003, which gives an empty member list and not an error.
TEST_F(VLHTTPFamilyModelTest, readRepliesGiveTheirRecordsAndDefaults) {
    logIn();
    service().scriptNext("api", "/nvl/mobile/FMUserInfo",
                         ScriptedReply(200, R"({"status":200,"msg":{"list":[{"uid":5,"nickname":"m"}]}})"));
    bool done = false;
    VLHTTPFamilyModel::Members members;
    model().fetchFamilyMemeberWithFamilyId(9, 0, [&](const auto& got) { members = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(members.userInfo.size(), 1u);
    // The scripted msg has no frole, and the field stays unset.
    EXPECT_FALSE(members.frole);

    service().scriptNext("api", "/nvl/mobile/FMUserInfo", ScriptedReply(200, R"({"status":1003})"));
    done = false;
    model().fetchFamilyMemeberWithFamilyId(9, 0, [&](const auto& got) { members = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The same variable held one member from the first reply, so an empty list shows that it was
    // really replaced.
    EXPECT_TRUE(members.userInfo.empty());

    service().scriptNext("api", "/nvl/mobile/GetFamilyInfo",
                         ScriptedReply(200, R"({"status":200,"fminfo":{"fid":9},"relation":{}})"));
    std::shared_ptr<VLFamilyInfo> family;
    model().fetchFamilyInfocWithfid(9, [&](const auto& got) { family = got; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return family != nullptr; }));
    EXPECT_FALSE(family->transfer);
}

// No login is made here. Both calls must reach the failure block with the not-logged-in code, and
// the request count must stay where it was.
TEST_F(VLHTTPFamilyModelTest, applyingWhileLoggedOutFailsUnsent) {
    const size_t before = seenWith("/ApplyAddFm") + seenWith("/OutFm");
    int succeeded = 0;
    std::vector<int64_t> refusals;
    // A missing error is noted as 0, which then fails the comparison with kNotLoggedInCode and
    // does not crash the test.
    auto refused = [&](const NSErrorPtr& error) { refusals.push_back(error ? error->code : 0); };
    model().applyFamilyWithfid(9, [&](const auto&) { ++succeeded; }, refused);
    model().cancelApplyFamilyWithfid(9, [&](const auto&) { ++succeeded; }, refused);
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(seenWith("/ApplyAddFm") + seenWith("/OutFm"), before);
    EXPECT_EQ(succeeded, 0);
    // Round brackets make a vector of two equal codes, one for each call; braces would make the 2
    // an element.
    EXPECT_EQ(refusals, std::vector<int64_t>(2, VLHTTPBaseModel::kNotLoggedInCode));
}

} // namespace
