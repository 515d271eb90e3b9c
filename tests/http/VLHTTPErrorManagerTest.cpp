/*
 * Checks that a reply's status, its server text and the kind of request together decide which
 * alert appears, and that an expired login is handled once. The first tests go through parseError
 * and the lookup tables, and the last one compares forty named methods with those same tables.
 * Alerts and login state are shared by the whole process, so they are reset around tests, and
 * between rows wherever a row looks at the alerts.
 */
#include "http/VLHTTPErrorManager.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPErrorTables.h"

#include <gtest/gtest.h>

#include <functional>

using Shown = VLAlertView::Shown;

namespace {

constexpr auto HUD = Shown::Kind::ErrorHUD;
constexpr auto TIP = Shown::Kind::TipAlert;

class VLHTTPErrorManagerTest : public ::testing::Test {
protected:
    // Both resets are needed: an alert left by an earlier test would be counted in
    // shownForTesting, and a leftover login would make status 1002 act as an expiry.
    void SetUp() override {
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override { LoginManager::defaultManager().resetForTesting(); }
};

// Each row calls parseError once and compares the complete list of alerts, so an extra alert fails
// the row just as a missing one does. An empty list means the user sees nothing, as for kind 87
// with status 200, even though server text was supplied.
TEST_F(VLHTTPErrorManagerTest, statusAndKindChooseWhatTheUserSees) {
    struct Case {
        int kind;
        int64_t status;
        std::optional<std::string> server;
        std::vector<Shown> shown;
    };
    // The kind is not a table number: kind 88 with status 500 gives the words that
    // uploadWorkErrorInfoWithErrorCode, table 40, gives for 500. Texts must match to the
    // character. Kind 41 expects an ASCII comma and a space where kind 50 expects a full-width
    // comma, so the two strings must not be merged.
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
        // Alerts and the dismiss count add up over calls, so without this reset each row would
        // also see the rows before it.
        VLAlertView::resetForTesting();
        VLHTTPErrorManager::parseError(c.status, c.server, c.kind, "http://x");
        EXPECT_EQ(VLAlertView::shownForTesting(), c.shown) << "kind " << c.kind << " status " << c.status;
        // Dismissal does not depend on an alert being shown: kinds -1 and 93 show nothing yet
        // still dismiss. Among these rows kind 91 alone leaves whatever is on screen.
        EXPECT_EQ(VLAlertView::dismissCountForTesting() > 0, c.kind != 91) << "kind " << c.kind;
    }
}

TEST_F(VLHTTPErrorManagerTest, everyTableAnswersItsListedStatusesOnly) {
    // A table may answer an unlisted status with nothing or with a fallback text, but never with
    // an alert that has no words. 99999 serves as the unlisted status for all forty tables.
    for (int table = 1; table <= 40; ++table) {
        auto unlisted = VLHTTPErrorTables::tableMessage(table, 99999, std::string("t"));
        EXPECT_TRUE(unlisted.show == VLHTTPErrorTables::Show::Nothing || !unlisted.text.empty()) << table;
    }
    // Table 41 is one past the last table, and the lookup answers Nothing for it.
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(41, 500, {}).show, VLHTTPErrorTables::Show::Nothing);
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(39, 401, {}).text, "操作失败，请稍后再试");
    EXPECT_EQ(VLHTTPErrorTables::tableMessage(39, 403, {}).show, VLHTTPErrorTables::Show::Nothing);
}

