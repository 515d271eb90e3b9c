#include "ModelStandInFixture.h"

#include "base/model/GiftInfo.h"
#include "devservice/server/GiftRoutes.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"

#include <sqlite3.h>

#include <tuple>
#include <vector>

using devservice::ScriptedReply;

namespace {

class VLHTTPGiftModelTest : public ModelStandInFixture {
protected:
    // The base fixture is set up before the login. User 10001 starts with 100 coins, and the
    // balances expected below count down from there.
    void SetUp() override {
        ModelStandInFixture::SetUp();
        logInAs("10001");
    }

    VLHTTPGiftModel& model() { return VLHTTPFactory::defaultGiftModel(); }

    // The column name is joined into the SQL because a placeholder can stand only for a value,
    // while the uid is bound. A missing row leaves -1, which cannot be mistaken for an empty
    // wallet.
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
    Outcome list = run([&](auto ok, auto fail) { model().fetchGiftListWithType(2, ok, fail); });
    ASSERT_FALSE(list.error);
    std::vector<int64_t> ids;
    for (const auto& entry : VLHTTPBaseModel::arrayOf(*list.value, "msg"))
        ids.push_back(GiftInfo::initWithGiftDict(entry)->giftID);
    // The order is checked along with the ids. Gift 12 is absent from this list, although it does
    // appear among the received gifts further down.
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 7, 8, 9, 10, 11, 13}));
    const std::string png = devservice::GiftRoutes::giftPicture(7);
    auto picture = UIImage::imageWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 32);
}

TEST_F(VLHTTPGiftModelTest, givingMovesCoinsAndARefusalChangesNothing) {
    Outcome given = run([&](auto ok, auto fail) { model().fetchSendRoomGiftListWithUid("20001", "101", "7", 2, ok, fail); });
    // The message after << is evaluated only when the assertion fails, and then there is an error
    // to read from.
    ASSERT_FALSE(given.error) << given.error->localizedDescription;
    // Two of gift 7 take 20 coins here, from 100 to 80, so 10 each. Giving to a work costs 20 each
    // in the next test, so a price cannot be carried from one to the other.
    EXPECT_EQ(wallet("10001", "coins"), 80);
    EXPECT_EQ(wallet("20001", "wealth"), 20);
    EXPECT_EQ(wallet("20001", "points"), 20);

    struct Case {
        const char* gift;
        int64_t num;
        const char* room;
        int64_t code;
        // Null means that the row does not check the alert, not that there must be none.
        const char* shown;
    };
    // The rows run against the 80 coins left by the gift above. Each breaks one rule: too little
    // money, an unknown gift, an unknown room, and six of a gift whose limit is lower.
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

    // The model does not stop a count of 0. The request goes out, as its recorded address shows,
    // and it is the service that answers 209.
    Outcome none = run([&](auto ok, auto fail) { model().fetchSendRoomGiftListWithUid("20001", "101", "7", 0, ok, fail); });
    ASSERT_TRUE(none.error) << "a count below one is refused";
    EXPECT_EQ(none.error->code, 209);
    EXPECT_EQ(wallet("10001", "coins"), 80);
    // The address is checked in two pieces because another part stands between the sender and the
    // receiver.
    EXPECT_NE(seen().back().target.find("/usergift/givinginroom-10001-"), std::string::npos);
    EXPECT_NE(seen().back().target.find("-20001-101-7-0.htm"), std::string::npos);
}

