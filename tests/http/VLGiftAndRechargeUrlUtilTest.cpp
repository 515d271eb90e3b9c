/*
 * Checks gift and recharge addresses against full texts. The gift builders are not handed the
 * giver: they take uid and sid from the shared LoginManager, which the fixture fills before each
 * test, while the recharge builders get both as arguments. Login and test mode outlive a test, so
 * the fixture undoes both afterwards.
 */
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "http/urlutil/VLUrlUtilFactory.h"

#include <gtest/gtest.h>

namespace {

class VLGiftAndRechargeUrlUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a reference: filling a copy would leave the manager without a user.
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "5";
        info.sid = "9";
    }
    // Runs even when a test stops early, so no test has to switch test mode off itself.
    void TearDown() override {
        LoginManager::defaultManager().loginDataInfo().clear(false);
        VLBaseUrlUtil::setInTestMode(false);
    }
};

TEST_F(VLGiftAndRechargeUrlUtilTest, giftAddressesNameTheGiverLoggedInOnThePayBaseOfEitherMode) {
    const auto& gift = VLUrlUtilFactory::defaultGiftUrlUtil();
    for (bool testMode : {false, true}) {
        VLBaseUrlUtil::setInTestMode(testMode);
        // Read after the switch, so each pass compares with the base of its own mode.
        const std::string pay = VLBaseUrlUtil::getBeltoPayHostURL();
        // The logged-in "5" and "9" come first, then the four arguments in call order:
        // giving-5-9-42-100-7-99.
        EXPECT_EQ(gift.buildSendGiftURLString("42", "100", "7", 99), pay + "/usergift/giving-5-9-42-100-7-99.htm");
        EXPECT_EQ(gift.buildSendRoomGiftURLString("42", "300", "7", 0),
                  pay + "/usergift/givinginroom-5-9-42-300-7-0.htm");
        EXPECT_EQ(gift.buildGetGiftListURLStringWithType(2), pay + "/gift/list.htm?userin=2");
        EXPECT_EQ(gift.buildGetUserReceiveGiftListURLString("42"), pay + "/usergift/ug-42.htm");
        EXPECT_EQ(gift.buildGetWorkReceiveGiftListURLString("42", "100"), pay + "/usergift/wg-42-100.htm");
    }
    // Test mode is still on here from the last pass, yet the icon is expected on the profile's
    // image base.
    EXPECT_EQ(gift.buildGetGiftURLStringWithID("7"),
              ServiceProfile::current()->baseUrl("image") + "/star/belto/gift/7.png");
}

TEST_F(VLGiftAndRechargeUrlUtilTest, walletAddressesAndTheWebPageOfTheProductionSite) {
    const auto& recharge = VLUrlUtilFactory::defaultRechargeUrlUtil();
    VLBaseUrlUtil::setInTestMode(true);
    const std::string pay = VLBaseUrlUtil::getBeltoPayHostURL();
    // Argument order and address order differ: 112 comes last in the call but is written as pmid
    // before 700 and 10.
    EXPECT_EQ(recharge.buildGetCustomerIDURLString("5", "9", 700, 10, 112),
              pay + "/pay/getcid.htm?userid=5&sid=9&pmid=112&qcnubs=700&rmbnubs=10");
    EXPECT_EQ(recharge.buildGetRemainQCURLString("5", "9"), pay + "/acont/canuseqc-5-9.htm");
    EXPECT_EQ(recharge.buildGetRemainAssetURLString("5", "9"), pay + "/acont/canuseqcbk-5-9.htm");
    EXPECT_EQ(recharge.buildGetExchangeQCURLString("5", "9", "30"), pay + "/acont/cgeqcbybk-5-9-30.htm");
    // Still in test mode, but the expected base is read straight from the profile, not from
    // getBeltoPayHostURL.
    EXPECT_EQ(recharge.buildPayForZuvoURLString(10, 1000, 104, "c1", "5", "9", "Lee"),
              ServiceProfile::current()->baseUrl("pay") +
                  "/pay/belto/mobile?service=belto&payType=104&cash=10&zvb=1000&customerid=c1&userId=5"
                  "&sessionId=9&userName=Lee");
    for (int type : {112, 102, 104, 105})
        EXPECT_TRUE(VLRechargeUrlUtil::isKnownPayType(type));
    // 103 lies between known types and 111 next to one, so a check by range instead of by exact
    // value would fail here.
    for (int type : {0, 103, 111})
        EXPECT_FALSE(VLRechargeUrlUtil::isKnownPayType(type));
}

} // namespace
