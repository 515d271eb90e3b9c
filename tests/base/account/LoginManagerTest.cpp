#include "base/account/LoginManager.h"
#include "base/account/LoginDataInfo.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginDataInfo, freshRecordStoresEveryKeyButNeverThePassword) {
    LoginDataInfo info;
    EXPECT_EQ(info.familyID, "0");
    EXPECT_EQ(info.uid, "");
    EXPECT_FALSE(info.isFirst);
    auto stored = info.toDictionary();
    for (const char* key : {"AccountType", "uid", "sid", "pic", "FAMILYID", "kQCNumber", "accessToken",
                            "userName", "QQToken", "WeiBoNickName", "multi_devir"})
        EXPECT_TRUE(stored.contains(key)) << key;
    for (const char* key : {"password", "isFrist", "shellValueNumber"})
        EXPECT_FALSE(stored.contains(key)) << key;
}

TEST(LoginDataInfo, loginRepliesFillTheProfile) {
    LoginDataInfo info;
    info.parseWithResponseData(nlohmann::json::parse(R"({"uid":"7","sid":"s","isFrist":"1","pic":"p"})"));
    EXPECT_EQ(info.uid, "7");
    EXPECT_EQ(info.familyID, "0");
    EXPECT_TRUE(info.isFirst);
    EXPECT_FALSE(info.nickName.has_value());
    EXPECT_FALSE(info.toDictionary().contains("nickName"));
    info.parseWithResponseData(nlohmann::json::parse(R"({"uid":"7"})"));
    EXPECT_TRUE(info.isFirst) << "a reply without isFrist leaves it";
    info.parseWithResponseData(nlohmann::json::parse(R"({"isFrist":"0","FAMILYID":"12"})"));
    EXPECT_FALSE(info.isFirst);
    EXPECT_EQ(info.familyID, "12");
}

TEST(LoginDataInfo, storedObjectsRoundTripWithoutShellsAndKeepAbsentTokens) {
    LoginDataInfo info;
    info.uid = "7";
    info.qcValueNumber = 25;
    info.shellValueNumber = 7;
    info.accessToken = "tok";
    info.QQToken = "qq";
    LoginDataInfo back;
    back.parseWithDBData(info.toDictionary());
    EXPECT_EQ(back.qcValueNumber, 25);
    EXPECT_EQ(back.shellValueNumber, 0);
    EXPECT_EQ(back.QQToken, "qq");
    auto withoutTokens = info.toDictionary();
    withoutTokens.erase("accessToken");
    withoutTokens.erase("QQToken");
    back.parseWithDBData(withoutTokens);
    EXPECT_EQ(back.accessToken, "tok");
    EXPECT_FALSE(back.QQToken.has_value());
}

TEST(LoginDataInfo, clearKeepsOnlyTheTypedCredentialsWhenAsked) {
    LoginDataInfo info;
    info.userName = "lyra";
    info.password = "pw";
    info.uid = "7";
    info.QQToken = "qq";
    info.clear(true);
    EXPECT_EQ(info.userName, "lyra");
    EXPECT_EQ(info.password, "pw");
    EXPECT_EQ(info.uid, "");
    EXPECT_EQ(info.QQToken, "");
    info.clear(false);
    EXPECT_EQ(info.userName, "");
}

class LoginManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LoginManager::defaultManager().resetForTesting(); }
    void TearDown() override { LoginManager::defaultManager().resetForTesting(); }
    LoginManager& login() { return LoginManager::defaultManager(); }
};

TEST_F(LoginManagerTest, guestIdentityAnswersForTheUserWhileItsFlagIsSet) {
    login().loginDataInfo().uid = "7";
    login().loginDataInfo().sid = "s";
    EXPECT_TRUE(login().isLogin());
    login().setAnonyUserUID("g1");
    login().setAnonyUserSID("gs");
    login().setIsAnonyUser(true);
    EXPECT_EQ(login().getUID(), "g1");
    EXPECT_EQ(login().getSID(), "gs");
    EXPECT_FALSE(login().isLogin());
    login().logout();
    EXPECT_EQ(login().getUID(), "");
    EXPECT_FALSE(login().isAnonyUser());
}

TEST_F(LoginManagerTest, logoutKeepsTheTypedNameInStoreButNoPassword) {
    auto& info = login().loginDataInfo();
    info.uid = "7";
    info.sid = "s";
    info.userName = "lyra";
    info.password = "pa55";
    login().addQCCount(5);
    login().subQCCount(2);
    EXPECT_EQ(login().qcCount(), 3);
    login().logout();
    std::string stored = ConfigDBManager::sharedManager()->loginAccountInfo();
    EXPECT_NE(stored.find("lyra"), std::string::npos);
    EXPECT_EQ(stored.find("pa55"), std::string::npos);
    login().resetForTesting();
    login().loadLoginInfoFromDB();
    EXPECT_EQ(login().loginDataInfo().userName, "lyra");
    EXPECT_FALSE(login().isLogin());
}

TEST_F(LoginManagerTest, largePictureAndItsNotification) {
    int changes = 0;
    int owner = 0;
    NSNotificationCenter::defaultCenter().addObserver(&owner, "vlNotificationLoginUserHeadPicChanged",
                                                      [&](const NSNotification&) { ++changes; });
    struct Case {
        const char* pic;
        const char* large;
    };
    const Case cases[] = {{"http://p/as.jpg", "http://p/a.jpg"},
                          {"http://p/aS.JPG", "http://p/a.jpg"},
                          {"http://p/a.png", "http://p/a.png"},
                          {"", ""},
                          {"s.jpg", "s.jpg"}};
    for (const auto& c : cases) {
        login().setPicUrl(c.pic);
        EXPECT_EQ(login().getPicUrl(), c.large) << c.pic;
    }
    EXPECT_EQ(changes, 5);
    NSNotificationCenter::defaultCenter().removeObserver(&owner);
}

} // namespace