TEST_F(VLHTTPGiftModelTest, givingToAWorkCreditsItsOwnerAndFeedsTheReceivedListsAndTheFanBoards) {
    // Work 5001 belongs to 10002; the seed has 10004 giving 300 and 10001 giving 100 to it.
    Outcome given =
        run([&](auto ok, auto fail) { model().fetchSendGiftToUserID("10002", "5001", "7", 3, ok, fail); });
    ASSERT_FALSE(given.error) << given.error->localizedDescription;
    // 100 - 3 × 20 = 40 for the giver. The owner gets 3 × 8 = 24 coins and 3 × 4 = 12 shells.
    EXPECT_EQ(wallet("10001", "coins"), 40) << "three microphones at 20";
    EXPECT_EQ(wallet("10002", "coins"), 24) << "8 coins a microphone";
    EXPECT_EQ(wallet("10002", "shells"), 12) << "4 shells a microphone";

    auto& gifts = VLUrlUtilFactory::defaultGiftUrlUtil();
    const std::string pictures = service().baseUrl("image") + "/star/belto/gift/";
    // The list for the one work and the list for its owner must agree: the three microphones just
    // given, then the seeded cakes and crown, largest count first.
    for (const std::string& address : {gifts.buildGetWorkReceiveGiftListURLString("10002", "5001"),
                                       gifts.buildGetUserReceiveGiftListURLString("10002")}) {
        SCOPED_TRACE(address);
        Outcome list = run([&](auto ok, auto fail) { model().fetchJsonDataWithURL(address, 0, ok, fail); });
        ASSERT_FALSE(list.error);
        std::vector<std::tuple<int64_t, std::string, int64_t, std::string>> entries;
        for (const auto& entry : VLHTTPBaseModel::arrayOf(*list.value, "msg"))
            entries.emplace_back(
                VLHTTPBaseModel::integerOf(entry, "gid"), VLHTTPBaseModel::stringOf(entry, "gname"),
                VLHTTPBaseModel::integerOf(entry, "n"), VLHTTPBaseModel::stringOf(entry, "gimg"));
        const decltype(entries) expected = {{7, "麦克风", 3, pictures + "7.png"},
                                            {11, "蛋糕", 2, pictures + "11.png"},
                                            {12, "皇冠", 1, pictures + "12.png"}};
        EXPECT_EQ(entries, expected);
    }

    auto& fans = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    struct Board {
        const char* viewer;
        std::string address;
        std::vector<int64_t> givers;
        int64_t ownPlace;
        int64_t lastCost; // what the last giver listed spent
    };
    // User 10001 has given 100 from the seed and 60 just now, 160 in all, which is still below the
    // 300 of 10004 and so second place. A viewer who is not among the givers gets place -1. The
    // week and month addresses name only the owner, so the viewer there is the logged-in 10001.
    const Board boards[] = {
        {"10001", fans.buildGetWorkFansRankingURLString("10001", 5001, 0, 100), {10004, 10001}, 2, 160},
        {"10003", fans.buildGetWorkFansRankingURLString("10003", 5001, 0, 100), {10004, 10001}, -1, 160},
        {"10001", fans.buildGetRankingFansWeekURLString("10002", 0, 5), {10004, 10001}, 2, 160},
        {"10001", fans.buildGetRankingFansMonthURLString("10001", 0, 5), {10002}, -1, 50},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.address);
        Outcome board =
            run([&](auto ok, auto fail) { model().fetchJsonDataWithURL(b.address, 0, ok, fail); });
        ASSERT_FALSE(board.error);
        const auto& message = VLHTTPBaseModel::objectOf(*board.value, "msg");
        std::vector<int64_t> givers;
        for (const auto& entry : VLHTTPBaseModel::arrayOf(message, "ph")) {
            givers.push_back(VLHTTPBaseModel::integerOf(entry, "uid"));
            // Each entry carries the giver's number under two keys, and both must agree.
            EXPECT_EQ(VLHTTPBaseModel::integerOf(entry, "USER_ID"), givers.back());
        }
        EXPECT_EQ(givers, b.givers);
        // Guards back(), which must not be called on an empty list; the comparison above has
        // already failed in that case.
        if (!givers.empty()) {
            EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::arrayOf(message, "ph").back(), "cost"),
                      b.lastCost);
        }
        const auto& own = VLHTTPBaseModel::objectOf(message, "myph");
        EXPECT_EQ(VLHTTPBaseModel::integerOf(own, "ph", 0), b.ownPlace);
        EXPECT_EQ(VLHTTPBaseModel::stringOf(own, "uid"), b.viewer);
        EXPECT_FALSE(VLHTTPBaseModel::stringOf(own, "USER_NAME").empty());
    }
}

// The counts are put into the address as text because the largest has twenty digits and fits no
// 64-bit integer. It is refused as too expensive (206), while zero and negative counts get 209.
TEST_F(VLHTTPGiftModelTest, countsBelowOneOrBeyondSixtyFourBitsAreRefusedWithoutACharge) {
    struct Case {
        const char* count;
        const char* gift;
        int64_t code;
    };
    const Case cases[] = {
        {"-3", "7", 209},
        {"0", "7", 209},
        {"99999999999999999999", "7", 206},
        {"9223372036854775807", "9", 206},
        {"5", "9", 206},
    };
    const std::string address =
        VLUrlUtilFactory::defaultGiftUrlUtil().buildSendGiftURLString("10002", "5001", "7", 1);
    // The stand-in makes the community's tables (the records among them) on their first use.
    run([&](auto ok, auto fail) {
        model().fetchJsonDataWithURL(
            VLUrlUtilFactory::defaultGiftUrlUtil().buildGetUserReceiveGiftListURLString("10002"), 0, ok,
            fail);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::string url = address;
        // Swaps the eight characters "-7-1.htm" at the end for the row's gift and count; "-3"
        // gives "-7--3.htm". If the built address stopped ending this way, rfind would find
        // nothing and replace would throw.
        url.replace(url.rfind("-7-1.htm"), 8, std::string("-") + c.gift + "-" + c.count + ".htm");
        Outcome refused = run([&](auto ok, auto fail) {
            model().fetchJsonDataWithURL(url, VLHTTPGiftModel::kSendGiftKind, ok, fail);
        });
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, c.code);
        EXPECT_EQ(wallet("10001", "coins"), 100);
        // The two records are the seeded ones, so a refused gift leaves no trace in the lists or
        // the fan boards either.
        EXPECT_EQ(stateValue("SELECT COUNT(*) FROM gifts WHERE wid = 5001"), "2") << "nothing recorded";
    }
}

// The HTTP status is 200, so it is the body alone that makes this a failure.
TEST_F(VLHTTPGiftModelTest, aReplyThatIsNoJsonReachesTheFailureBlock) {
    service().scriptNext("pay", "/beltopay/gift/list.htm", ScriptedReply(200, "not json"));
    Outcome junk = run([&](auto ok, auto fail) { model().fetchGiftListWithType(0, ok, fail); });
    EXPECT_TRUE(junk.error);
}

} // namespace
