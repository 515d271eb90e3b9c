/*
 * Runs the square's calls against the test service: the friends feed, the works lists, the stars,
 * positions and nearby searches, and the removal of a feed item. Most checks rely on the service's
 * seeded data, so the counts and ids here change with that data. Scripted bodies take its place
 * where a test needs an empty or malformed reply. Some tests also read or change the service's
 * store directly, to prove an effect that the reply alone would not show.
 */
#include "../CommunityFixture.h"

namespace {

using devservice::ScriptedReply;

class VLHTTPSquareModelTest : public CommunityFixture {
protected:
    VLHTTPSquareModel& model() { return VLHTTPFactory::defaultSquareModel(); }
};

TEST_F(VLHTTPSquareModelTest, friendsFeedOfAGuestAndOfAUser) {
    using Items = std::vector<std::shared_ptr<FriendsDynamicInfo>>;
    auto guest = run<Items>([&](auto s, auto f) { model().fetchFriendsDynamicListWithGender(-1, s, f); });
    ASSERT_TRUE(guest.succeeded);
    EXPECT_EQ(guest.value.size(), 4u);
    // The match covers the parameter order as well as the values, and a gender of -1 is sent as it
    // stands, not left out.
    EXPECT_TRUE(requestsTo("/ActEvent").back().target.find("ActEvent?act=list&timeline=20141231&gender=-1") !=
                std::string::npos);

    logIn();
    auto mine = run<Items>([&](auto s, auto f) { model().fetchFriendsDynamicListWithGender(-1, s, f); });
    ASSERT_TRUE(mine.succeeded);
    std::vector<int64_t> ids;
    for (const auto& item : mine.value)
        ids.push_back(item->did);
    // The guest saw four items and the user sees three. Item 3 is absent; it is the viewer's own,
    // as the delete test at the end relies on.
    EXPECT_EQ(ids, (std::vector<int64_t>{4, 2, 1})) << "the followed users' items, newest first";
    EXPECT_EQ(mine.value[0]->name, "Moon River");
}

TEST_F(VLHTTPSquareModelTest, worksListsAndTheNewestHome) {
    auto hot = run<VLHTTPSquareModel::OpusList>([&](auto s, auto f) { model().fetchHomeHotOpus(s, f); });
    ASSERT_TRUE(hot.succeeded);
    ASSERT_EQ(hot.value.size(), 22u);
    EXPECT_EQ(hot.value[0]->wid, 5001);

    auto fm = run<VLHTTPSquareModel::WorksPage>([&](auto s, auto f) { model().fetchIndexWorkFm(s, f); });
    ASSERT_TRUE(fm.succeeded);
    EXPECT_EQ(fm.value.opusArray.size(), 2u);
    EXPECT_TRUE(fm.value.content);

    auto newest = run<VLHTTPSquareModel::WorksPage>(
        [&](auto s, auto f) { model().fetchIndexWorkNewWithPage(1, 2, s, f); });
    ASSERT_TRUE(newest.succeeded);
    // Stops the test before the first element is read should the page come back empty. The size of
    // 2 matches the second argument of the call.
    ASSERT_EQ(newest.value.opusArray.size(), 2u);
    EXPECT_EQ(newest.value.opusArray[0]->wid, 5004);

    auto home = run<VLHTTPSquareModel::NewWorks>([&](auto s, auto f) { model().fetchIndexWorkOfNew(s, f); });
    ASSERT_TRUE(home.succeeded);
    EXPECT_EQ(home.value.xk.size(), 20u);
    // fmhot may be absent altogether, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(home.value.fmhot);
    EXPECT_EQ(home.value.fmhot->size(), 1u);

    auto region = run<VLHTTPSquareModel::OpusList>(
        [&](auto s, auto f) { model().fetchSquareWorkListWithRegionID(2, 5, s, f); });
    ASSERT_TRUE(region.succeeded);
    EXPECT_EQ(region.value.size(), 2u);

    // Guangdong's works carry their badges and video marks, newest first.
    auto marked = run<VLHTTPSquareModel::OpusList>(
        [&](auto s, auto f) { model().fetchSquareWorkListWithRegionID(19, 6, s, f); });
    ASSERT_TRUE(marked.succeeded);
    // Seven works come back although 6 was passed, so that argument is no upper limit on the
    // count. The assert also covers the reads of elements 0 to 3 below.
    ASSERT_EQ(marked.value.size(), 7u);
    EXPECT_EQ(marked.value[0]->wid, 5017);
    EXPECT_EQ(marked.value[1]->badge, "热门推荐");
    EXPECT_TRUE(marked.value[2]->isVideo);
    EXPECT_EQ(marked.value[3]->badge, "");
}

// The readers load pictures by the addresses they hold: the works lists, the
// stars and the families keep them as they come, the feed decodes them.
TEST_F(VLHTTPSquareModelTest, everyListNamesItsPicturesByTheirWholeAddress) {
    const std::string image = service().baseUrl("image");
    // A picture the user uploaded is stored by its whole address.
    const std::string uploaded = image + "/userpic/picture?id=77";
    // The change must reach the store before the first fetch, since the expectations for user
    // 10002 below count on the uploaded address.
    store().execute("UPDATE profiles SET headpic = ? WHERE uid = '10002'", {uploaded});

    auto hot = run<VLHTTPSquareModel::OpusList>([&](auto s, auto f) { model().fetchHomeHotOpus(s, f); });
    ASSERT_TRUE(hot.succeeded);
    ASSERT_FALSE(hot.value.empty());
    EXPECT_EQ(hot.value[0]->wid, 5001);
    // The two pictures of one work take different forms: its own lies under the image host's /pic/
    // folder, its author's is the uploaded address, which must arrive with its query string
    // intact.
    EXPECT_EQ(hot.value[0]->workImageUrl, image + "/pic/w5001.jpg");
    EXPECT_EQ(hot.value[0]->userImageUrl, uploaded);

    auto home = run<VLHTTPSquareModel::NewWorks>([&](auto s, auto f) { model().fetchIndexWorkOfNew(s, f); });
    ASSERT_TRUE(home.succeeded && home.value.fmhot && !home.value.fmhot->empty());
    EXPECT_EQ((*home.value.fmhot)[0]->fpic, image + "/pic/f301.jpg");

    auto feed = run<std::vector<std::shared_ptr<FriendsDynamicInfo>>>(
        [&](auto s, auto f) { model().fetchFriendsDynamicListWithGender(-1, s, f); });
    ASSERT_TRUE(feed.succeeded);
    ASSERT_FALSE(feed.value.empty());
    // Without this flag the author picture check could be skipped for every item and the test
    // would still pass.
    bool sawShare = false;
    for (const auto& item : feed.value) {
        EXPECT_EQ(item->pic, image + "/pic/w" + std::to_string(item->wid) + ".jpg") << item->did;
        // rfind with position 0 matches at the very start, so a result of 0 means the address
        // begins with the image host.
        EXPECT_EQ(item->avatar->rfind(image, 0), 0u) << *item->avatar;
        // Items of type 1 skip this check, and their oavatar is not dereferenced.
        if (item->type != 1) {
            sawShare = true;
            EXPECT_EQ(item->oavatar->rfind(image, 0), 0u) << *item->oavatar;
        }
    }
    EXPECT_TRUE(sawShare) << "the feed holds a share with its author's picture";

    auto stars = run<std::vector<std::shared_ptr<VLSuperStarInfo>>>(
        [&](auto s, auto f) { model().fetchSuperStarListWithBlock(s, f); });
    ASSERT_TRUE(stars.succeeded);
    for (const auto& star : stars.value) {
        // User 10001, for example, is expected at /pic/u10001s.jpg, while 10002 has the uploaded
        // picture set above.
        const std::string id = std::to_string(star->userid);
        EXPECT_EQ(star->userPic, star->userid == 10002 ? uploaded : image + "/pic/u" + id + "s.jpg") << id;
    }
}

TEST_F(VLHTTPSquareModelTest, anEmptyDataReplyGivesTheEmptyShapes) {
    logIn();
    // Status 1003 carries no data but counts as success. Lists come back empty, whereas the
    // optional parts (content, fmhot and the JSON value) come back absent, so callers must test
    // those before use.
    const ScriptedReply empty(200, R"({"status":1003})");
    service().scriptNext("api", "/nvl/mobile/IndexWorksHot", empty);
    auto page = run<VLHTTPSquareModel::WorksPage>([&](auto s, auto f) { model().fetchIndexWorkHot(s, f); });
    ASSERT_TRUE(page.succeeded);
    EXPECT_TRUE(page.value.opusArray.empty());
    EXPECT_FALSE(page.value.content);
    service().scriptNext("api", "/nvl/mobile/IndexWorksOfNew", empty);
    auto home = run<VLHTTPSquareModel::NewWorks>([&](auto s, auto f) { model().fetchIndexWorkOfNew(s, f); });
    ASSERT_TRUE(home.succeeded);
    EXPECT_TRUE(home.value.hot.empty());
    EXPECT_FALSE(home.value.fmhot);
    service().scriptNext("api", "/nvl/mobile/UserLbs", empty);
    auto located = runJson([&](auto s, auto f) { model().fetchUserLocationWithLatitude(1, 2, s, f); });
    ASSERT_TRUE(located.succeeded);
    EXPECT_FALSE(located.value);
}

TEST_F(VLHTTPSquareModelTest, repliesOfTheWrongShapeGiveEmptyLists) {
    // Four ways to miss the expected shape: msg as text, list as text, a list mixing a number,
    // text, null and one object, and msg as a number.
    const char* bodies[] = {R"({"status":0,"msg":"text"})", R"({"status":0,"msg":{"list":"a,b"}})",
                            R"({"status":0,"msg":{"list":[1,"x",null,{"wid":7}]}})",
                            R"({"status":0,"msg":5})"};
    for (const char* body : bodies) {
        service().scriptNext("api", "/nvl/mobile/IndexWorksXk", ScriptedReply(200, body));
        auto page =
            run<VLHTTPSquareModel::WorksPage>([&](auto s, auto f) { model().fetchIndexWorkXKRec(s, f); });
        ASSERT_TRUE(page.succeeded) << body;
        // The bound is 1 because the third body holds a single object, {"wid":7}; the other three
        // offer nothing that could become a work.
        EXPECT_LE(page.value.opusArray.size(), 1u) << body;
        service().scriptNext("pay", "/beltopay/ranking/superstar/1/100.htm", ScriptedReply(200, body));
        auto stars = run<std::vector<std::shared_ptr<VLSuperStarInfo>>>(
            [&](auto s, auto f) { model().fetchSuperStarListWithBlock(s, f); });
        // The star list stays empty even for the third body, so an object with just a wid makes no
        // star.
        EXPECT_TRUE(stars.succeeded && stars.value.empty()) << body;
    }
    // The feed's list lies at the top level of the reply, not under msg. Of its three entries only
    // {"id":3} becomes a record.
    service().scriptNext("api", "/nvl/mobile/ActEvent",
                         ScriptedReply(200, R"({"status":0,"list":[{},{"id":3},7]})"));
    auto feed = run<std::vector<std::shared_ptr<FriendsDynamicInfo>>>(
        [&](auto s, auto f) { model().fetchFriendsDynamicListWithGender(1, s, f); });
    ASSERT_TRUE(feed.succeeded);
    EXPECT_EQ(feed.value.size(), 1u) << "an empty item and a number make no record";
}

TEST_F(VLHTTPSquareModelTest, positionsAndNearbyUsersAndWorksNearestFirst) {
    logIn();
    auto located =
        runJson([&](auto s, auto f) { model().fetchUserLocationWithLatitude(31.2304, 121.4737, s, f); });
    EXPECT_TRUE(located.succeeded);
    // Reading the store shows that the position was really saved, which the success callback alone
    // would not prove.
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM positions WHERE uid = '10001'"), 1);

    auto people = run<std::vector<std::shared_ptr<VLPeopleNearbyInfo>>>(
        [&](auto s, auto f) { model().fetchNearbyFriendsWithLatitude(31.2304, 121.4737, 0, 2, s, f); });
    ASSERT_TRUE(people.succeeded);
    // Guards the reads of elements 0 and 4. The first and last entries together pin the order: Bo
    // at 73 metres leads and 10006 closes the list.
    ASSERT_EQ(people.value.size(), 5u);
    EXPECT_EQ(people.value[0]->uid, "10002");
    EXPECT_EQ(people.value[0]->distance, 73) << "metres along the globe";
    EXPECT_EQ(people.value[0]->attType, 1) << "Lyra follows Bo";
    EXPECT_EQ(people.value[4]->uid, "10006") << "the farthest, in the south";
    EXPECT_TRUE(requestsTo("/UserLbs").back().target.find("&page=1") != std::string::npos);
    // The address of this search carries a page number but no gender parameter at all.
    EXPECT_EQ(requestsTo("/UserLbs").back().target.find("gender"), std::string::npos);

    auto works = run<std::vector<std::shared_ptr<VLWorkNearbyInfo>>>(
        [&](auto s, auto f) { model().fetchNearbyWorksWithLatitude(30.2741, 120.1551, 1, 0, s, f); });
    ASSERT_TRUE(works.succeeded);
    ASSERT_EQ(works.value.size(), 13u) << "every placed work but the deleted one";
    // The nearby record holds its wid as text, unlike the numeric wid of the other works lists. A
    // distance of 0 puts this work at the queried point.
    EXPECT_EQ(works.value[0]->wid, "5003");
    EXPECT_EQ(works.value[0]->distance, 0);
    EXPECT_EQ(works.value[0]->uname, "Cai");

    auto stars = run<std::vector<std::shared_ptr<VLSuperStarInfo>>>(
        [&](auto s, auto f) { model().fetchSuperStarListWithBlock(s, f); });
    ASSERT_TRUE(stars.succeeded);
    ASSERT_FALSE(stars.value.empty());
    EXPECT_EQ(stars.value[0]->userid, 10001);
}

TEST_F(VLHTTPSquareModelTest, onlyOnesOwnFeedItemMayBeDeleted) {
    logIn();
    auto& urls = VLUrlUtilFactory::defaultSquareUrlUtil();
    auto& login = LoginManager::defaultManager();
    // Builds the delete address from the current login and sends it through the general JSON call,
    // so it must run after logIn. The login reference is read anew at each call.
    auto remove = [&](const char* id) {
        return runJson([&](auto s, auto f) {
            VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
                urls.buildDeleteDynamicURLString(login.getUID(), login.getSID(), id), 0, s, f);
        });
    };
    // Item 1 is not the viewer's, so the service refuses with 502, a message is shown and the row
    // stays in the store.
    auto refused = remove("1");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 502);
    EXPECT_EQ(lastShown(), "数据获取失败");
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM events WHERE id = 1"), 1);
    // Item 3 is the viewer's own: the same call succeeds, and its row is gone from the store.
    EXPECT_TRUE(remove("3").succeeded);
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM events WHERE id = 3"), 0);
}

} // namespace
