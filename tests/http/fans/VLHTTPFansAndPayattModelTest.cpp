/*
 * Checks following, unfollowing, fan lists and gift rankings against a local service. Follow and
 * unfollow go through the model and are confirmed in the follows table, while the lists are
 * fetched from addresses made by the URL builder and sent through the general JSON request. The
 * replies are then read with the helpers the app uses to build its user and list objects.
 */
#include "../CommunityFixture.h"

#include "base/model/ModelReader.h"
#include "base/model/UserInfo.h"

namespace {

class VLHTTPFansAndPayattModelTest : public CommunityFixture {
protected:
    VLHTTPFansAndPayattModel& model() { return VLHTTPFactory::defaultFansAndPayattModel(); }
    // Counts the rows in which user 10001 follows the target: 0 or 1 here, since a repeated follow
    // is refused.
    int64_t follows(const std::string& target) {
        return store().count("SELECT COUNT(*) FROM follows WHERE uid = '10001' AND attuid = ?", {target});
    }
    JsonOutcome fetch(const std::string& url) {
        return runJson([&](auto success, auto failure) {
            VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(url, 0, success, failure);
        });
    }
};

TEST_F(VLHTTPFansAndPayattModelTest, followAndUnfollowWithTheirKindsAndRefusals) {
    logIn();
    auto followed = runJson(
        [&](auto success, auto failure) { model().fetchPayattWithUID("10004", true, success, failure); });
    EXPECT_TRUE(followed.succeeded);
    EXPECT_EQ(follows("10004"), 1);
    EXPECT_TRUE(requestsTo("/payatt").back().target.find("attuid=10004&userid=10001&sid=") !=
                std::string::npos);

    // A second follow and an unfollow without a follow share code 205, so the text shown to the
    // user is what tells them apart.
    auto twice = runJson(
        [&](auto success, auto failure) { model().fetchPayattWithUID("10004", true, success, failure); });
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(twice.error->code, 205);
    EXPECT_EQ(lastShown(), "您已关注，请不要重复关注");

    auto notFollowed = runJson(
        [&](auto success, auto failure) { model().fetchPayattWithUID("10006", false, success, failure); });
    ASSERT_TRUE(notFollowed.error);
    EXPECT_EQ(notFollowed.error->code, 205);
    EXPECT_EQ(lastShown(), "你未关注该用户，不能取消关注");
    EXPECT_EQ(follows("10006"), 0);

    auto unfollowed = runJson(
        [&](auto success, auto failure) { model().fetchPayattWithUID("10004", false, success, failure); });
    EXPECT_TRUE(unfollowed.succeeded);
    EXPECT_EQ(follows("10004"), 0);
    // One notice is left after follow, refused follow and unfollow: the refusal adds none, and
    // unfollowing does not take back the first.
    EXPECT_EQ(
        store().count("SELECT COUNT(*) FROM notices WHERE uid = '10004' AND kind = 1 AND from_uid = '10001'"),
        1);
}

TEST_F(VLHTTPFansAndPayattModelTest, listsAndFanRankingsComeFromFollowsAndGifts) {
    logIn();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    auto fans = fetch(urls.buildGetFansInfoListURLString("10001", 1, 20));
    ASSERT_TRUE(fans.succeeded && fans.value);
    auto users = ModelReader::mapObjects(VLHTTPBaseModel::arrayOf(*fans.value, "msg"),
                                         UserInfo::parseWithFansDictionary);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0]->uid, 10005) << "newest fan first";

    auto check =
        fetch(urls.buildCheckPayattExistURLString(kLyra, LoginManager::defaultManager().getSID(), "10002"));
    ASSERT_TRUE(check.succeeded && check.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*check.value, "msg"), 1);

    auto week = fetch(urls.buildGetRankingFansWeekURLString("10002", 0, 5));
    ASSERT_TRUE(week.succeeded && week.value);
    const auto& message = VLHTTPBaseModel::objectOf(*week.value, "msg");
    // The ranking rows must also survive conversion into list objects, so two rows are expected
    // after parsing and not just in the raw reply.
    auto rows = ListInfo::fansListInfoArrayWithArray(VLHTTPBaseModel::arrayOf(message, "ph"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::arrayOf(message, "ph")[0], "cost"), 300);
    // The top row spent 300 and Lyra 100, which puts her own entry, myph, in place 2.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(message, "myph"), "ph"), 2)
        << "Lyra gave 100";

    auto work = fetch(urls.buildGetWorkFansRankingURLString(kLyra, 5001, 0, 100));
    ASSERT_TRUE(work.succeeded && work.value);
    EXPECT_EQ(VLHTTPBaseModel::arrayOf(VLHTTPBaseModel::objectOf(*work.value, "msg"), "ph").size(), 2u);
}

TEST_F(VLHTTPFansAndPayattModelTest, anEmptyUserIdIsNeverSent) {
    // The count is taken first because the refusal must come from the app itself: the failure
    // block gets code 999 and the service sees no new request.
    size_t before = service().requests().count();
    auto outcome =
        fetch(VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildGetFansInfoListURLString("", 1, 20));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 999);
    EXPECT_EQ(service().requests().count(), before);
}

} // namespace