// Status 1002 is sent three times. Kind 91 leaves the login alone, kind 0 ends it and reports the
// address, and the third call finds nobody logged in, so the report count stays at one. None of
// the three shows an alert.
TEST_F(VLHTTPErrorManagerTest, expiredLoginOnlyMattersWhileLoggedIn) {
    auto& login = LoginManager::defaultManager();
    // Both uid and sid are filled in so that isLogin holds before the first call.
    login.loginDataInfo().uid = "10001";
    login.loginDataInfo().sid = "abc";
    VLHTTPErrorManager::parseError(1002, std::nullopt, 91, "http://x");
    EXPECT_TRUE(login.isLogin());
    std::vector<std::string> reported;
    // The request layer's own sender serves the later tests of this process.
    auto installed = LoginManager::setLoginErrorFeedbackSender(
        [&](const std::string& url, LoginManager::FeedbackReply) { reported.push_back(url); });
    VLHTTPErrorManager::parseError(1002, std::nullopt, 0, "http://x/?a=1");
    EXPECT_FALSE(login.isLogin());
    EXPECT_EQ(reported, std::vector<std::string>{"http://x/?a=1"});
    VLHTTPErrorManager::parseError(1002, std::nullopt, 0, "http://y");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(VLAlertView::shownForTesting().empty());
    // The sender above holds a reference to the local reported, so it must be replaced before this
    // test returns. The checks before this point are EXPECT and not ASSERT, so a failed one still
    // reaches this line.
    LoginManager::setLoginErrorFeedbackSender(installed);
}

