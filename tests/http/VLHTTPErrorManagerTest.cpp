#include "http/VLHTTPErrorManager.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPErrorTables.h"

#include <gtest/gtest.h>

using Shown = VLAlertView::Shown;

namespace {

constexpr auto HUD = Shown::Kind::ErrorHUD;
constexpr auto TIP = Shown::Kind::TipAlert;

class VLHTTPErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override { LoginManager::defaultManager().resetForTesting(); }
};

TEST_F(VLHTTPErrorManagerTest, statusAndKindChooseWhatTheUserSees) {
    struct Case {
        int kind;
        int64_t status;
        std::optional<std::string> server;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {0, 500, {}, {{HUD, "数据获取失败"}}},
        {8, 500, {}, {}},
        {13, 707, "server words", {{TIP, "server words"}}},
        {13, 303, {}, {{HUD, "家族长不能被踢出家族"}}},
        {13, 999, {}, {}},
        {87, 200, "x", {}},
        {87, 5, "房间已满", {{HUD, "房间已满"}}},
        {87, 5, std::nullopt, {}},
        {41, 3, {}, {{HUD, "操作失败, 请稍后再试"}}},
        {50, 3, {}, {{HUD, "操作失败，请稍后再试"}}},
        {28, 208, {}, {{HUD, "家族账户余额不足"}}},
        {28, 999, "分红 text", {{HUD, "分红 text"}}},
        {10, 1001, {}, {{HUD, "系统错误，请稍后再试"}}},
        {10, 503, {}, {{HUD, "系统错误，请稍后再试"}}},
        {0, 202, {}, {{HUD, "数据为空"}}},
        {0, 1003, {}, {{HUD, "数据为空"}}},
        {0, 200, {}, {}},
        {91, 500, "x", {}},
        {2, 500, {}, {}},
        {-1, 500, {}, {}},
        {93, 500, {}, {}},
        {53, 301, {}, {}},
        {53, 400, {}, {{HUD, "消息发送失败，请稍后再试"}}},
        {26, 607, "推荐 text", {{HUD, "推荐 text"}}},
        {26, 1, {}, {{HUD, "操作失败，请稍后再试"}}},
        {73, 201, "批量", {{HUD, "批量"}}},
        {77, 5, {}, {{HUD, "验证码错误，请重新再试"}}},
        {81, 401, {}, {{HUD, "操作失败，请稍后再试"}}},
        {88, 500, {}, {{HUD, "上传数量达到上限"}}},
        {88, 1, {}, {{HUD, "上传失败，请稍后再试"}}},
        {36, 301, {}, {{HUD, "作品或作者不存在"}}},
    };
    for (const auto& c : cases) {
        VLAlertView::resetForTesting();
        VLHTTPErrorManager::parseError(c.status, c.server, c.kind, "http://x");
        EXPECT_EQ(VLAlertView::shownForTesting(), c.shown) << "kind " << c.kind << " status " << c.status;
        EXPECT_EQ(VLAlertView::dismissCountForTesting() > 0, c.kind != 91) << "kind " << c.kind;
    }
}

TEST_F(VLHTTPErrorManagerTest, everyTableAnswersItsListedStatusesOnly) {
    for (int table = 1; table <= 40; ++table) {
        auto unlisted = VLHTTPErrorTables::tableMessage(table, 99999, std::string("t"));
        EXPECT_TRUE(unlisted.show == VLHTTPErrorTables::Show::Nothing || !unlisted.text.empty()) << table;
    }
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(41, 500, {}).show, VLHTTPErrorTables::Show::Nothing);
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(39, 401, {}).text, "操作失败，请稍后再试");
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(39, 403, {}).show, VLHTTPErrorTables::Show::Nothing);
}

TEST_F(VLHTTPErrorManagerTest, expiredLoginOnlyMattersWhileLoggedIn) {
    auto& login = LoginManager::defaultManager();
    login.loginDataInfo().uid = "10001";
    login.loginDataInfo().sid = "abc";
    VLHTTPErrorManager::parseError(1002, std::nullopt, 91, "http://x");
    EXPECT_TRUE(login.isLogin());
    std::vector<std::string> reported;
    LoginManager::setLoginErrorFeedbackSender([&](const std::string& url) { reported.push_back(url); });
    VLHTTPErrorManager::parseError(1002, std::nullopt, 0, "http://x/?a=1");
    EXPECT_FALSE(login.isLogin());
    EXPECT_EQ(reported, std::vector<std::string>{"http://x/?a=1"});
    VLHTTPErrorManager::parseError(1002, std::nullopt, 0, "http://y");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(VLAlertView::shownForTesting().empty());
    LoginManager::setLoginErrorFeedbackSender(nullptr);
}

} // namespace
