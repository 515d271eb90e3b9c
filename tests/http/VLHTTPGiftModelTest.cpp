#include "ModelStandInFixture.h"

#include "base/model/GiftInfo.h"
#include "devservice/server/GiftRoutes.h"
#include "http/VLHTTPFactory.h"
#include "platform/graphics/UIImage.h"

#include <sqlite3.h>

using devservice::ScriptedReply;

namespace {

class VLHTTPGiftModelTest : public ModelStandInFixture {
protected:
    void SetUp() override {
        ModelStandInFixture::SetUp();
        logInAs("10001");
    }

    VLHTTPGiftModel& model() { return VLHTTPFactory::defaultGiftModel(); }

    int64_t wallet(const std::string& uid, const char* column) {
        int64_t value = -1;
        service().state().withDatabase([&](sqlite3* db) {
            std::string sql = std::string("SELECT ") + column + " FROM wallets WHERE uid = ?";
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            sqlite3_bind_text(statement, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        });
        return value;
    }
};

TEST_F(VLHTTPGiftModelTest, theCatalogueReadsIntoGiftRecordsAndItsPicturesAreServed) {
    Outcome list = run([&](auto ok, auto fail) { model().fetchGiftListWithType(0, ok, fail); });
    ASSERT_FALSE(list.error);
    std::vector<int64_t> ids;
    for (const auto& entry : VLHTTPBaseModel::arrayOf(*list.value, "msg"))
        ids.push_back(GiftInfo::initWithGiftDict(entry)->giftID);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 7, 9}));
    const std::string png = devservice::GiftRoutes::giftPicture(7);
    auto picture = UIImage::imageWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 32);
}

TEST_F(VLHTTPGiftModelTest, givingMovesCoinsAndARefusalChangesNothing) {
    Outcome given = run([&](auto ok, auto fail) { model().fetchSendRoomGiftListWithUid("20001", "101", "7", 2, ok, fail); });
    ASSERT_FALSE(given.error) << given.error->localizedDescription;
    EXPECT_EQ(wallet("10001", "coins"), 80);
    EXPECT_EQ(wallet("20001", "wealth"), 20);
    EXPECT_EQ(wallet("20001", "points"), 20);

    struct Case {
        const char* gift;
        int64_t num;
        const char* room;
        int64_t code;
        const char* shown;
    };
    const Case cases[] = {
        {"9", 1, "101", 206, "余额不足，请充值"},
        {"404", 1, "101", 204, nullptr},
        {"7", 1, "999", 205, nullptr},
        {"1", 6, "101", 210, "超出此礼物送出最大数量"},
    };
    for (const auto& c : cases) {
        VLAlertView::resetForTesting();
        Outcome refused =
            run([&](auto ok, auto fail) { model().fetchSendRoomGiftListWithUid("20001", c.room, c.gift, c.num, ok, fail); });
        ASSERT_TRUE(refused.error) << c.gift;
        EXPECT_EQ(refused.error->code, c.code) << c.gift;
        if (c.shown) {
            ASSERT_FALSE(VLAlertView::shownForTesting().empty()) << c.gift;
            EXPECT_EQ(VLAlertView::shownForTesting().back().text, c.shown);
        }
        EXPECT_EQ(wallet("10001", "coins"), 80) << c.gift;
        EXPECT_EQ(wallet("20001", "wealth"), 20) << c.gift;
    }

    Outcome none = run([&](auto ok, auto fail) { model().fetchSendRoomGiftListWithUid("20001", "101", "7", 0, ok, fail); });
    EXPECT_FALSE(none.error);
    EXPECT_NE(seen().back().target.find("/usergift/givinginroom-10001-"), std::string::npos);
    EXPECT_NE(seen().back().target.find("-20001-101-7-0.htm"), std::string::npos);
}

TEST_F(VLHTTPGiftModelTest, aReplyThatIsNoJsonReachesTheFailureBlock) {
    service().scriptNext("pay", "/beltopay/gift/list.htm", ScriptedReply(200, "not json"));
    Outcome junk = run([&](auto ok, auto fail) { model().fetchGiftListWithType(0, ok, fail); });
    EXPECT_TRUE(junk.error);
}

} // namespace