// Table numbers are paired with methods by hand here, and each pair is run over the same codes as
// the table itself. A method wired to a neighbouring table fails on the first code where the two
// tables differ.
TEST_F(VLHTTPErrorManagerTest, eachNamedTableMethodAnswersFromItsOwnTable) {
    using Method = std::function<VLHTTPErrorManager::Text(int64_t, const VLHTTPErrorManager::Text&)>;
#define WITH_TEXT(name) Method(&VLHTTPErrorManager::name)
// Methods that take the code alone are wrapped to fit the common signature, and the server text is
// dropped. Their tables must therefore answer the same whether or not server text is given,
// because the expected value below is looked up with it.
#define CODE_ONLY(name)                                                                                      \
    Method([](int64_t code, const VLHTTPErrorManager::Text&) { return VLHTTPErrorManager::name(code); })
    const std::pair<int, Method> methods[] = {
        {1, WITH_TEXT(createFamilyErrorInfoWithErrorCode)},
        {2, WITH_TEXT(checkCreateFamilyErrorInfoWithErrorCode)},
        {3, CODE_ONLY(updateFMInfoErrorInfoWithErrorCode)},
        {4, WITH_TEXT(ManageFmErrorInfoWithErrorCode)},
        {5, WITH_TEXT(applyAddFmErrorInfoWithErrorCode)},
        {6, CODE_ONLY(outFmErrorInfoWithErrorCode)},
        {7, CODE_ONLY(deleteFamilyActErrorInfoWithErrorCode)},
        {8, CODE_ONLY(addFmPostCommentErrorInfoWithErrorCode)},
        {9, CODE_ONLY(deleteFmPostCommentErrorInfoWithErrorCode)},
        {10, CODE_ONLY(familyPostErrorInfoWithErrorCode)},
        {11, WITH_TEXT(recFamilyWorkErrorInfoWithErrorCode)},
        {12, WITH_TEXT(fmTransferErrorInfoWithErrorCode)},
        {13, WITH_TEXT(dividendErrorInfoWithErrorCode)},
        {14, WITH_TEXT(getFamilyGroupSendingErrorInfoWithErrorCode)},
        {15, WITH_TEXT(getFamilyDividendRecordErrorInfoWithErrorCode)},
        {16, CODE_ONLY(matchSignErrorInfoWithErrorCode)},
        {17, CODE_ONLY(completeGetCoinErrorInfoWithErrorCode)},
        {18, CODE_ONLY(getWorkInfoErrorInfoWithErrorCode)},
        {19, CODE_ONLY(workOperateTransErrorInfoWithErrorCode)},
        {20, CODE_ONLY(workOperateDeleteErrorInfoWithErrorCode)},
        {21, CODE_ONLY(deleteActEventErrorWithErrorCode)},
        {22, CODE_ONLY(addCommentErrorInfoWithErrorCode)},
        {23, CODE_ONLY(addSubCommentErrorInfoWithErrorCode)},
        {24, CODE_ONLY(deleteCommentErrorInfoWithErrorCode)},
        {25, CODE_ONLY(sendMessageErrorInfoWithErrorCode)},
        {26, CODE_ONLY(messageAddBlackErrorInfoWithErrorCode)},
        {27, CODE_ONLY(messageCancelBlackErrorInfoWithErrorCode)},
        {28, CODE_ONLY(messageCancelPermissionErrorInfoWithErrorCode)},
        {29, CODE_ONLY(userGiftGivingErrorInfoWithErroCode)},
        {30, CODE_ONLY(cgeErrorInfoWithErrorCode)},
        {31, CODE_ONLY(getCgeqcbybkErrorInfoWithErrorCode)},
        {32, CODE_ONLY(payAttErrorInfoWithErrorCode)},
        {33, CODE_ONLY(cancelAttErrorInfoWithErrorCode)},
        {34, WITH_TEXT(getBatchFollowErrorInfoWithErrorCode)},
        {35, CODE_ONLY(registerErrorInfoWithErrorCode)},
        {36, CODE_ONLY(getValidateCodeErrorInfoWithErrorCode)},
        {37, WITH_TEXT(getUserBindPhoneErrorInfoWithErrorCode)},
        {38, CODE_ONLY(changePwdKgeErrorInfoWithErrorCode)},
        {39, CODE_ONLY(updateUserInfoErrorWithErrorCode)},
        {40, CODE_ONLY(uploadWorkErrorInfoWithErrorCode)},
    };
#undef WITH_TEXT
#undef CODE_ONLY
    ASSERT_EQ(std::size(methods), 40u);
    const std::optional<std::string> server = "server words";
    for (const auto& [table, method] : methods) {
        // The range starts at -1 and ends past the 1001 to 1003 statuses, so unlisted codes on
        // both sides of the listed ones are compared too.
        for (int64_t code = -1; code <= 1100; ++code) {
            VLAlertView::resetForTesting();
            auto expected = VLHTTPErrorTables::tableMessage(table, code, server);
            auto text = method(code, server);
            // A tip is shown by the method itself, which then returns no text, so a caller has
            // nothing left to display. In the other case the method returns the text and must not
            // show anything.
            if (expected.show == VLHTTPErrorTables::Show::TipAlert) {
                EXPECT_FALSE(text) << table << " " << code;
                EXPECT_EQ(VLAlertView::shownForTesting(), (std::vector<Shown>{{TIP, expected.text}}))
                    << table << " " << code;
            } else {
                // An absent text and an empty one count as equal here, which lets a Nothing answer
                // match a method that returns no value.
                EXPECT_EQ(text.value_or(""), expected.text) << table << " " << code;
                EXPECT_TRUE(VLAlertView::shownForTesting().empty()) << table << " " << code;
            }
        }
    }
    // A few rows pinned by their words, so the wiring above cannot hide a shifted table.
    EXPECT_EQ(VLHTTPErrorManager::outFmErrorInfoWithErrorCode(605), "操作失败，请稍后再试");
    EXPECT_EQ(VLHTTPErrorManager::uploadWorkErrorInfoWithErrorCode(500), "上传数量达到上限");
    EXPECT_EQ(VLHTTPErrorManager::changePwdKgeErrorInfoWithErrorCode(401), "原密码错误");
    EXPECT_EQ(VLHTTPErrorManager::getBatchFollowErrorInfoWithErrorCode(206, server), server);
    EXPECT_FALSE(VLHTTPErrorManager::sendMessageErrorInfoWithErrorCode(301));
    EXPECT_FALSE(VLHTTPErrorManager::getWorkInfoErrorInfoWithErrorCode(999));
    // This method has no row in the list above. It hands back the server text whatever it says,
    // and treats an empty string like a missing one.
    EXPECT_EQ(VLHTTPErrorManager::getLiveRoomErrorInfoWithErrorCode(5, server), server);
    EXPECT_FALSE(VLHTTPErrorManager::getLiveRoomErrorInfoWithErrorCode(5, std::nullopt));
    EXPECT_FALSE(VLHTTPErrorManager::getLiveRoomErrorInfoWithErrorCode(5, std::string()));
}

} // namespace
