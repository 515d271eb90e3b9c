/*
 * Exercises the ranking calls end to end: a request goes to the test service, its reply is parsed
 * into a result, and the board homes also leave rows in the local list databases. Replies come
 * from the service's own data or from a body scripted for one host and path, which has to be set
 * before the call meant to receive it. The checks cover the callback's result, the cached rows and
 * the addresses requested.
 */
#include "../CommunityFixture.h"

#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"

namespace {

using devservice::ScriptedReply;

class VLHTTPRankModelTest : public CommunityFixture {
protected:
    VLHTTPRankModel& model() { return VLHTTPFactory::defaultRankModel(); }
    MyListDBManager& lists() { return *MyListDBManager::sharedManager(); }

    // Rows share USER_ID 1, so the checks can tell them apart by name alone.
    static nlohmann::json rows(std::initializer_list<const char*> names) {
        nlohmann::json list = nlohmann::json::array();
        for (const char* name : names)
            list.push_back({{"USER_NAME", name}, {"USER_ID", 1}});
        return list;
    }
    std::vector<std::string> cachedNames(int64_t type) {
        std::vector<std::string> names;
        // A row without a name still adds an empty string, so the result has as many entries as
        // the cache has rows.
        for (const auto& row : lists().getDataWithType(type))
            names.push_back(row->name.value_or(""));
        return names;
    }
};

TEST_F(VLHTTPRankModelTest, anEmptyBoardKeepsItsCachedCopyAndStillReachesSuccess) {
    // The seeded name appears nowhere in the reply, so finding it afterwards proves that the fetch
    // left the weekly cache alone.
    auto kept = ListInfo::wealthListInfoWithDic({{"USER_NAME", "kept"}});
    lists().setWeekWealthList({kept});
    nlohmann::json reply = {{"status", 0},
                            {"msg",
                             {{"lastdaylist", rows({"d1", "d2"})},
                              {"lastweeklist", nlohmann::json::array()},
                              {"lastmonthlist", rows({"m1"})},
                              {"totallist", rows({"t1"})}}}};
    service().scriptNext("pay", "/beltopay/ranking/wealth/index.htm", ScriptedReply(200, reply.dump()));
    auto home = run<VLHTTPRankModel::UserBoardHome>([&](auto s, auto f) { model().fetchWealthHome(s, f); });
    ASSERT_TRUE(home.succeeded);
    EXPECT_EQ(home.value.dayArray.size(), 2u);
    EXPECT_TRUE(home.value.weekArray.empty());
    EXPECT_EQ(cachedNames(MyListDBManager::kTypeDayWealth), (std::vector<std::string>{"d1", "d2"}));
    // The week came back as an empty array: the result's weekArray is empty, yet the cache still
    // holds the seeded row. Day, month and total had rows, and those were written.
    EXPECT_EQ(cachedNames(MyListDBManager::kTypeWeekWealth), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(cachedNames(MyListDBManager::kTypeMonthWealth), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(cachedNames(MyListDBManager::kTypeAllWealth), (std::vector<std::string>{"t1"}));

    // A reply with status 0 and no msg at all still ends in the success callback, with an empty
    // total board.
    service().scriptNext("pay", "/beltopay/ranking/point/index.htm", ScriptedReply(200, R"({"status":0})"));
    auto bare = run<VLHTTPRankModel::UserBoardHome>([&](auto s, auto f) { model().fetchPointHome(s, f); });
    ASSERT_TRUE(bare.succeeded);
    EXPECT_TRUE(bare.value.totalArray.empty());
}

TEST_F(VLHTTPRankModelTest, boardHomesFromTheServiceRefreshTheirCaches) {
    auto works = run<VLHTTPRankModel::WorkBoardHome>([&](auto s, auto f) { model().fetchWorkHome(s, f); });
    ASSERT_TRUE(works.succeeded);
    auto wids = [](const std::vector<std::shared_ptr<OpusBaseInfo>>& list) {
        std::vector<int64_t> ids;
        for (const auto& opus : list)
            ids.push_back(opus->wid);
        return ids;
    };
    auto& hot = *HotOpusDBManager::sharedManager();
    EXPECT_EQ(wids(hot.getHotOpusListWithType(HotOpusDBManager::kTypeRankDay)), (std::vector<int64_t>{5001}));
    EXPECT_EQ(wids(hot.getHotOpusListWithType(HotOpusDBManager::kTypeRankMonth)),
              (std::vector<int64_t>{5001, 5002}));
    EXPECT_EQ(wids(hot.getHotOpusListWithType(HotOpusDBManager::kTypeRankAll)),
              (std::vector<int64_t>{5001, 5002, 5004}));
    // The week is checked on the returned value, while the three checks above read the cache.
    EXPECT_EQ(wids(works.value.weekArray), (std::vector<int64_t>{5001}));

    auto wealth = run<VLHTTPRankModel::UserBoardHome>([&](auto s, auto f) { model().fetchWealthHome(s, f); });
    ASSERT_TRUE(wealth.succeeded);
    // The board home answers at most five a period, richest first.
    ASSERT_GE(wealth.value.totalArray.size(), 3u);
    EXPECT_LE(wealth.value.totalArray.size(), 5u);
    EXPECT_EQ(wealth.value.totalArray[0]->name, "Dee");
    auto cached = cachedNames(MyListDBManager::kTypeAllWealth);
    // This must stop the test on a mismatch. The next check reads up to cached.begin() + 3, which
    // is in range because the cache is as long as totalArray, already known to hold at least 3.
    ASSERT_EQ(cached.size(), wealth.value.totalArray.size()) << "the whole answer is kept";
    EXPECT_EQ(std::vector<std::string>(cached.begin(), cached.begin() + 3),
              (std::vector<std::string>{"Dee", "Lyra", "Bo"}));
}

// The number passed picks the address: for the user lists 1 reads lastday.htm, 2 lastweek.htm and
// 7 total.htm. The viewer's place is taken from ph inside the myph object, the rows from the ph
// array beside it.
TEST_F(VLHTTPRankModelTest, fullListsGiveTheViewersPlace) {
    nlohmann::json thirty = nlohmann::json::array();
    for (int i = 1; i <= 30; ++i)
        thirty.push_back({{"pm", i}, {"USER_NAME", "u" + std::to_string(i)}});
    service().scriptNext(
        "pay", "/beltopay/ranking/point/lastweek.htm",
        ScriptedReply(
            200, nlohmann::json({{"status", 0}, {"msg", {{"myph", {{"ph", 12}}}, {"ph", thirty}}}}).dump()));
    auto scripted =
        run<VLHTTPRankModel::FullList>([&](auto s, auto f) { model().fetchPointList(2, "5", s, f); });
    ASSERT_TRUE(scripted.succeeded);
    EXPECT_EQ(scripted.value.myRankNum, 12);
    // Comparing the whole array catches a row among the thirty that was cut, reordered or
    // rewritten on the way.
    EXPECT_EQ(scripted.value.rankArray, thirty);

    logIn();
    // No user id is passed here. The uid=10001 checked below comes from the login, so logIn has to
    // run first.
    auto mine = run<VLHTTPRankModel::FullList>([&](auto s, auto f) { model().fetchWealthList(7, s, f); });
    ASSERT_TRUE(mine.succeeded);
    EXPECT_EQ(mine.value.myRankNum, 2) << "Dee gave 300, Lyra 100";
    EXPECT_TRUE(requestsTo("/ranking/wealth/total.htm").back().target.find("uid=10001") != std::string::npos);

    // A msg that is text instead of an object is not a failure: the place falls to 0 and rankArray
    // tests false.
    service().scriptNext("pay", "/beltopay/ranking/wealth/lastday.htm",
                         ScriptedReply(200, R"({"status":0,"msg":"x"})"));
    auto odd = run<VLHTTPRankModel::FullList>([&](auto s, auto f) { model().fetchWealthList(1, "5", s, f); });
    ASSERT_TRUE(odd.succeeded);
    EXPECT_EQ(odd.value.myRankNum, 0);
    EXPECT_FALSE(odd.value.rankArray);

    auto works = run<VLHTTPRankModel::WorkList>([&](auto s, auto f) { model().fetchWorkList(3, s, f); });
    ASSERT_TRUE(works.succeeded);
    EXPECT_EQ(works.value.size(), 2u);
}

TEST_F(VLHTTPRankModelTest, ownFiguresOfAUser) {
    auto week = runJson([&](auto s, auto f) { model().fetchWealthAndPoint("10001", s, f); });
    ASSERT_TRUE(week.succeeded && week.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*week.value, "wealth"), 2);
    EXPECT_NE(requestsTo("/wealthpoint/week-10001.htm").size(), 0u);

    auto values = runJson([&](auto s, auto f) { model().fetchWealthAndPointValues("10001", s, f); });
    ASSERT_TRUE(values.succeeded && values.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*values.value, "wv"), 100);

    // Here the rank sits one level deeper, as ph inside the point object, while the two calls
    // above give their figures at the top level.
    auto total = runJson([&](auto s, auto f) { model().fetchWealthAndPointValuesAndRank("10002", s, f); });
    ASSERT_TRUE(total.succeeded && total.value);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*total.value, "point"), "ph"), 1);

    // An empty user id ends in the failure callback with code 999.
    auto none = runJson([&](auto s, auto f) { model().fetchWealthAndPoint("", s, f); });
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->code, 999);
}

} // namespace
