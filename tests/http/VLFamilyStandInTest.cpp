#include "StandInFixture.h"

#include "base/Tools/VLFileManager.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "devservice/server/FamilyRoutes.h"
#include "http/VLHTTPFactory.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

// The family requests against the stand-in's own family routes and state.
class VLFamilyStandInTest : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        StandInFixture::TearDown();
    }

    VLHTTPFamilyModel& model() { return VLHTTPFactory::defaultFamilyModel(); }

    void logInAs(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }

    // One value of the stand-in's state as bytes; "" when no row.
    std::string stateValue(const std::string& sql) {
        std::string value;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_blob(statement, 0))
                value.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            sqlite3_finalize(statement);
        });
        return value;
    }

    struct Outcome {
        bool done = false;
        std::optional<nlohmann::json> value;
        NSErrorPtr error;
    };
    Outcome run(const std::function<void(VLHTTPBaseModel::JsonSuccess, VLHTTPBaseModel::Failure)>& send) {
        Outcome outcome;
        send(
            [&](const std::optional<nlohmann::json>& value) {
                outcome.value = value;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    VLHTTPFamilyModel::UploadAnswer create(const std::string& name, const std::string& picture) {
        std::optional<VLHTTPFamilyModel::UploadAnswer> answer;
        model().fetchCreateFamilyWithFamilyName(name, name + "徽", "", "", "", "", picture,
                                                [&](const auto& got) { answer = got; }, nullptr);
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(VLHTTPFamilyModel::UploadAnswer{});
    }
};

TEST_F(VLFamilyStandInTest, aFamilyIsCreatedWithItsPictureAndWaitsForReview) {
    // Someone without a family.
    service().state().withDatabase([](sqlite3* db) {
        sqlite3_exec(db, "INSERT OR IGNORE INTO users (uid, nickname) VALUES ('30001', 'Nova')", nullptr, nullptr,
                     nullptr);
    });
    logInAs("30001");
    EXPECT_EQ(create("星河", std::string("\x89PNG\r\n", 6)).refusal, "家族名称已经被占用，再想一个新的吧");
    EXPECT_EQ(create("新家", "plain text").refusal, "家族图片无法识别");

    const std::string name = "a&b=c#d+e 中";
    const std::string picture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, '\x7f');
    auto created = create(name, picture);
    ASSERT_TRUE(created.reply) << created.refusal;
    const int64_t fid = VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*created.reply, "msg"), "fid");
    const std::string where = " FROM families WHERE fid = " + std::to_string(fid);
    EXPECT_EQ(stateValue("SELECT name" + where), name);
    EXPECT_EQ(stateValue("SELECT picture" + where), picture);
    EXPECT_EQ(stateValue("SELECT state" + where), "review");
    EXPECT_TRUE(devservice::FamilyRoutes::approveFamily(service(), fid));
    EXPECT_EQ(stateValue("SELECT state" + where), "active");
}

TEST_F(VLFamilyStandInTest, aPlainMemberIsRefusedAndNothingChanges) {
    logInAs("10001");
    const std::string before = stateValue("SELECT group_concat(uid || role) FROM family_members");
    struct Case {
        const char* what;
        std::function<void(VLHTTPBaseModel::JsonSuccess, VLHTTPBaseModel::Failure)> send;
        int64_t code;
    };
    const Case cases[] = {
        {"kick", [&](auto ok, auto fail) { model().fetchFamilyManageMemberWithAction("kick", 1, 20003, ok, fail); }, 301},
        {"dividend", [&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("1", "20003", "10", "0", ok, fail); }, 105},
        {"group message", [&](auto ok, auto fail) { model().fetchFamilyGroupSendingWithFid("1", "hi", ok, fail); }, 402},
        {"pin", [&](auto ok, auto fail) { model().markTopFamilyHomeDynamicWithdid(2, ok, fail); }, 402},
    };
    for (const auto& c : cases) {
        Outcome outcome = run(c.send);
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_EQ(outcome.error->code, c.code) << c.what;
    }
    EXPECT_EQ(stateValue("SELECT group_concat(uid || role) FROM family_members"), before);
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM family_group_messages"), "0");
    EXPECT_EQ(stateValue("SELECT top FROM family_posts WHERE id = 2"), "0");
}

TEST_F(VLFamilyStandInTest, theLeaderHandsOutNoMoreThanThePoolHolds) {
    logInAs("20001");
    Outcome tooMuch = run([&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("1", "10001", "501", "0", ok, fail); });
    ASSERT_TRUE(tooMuch.error);
    EXPECT_EQ(tooMuch.error->code, 208);
    ASSERT_FALSE(VLAlertView::shownForTesting().empty());
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "家族账户余额不足");
    EXPECT_EQ(stateValue("SELECT pool_coins FROM families WHERE fid = 1"), "500");

    Outcome given = run([&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("7", "10001", "100", "10", ok, fail); });
    EXPECT_FALSE(given.error);
    EXPECT_EQ(stateValue("SELECT pool_coins || '/' || pool_shells FROM families WHERE fid = 1"), "400/90");
    Outcome pool = run([&](auto ok, auto fail) { model().fetchFamilyDividendRemainingWithFid("1", ok, fail); });
    ASSERT_TRUE(pool.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*pool.value, "msg"), "cuse"), 400);
}

TEST_F(VLFamilyStandInTest, aPictureFolderArrivesAsItsJpgEntries) {
    logInAs("10001");
    const std::string folder = VLFileManager::getPathWithType(4) + "/family-post";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/one.jpg") << "first picture";
    std::ofstream(folder + "/two.png") << "not sent";
    Outcome posted;
    model().postFamilyDynamicWithfid(
        1, "看", folder,
        [&](const auto& value) {
            posted.value = value;
            posted.done = true;
        },
        [&](const NSErrorPtr& error) {
            posted.error = error;
            posted.done = true;
        });
    ASSERT_TRUE(runUntil([&] { return posted.done; }));
    ASSERT_FALSE(posted.error) << posted.error->localizedDescription;
    EXPECT_FALSE(VLFileManager::fileIsExit(folder));
    EXPECT_EQ(stateValue("SELECT group_concat(name) FROM family_post_pictures"), "one.jpg");
    EXPECT_EQ(stateValue("SELECT bytes FROM family_post_pictures"), "first picture");
}

} // namespace
