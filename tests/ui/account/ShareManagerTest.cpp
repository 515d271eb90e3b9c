/*
 * Checks ShareManager as the common front that passes shares on to QQ, WeChat and Weibo and
 * reports them to the service. Each test hands in a completion that appends its answer to the
 * shared results, then waits until results has grown before it looks at what was sent.
 */
#include "AccountFixture.h"

#include "ui/account/share/ShareManager.h"

#include <gtest/gtest.h>

namespace {

using Decision = platform::PlatformAppSimulator::Decision;

class ShareManagerTest : public AccountFixture {
protected:
    std::vector<bool> results;
    // The callback holds the fixture's address, so a test should wait for its answers before it
    // ends. Answers are stored in the order they arrive.
    ShareApiManagerBase::ShareCompletion completion() {
        return [this](bool success) { results.push_back(success); };
    }
};

TEST_F(ShareManagerTest, qqSharesReachTheTargetAndFormTheCallerChose) {
    struct Case {
        bool zone;
        bool byPicture;
    };
    // Covers both targets with both picture forms. The explicit argument types select the
    // overload: an empty UIImage pointer takes the picture form and so leaves preview_url empty.
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        auto& front = ShareManager::defaultManager();
        if (c.byPicture)
            front.shareQQInAPP(1, "t", "http://w/1", "d", std::shared_ptr<UIImage>(), c.zone, completion());
        else
            front.shareQQInAPP(1, "t", "http://w/1", "d", std::string("http://pic/p.jpg"), c.zone,
                               completion());
        ASSERT_TRUE(settle([&] { return !results.empty(); }));
        // Without this, the next round's wait would be satisfied by the previous answer.
        results.clear();
        const auto& sent = m_qq.requests().back();
        EXPECT_EQ(sent.field("target"), c.zone ? "qzone" : "qq");
        EXPECT_EQ(sent.field("kind"), "video");
        EXPECT_EQ(sent.field("preview_url"), c.byPicture ? "" : "http://pic/p.jpg");
    }
}

TEST_F(ShareManagerTest, weChatSharesGoToTheChatOrTheTimeline) {
    // The flag before the completion selects the place: false goes to the timeline as scene 1,
    // true to the chat as scene 0.
    ShareManager::defaultManager().shareWeiXinInAPP(2, "t", "http://w/2", std::nullopt, "d", nullptr, false,
                                                    nullptr);
    ShareManager::defaultManager().shareWeiXinInAPP(0, "t", "http://w/2", std::nullopt, "d", nullptr, true,
                                                    completion());
    ASSERT_TRUE(settle([&] { return results.size() == 1; }));
    // Lets the answer to the share without a completion come in too, before requests and results
    // are counted.
    drain();
    ASSERT_EQ(m_wechat.requests().size(), 2u);
    EXPECT_EQ(m_wechat.requests()[0].field("scene"), "1");
    EXPECT_EQ(m_wechat.requests()[1].field("scene"), "0");
    EXPECT_EQ(results, std::vector<bool>{true}) << "a nil completion is simply not called";
}

TEST_F(ShareManagerTest, weiboPostsCarryTheRecordsToken) {
    ShareManager::defaultManager().shareWeiBoInBackgroundWithText("无令牌", completion());
    ASSERT_TRUE(settle([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0]) << "without a token the open API refuses the post";
    bool loggedIn = false;
    // The login stores the token in the user record, from which the next background post takes it.
    login().loginWeiBoWithCompletion([&](bool success, const auto&) { loggedIn = success; });
    ASSERT_TRUE(settle([&] { return loggedIn; }));
    ShareManager::defaultManager().shareWeiBoInBackgroundWithText("作品上传了", completion());
    ASSERT_TRUE(settle([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1]);
    auto posts = devservice::PlatformRoutes::weiboPosts(service());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::make_pair(std::string("作品上传了"), *info().WeiBoToken));
    // This form hands the text to the Weibo app, so it is checked in the app's requests and not
    // among the service's posts.
    ShareManager::defaultManager().shareWeiBoInAPPWithText("在微博里发", completion());
    ASSERT_TRUE(settle([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2]);
    EXPECT_EQ(m_weibo.requests().back().field("text"), "在微博里发");
}

TEST_F(ShareManagerTest, shareReportCompletesOnceWithTheServicesAnswer) {
    logInAs("10001");
    ShareManager::defaultManager().fetchTransOpusData("好听", 3, "5001", completion());
    ASSERT_TRUE(settle([&] { return results.size() == 1; }));
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(received("/workOperate", "act"), "trans");
    EXPECT_EQ(received("/workOperate", "platform"), "3");
    EXPECT_EQ(received("/workOperate", "comment"), "好听");
    // The same work again at once is refused by the service.
    ShareManager::defaultManager().fetchTransOpusData("好听", 3, "5001", completion());
    ASSERT_TRUE(settle([&] { return results.size() == 2; }));
    // Allows time for a completion that is wrongly called twice to show up as a third entry.
    drain();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

} // namespace
