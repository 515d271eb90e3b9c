/*
 * Drives the chat model against a local service and checks an operation from several sides: the
 * outcome given to the blocks, the rows left in the service's store, the request targets and the
 * log. A test logs in first, because the model refuses to send these operations without a session.
 * runJson hands a success and a failure block to the call and returns what they received. Several
 * tests build on the state left by their own earlier steps, so the order of the calls within them
 * matters.
 */
#include "../CommunityFixture.h"

#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"

#include <fstream>
#include <sstream>

namespace {

class VLHTTPChatModelTest : public CommunityFixture {
protected:
    // Log writing is switched off and the log reset before the base fixture goes down, so the log
    // turned on by the push token test does not carry over into a later test.
    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        CommunityFixture::TearDown();
    }

    VLHTTPChatModel& model() { return VLHTTPFactory::defaultChatModel(); }

    // Reads the whole log file again on each call, which lets a wait condition poll it for a line
    // that has yet to be written.
    static std::string appLog() {
        std::ifstream file(VLLog::getLogFilePath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(VLHTTPChatModelTest, thePushTokenIsStoredOnlyOnceTheServiceTookIt) {
    VLLog::setShouldWriteLog(true);
    logIn();
    const std::string token(64, 'a');
    model().uploadTokenToServer(token);
    // The upload takes no blocks, so the locally stored token is the signal that the service's
    // answer was handled.
    ASSERT_TRUE(runUntil([&] { return ConfigDBManager::sharedManager()->deviceToken() == token; }));
    EXPECT_EQ(store().scalar("SELECT token FROM push_tokens WHERE uid = '10001'"), token);

    // A refusal surfaces just as a log line. The earlier token must then survive both locally and
    // in the service's table, which shows that the local copy is not overwritten before the
    // service agrees.
    model().uploadTokenToServer("not a token");
    ASSERT_TRUE(runUntil([&] { return appLog().find("注册token失败!") != std::string::npos; }));
    EXPECT_EQ(ConfigDBManager::sharedManager()->deviceToken(), token);
    EXPECT_EQ(store().scalar("SELECT token FROM push_tokens WHERE uid = '10001'"), token);
}

TEST_F(VLHTTPChatModelTest, aMessageIsRefusedWhenTheReceiverBlacklistedOrRestrictsTheSender) {
    logIn();
    // The two refusals need different senders: 10006 turns away the default user with code 301,
    // while 10005 turns away 10002 with code 302.
    auto blocked = runJson(
        [&](auto success, auto failure) { model().sendMessageToUser("10006", "hi", success, failure); });
    ASSERT_TRUE(blocked.error);
    EXPECT_EQ(blocked.error->code, 301);
    logIn("10002", "Bo");
    auto restricted = runJson(
        [&](auto success, auto failure) { model().sendMessageToUser("10005", "hi", success, failure); });
    ASSERT_TRUE(restricted.error);
    EXPECT_EQ(restricted.error->code, 302);
    // A refused message must leave no row behind, whichever of the two reasons stopped it.
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM private_messages WHERE content = 'hi'"), 0);
}

TEST_F(VLHTTPChatModelTest, aSentMessageArrivesIntactAndOnlyItsSizeIsLogged) {
    logIn("10001", "Ann Lee");
    // The text mixes a space, a plus sign and a Chinese character. They travel as %20, %2B and
    // %E4%B8%AD; a bare plus could be decoded as a space and change the stored text.
    const std::string text = "a b+中";
    auto sent = runJson(
        [&](auto success, auto failure) { model().sendMessageToUser("10002", text, success, failure); });
    ASSERT_TRUE(sent.succeeded && sent.value);
    EXPECT_GT(VLHTTPBaseModel::integerOf(*sent.value, "tm"), 0);
    EXPECT_EQ(store().scalar("SELECT content FROM private_messages WHERE to_uid = '10002'"), text);
    EXPECT_EQ(store().scalar("SELECT nick FROM private_messages WHERE to_uid = '10002'"), "Ann Lee");
    EXPECT_TRUE(requestsTo("/message").back().target.find("content=a%20b%2B%E4%B8%AD") != std::string::npos);
    // The log may mention that there was a message text, but its escaped characters must not show
    // up there.
    EXPECT_EQ(logText().find("%E4%B8%AD"), std::string::npos) << logText();
    EXPECT_NE(logText().find("message text of"), std::string::npos);

    // An empty receiver stops the request before it is sent, whereas an empty text to a valid
    // receiver, tried next, is accepted.
    expectRefusedUnsent(
        [&](auto success, auto failure) { model().sendMessageToUser("", "x", success, failure); },
        VLHTTPManager::kEmptyUrlCode);
    auto empty = runJson(
        [&](auto success, auto failure) { model().sendMessageToUser("10002", "", success, failure); });
    EXPECT_TRUE(empty.succeeded);
}

TEST_F(VLHTTPChatModelTest, messagesSinceTheLastFetchAndNotices) {
    logIn();
    auto first = runJson([&](auto success, auto failure) { model().recvMessage(success, failure); });
    ASSERT_TRUE(first.succeeded && first.value);
    auto messages = VLHTTPBaseModel::arrayOf(*first.value, "msglist");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(messages[0], "id"), 3);
    EXPECT_EQ(VLHTTPBaseModel::arrayOf(*first.value, "userlist").size(), 2u);
    // The first fetch moves the mark up to which messages were delivered, so an immediate second
    // one brings an empty msglist.
    auto second = runJson([&](auto success, auto failure) { model().recvMessage(success, failure); });
    EXPECT_TRUE(VLHTTPBaseModel::arrayOf(*second.value, "msglist").empty());

    auto counts = runJson([&](auto success, auto failure) { model().fetchMessageNotice(success, failure); });
    ASSERT_TRUE(counts.succeeded && counts.value);
    const std::pair<const char*, int64_t> expected[] = {{"focusCnt", 2}, {"commentCnt", 1}, {"giftCnt", 1},
                                                        {"shareCnt", 0}, {"mergeCnt", 1},   {"familyCnt", 1}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(VLHTTPBaseModel::integerOf(*counts.value, key), value) << key;

    // The type number goes straight into the query, as act=list&type=7, and the single entry
    // agrees with the familyCnt of 1 above.
    auto family =
        runJson([&](auto success, auto failure) { model().fetchOtheMessageWithType(7, success, failure); });
    ASSERT_TRUE(family.succeeded && family.value);
    ASSERT_EQ(VLHTTPBaseModel::arrayOf(*family.value, "list").size(), 1u);
    EXPECT_TRUE(requestsTo("/NoticeNew").back().target.find("act=list&type=7") != std::string::npos);
}

TEST_F(VLHTTPChatModelTest, blacklistAndPermissionWithTheirRefusals) {
    logIn();
    auto add = [&] { return runJson([&](auto s, auto f) { model().fetchAddBlackWithUid("10003", s, f); }); };
    EXPECT_TRUE(add().succeeded);
    // Adding the same user again is an error with its own text, and the list read afterwards still
    // has 10003 in first place.
    auto twice = add();
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(lastShown(), "添加失败，对方已经是您的黑名单成员");
    auto listed = runJson([&](auto s, auto f) { model().fetchBlack(s, f); });
    ASSERT_TRUE(listed.succeeded && listed.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::arrayOf(*listed.value, "list")[0], "uid"), 10003);
    // 10004 was not added here, so removing that user is refused, while removing 10003 then
    // succeeds.
    auto notListed = runJson([&](auto s, auto f) { model().fetchDeleteBlackWithUid("10004", s, f); });
    ASSERT_TRUE(notListed.error);
    EXPECT_EQ(lastShown(), "解除失败，对方不是您的黑名单成员");
    EXPECT_TRUE(runJson([&](auto s, auto f) { model().fetchDeleteBlackWithUid("10003", s, f); }).succeeded);

    // Yields true just when a reply arrived and its permission field is true; a missing reply
    // counts as false.
    auto permission = [&] {
        auto outcome = runJson([&](auto s, auto f) { model().fetchPermission(s, f); });
        return outcome.value && VLHTTPBaseModel::boolOf(*outcome.value, "permission");
    };
    EXPECT_FALSE(permission());
    // Cancelling is refused while nothing is set, so the successful cancel further down depends on
    // the set call before it.
    auto noneSet = runJson([&](auto s, auto f) { model().fetchCancelPermission(s, f); });
    ASSERT_TRUE(noneSet.error);
    EXPECT_EQ(lastShown(), "未设置权限");
    EXPECT_TRUE(runJson([&](auto s, auto f) { model().fetchSetPermission(s, f); }).succeeded);
    EXPECT_TRUE(permission());
    EXPECT_TRUE(runJson([&](auto s, auto f) { model().fetchCancelPermission(s, f); }).succeeded);
    EXPECT_FALSE(permission());
}

TEST_F(VLHTTPChatModelTest, everyOperationWhileLoggedOutFailsUnsent) {
    // There is no logIn() in this test. Each call must report its failure through the block
    // without a request reaching the service.
    expectRefusedUnsent([&](auto s, auto f) { model().recvMessage(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchMessageNotice(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchOtheMessageWithType(1, s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().sendMessageToUser("10002", "x", s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchAddBlackWithUid("10002", s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchDeleteBlackWithUid("10002", s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchBlack(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchSetPermission(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchCancelPermission(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().fetchPermission(s, f); });
    expectRefusedUnsent([&](auto s, auto f) { model().changePasswordWithNewPsw("abcdefg", "lyrano123", s, f); });
}

TEST_F(VLHTTPChatModelTest, theSharedUserRequestsAreSentAsTheUserModelSendsThem) {
    logIn();
    // The same search is sent through both models, and both targets must contain the same key, uid
    // and sid in the same order. The trailing ampersand in the expected text makes sure that the
    // sid ends there and further parameters follow.
    runJson([&](auto s, auto f) { model().searchUserWithText("Bo", s, f); });
    runJson([&](auto s, auto f) { VLHTTPFactory::defaultUserModel().searchUserWithText("Bo", s, f); });
    auto searches = requestsTo("/SearchUserInfo");
    ASSERT_EQ(searches.size(), 2u);
    const std::string query =
        "/SearchUserInfo?key=Bo&uid=10001&sid=" + LoginManager::defaultManager().getSID() + "&";
    for (const auto& search : searches)
        EXPECT_NE(search.target.find(query), std::string::npos) << search.target;
}

} // namespace
