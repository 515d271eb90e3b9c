/*
 * Runs the work, comment, play, share and report calls of the HTTP models against the fixture's
 * service, then checks the outcome as the caller, the user and the store see it. run and runJson
 * hand a success and a failure callback to the model and return an outcome holding succeeded,
 * value and error. requestsTo shows what was really sent, lastShown the text the user got, and
 * count the rows left behind. The expected numbers rest on seeded data, in which 5001 is Bo's work
 * and 5002 belongs to the user that logIn signs in.
 */
#include "../CommunityFixture.h"

#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"

namespace {

class VLHTTPWorkModelTest : public CommunityFixture {
protected:
    void SetUp() override {
        CommunityFixture::SetUp();
        // The play log names the device.
        CAppInfo::Instance().Init();
    }

    VLHTTPWorkModel& model() { return VLHTTPFactory::defaultWorkModel(); }

    // Counts rows straight from the store, so a test can prove what a call changed without
    // trusting the response. The values are bound to the question marks in order.
    int64_t count(const std::string& sql, const std::vector<std::string>& values = {}) {
        return store().count(sql, values);
    }
};

TEST_F(VLHTTPWorkModelTest, workInformationAndDetailsComeFromTheSeededWork) {
    auto info = run<std::shared_ptr<OpusInfo>>(
        [&](auto success, auto failure) { model().fetchOpusInfoWithId("5001", success, failure); });
    // These two are assertions because the lines below dereference the pointer; an expectation
    // would carry on and crash on null.
    ASSERT_TRUE(info.succeeded);
    ASSERT_TRUE(info.value);
    EXPECT_EQ(info.value->kid, 5001);
    EXPECT_EQ(info.value->title, "Moon River");
    EXPECT_EQ(info.value->uname, "Bo");
    EXPECT_EQ(info.value->playCnt, 2);
    EXPECT_EQ(info.value->commCnt, 3);
    EXPECT_EQ(info.value->rid, 1001);
    EXPECT_EQ(info.value->artist, "Lin Ya");
    EXPECT_FALSE(info.value->isVideo);
    EXPECT_EQ(info.value->piclist.size(), 4u);

    // The detail answer is tied to the viewer, as mycost below shows, so the login has to come
    // before this call. The plain information above is fetched without one.
    logIn();
    auto detail = runJson(
        [&](auto success, auto failure) { model().fetchOpusDetailInfoWithId(5001, success, failure); });
    ASSERT_TRUE(detail.succeeded && detail.value);
    // The url field arrives encoded and has to go through stringDecode before it can be compared
    // with the media address.
    EXPECT_EQ(stringDecode(VLHTTPBaseModel::stringOf(*detail.value, "url")),
              service().baseUrl("media") + "/works/5001.m4a");
    EXPECT_TRUE(VLHTTPBaseModel::boolOf(*detail.value, "isatt"));
    EXPECT_EQ((*detail.value)["attType"], 1);
    EXPECT_EQ((*detail.value)["gift"], 2);
    EXPECT_EQ((*detail.value)["comment"], 3);
    EXPECT_EQ((*detail.value)["play"], 2);
    EXPECT_EQ((*detail.value)["mycost"], 100) << "the viewer gave 100 coins on it";
    ASSERT_EQ((*detail.value)["hotfans"].size(), 2u);
    EXPECT_EQ((*detail.value)["hotfans"][0]["uid"], 10004) << "the largest giver first";
    EXPECT_EQ((*detail.value)["hotfans"][0]["cost"], 300);

    auto video = run<std::shared_ptr<OpusInfo>>(
        [&](auto success, auto failure) { model().fetchOpusInfoWithId("5003", success, failure); });
    ASSERT_TRUE(video.value);
    EXPECT_TRUE(video.value->isVideo);
    EXPECT_EQ(video.value->rid, 1004);

    // A work deleted by its owner and one that never existed are told apart: 5005 gives code 302,
    // while 9999 below gives 301.
    auto deleted = run<std::shared_ptr<OpusInfo>>(
        [&](auto success, auto failure) { model().fetchOpusInfoWithId("5005", success, failure); });
    ASSERT_TRUE(deleted.error);
    EXPECT_EQ(deleted.error->code, 302) << "a work its owner deleted";
    // back() is the latest recorded request, so this has to be read before the next fetch adds
    // another. The refused request still names the user by uid.
    EXPECT_EQ(requestsTo("/GetWorkDetail").back().target.find("uid=10001") != std::string::npos, true);

    auto unknown = run<std::shared_ptr<OpusInfo>>(
        [&](auto success, auto failure) { model().fetchOpusInfoWithId("9999", success, failure); });
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, 301);
    EXPECT_EQ(lastShown(), "作品或作者不存在");
}

TEST_F(VLHTTPWorkModelTest, commentListsByPageByCountAndBarrage) {
    logIn();
    auto byPage = runJson(
        [&](auto success, auto failure) { model().fetchCommentWithWidPage(5001, 1, success, failure); });
    // The bare value is tested as well as the success flag, because the next line dereferences it.
    ASSERT_TRUE(byPage.succeeded && byPage.value);
    EXPECT_EQ(VLHTTPBaseModel::arrayOf(*byPage.value, "list").size(), 3u);
    // A request by page leaves the size parameter out altogether; find returns npos when the text
    // is absent.
    EXPECT_EQ(requestsTo("/comment").back().target.find("size="), std::string::npos);

    auto byCount = runJson(
        [&](auto success, auto failure) { model().fetchCommentWithWidCount(5001, 1, success, failure); });
    ASSERT_TRUE(byCount.succeeded && byCount.value);
    // Work 5001 has three comments, as the page request showed, so a single entry here proves that
    // the count of 1 limits the list.
    EXPECT_EQ(VLHTTPBaseModel::arrayOf(*byCount.value, "list").size(), 1u);

    auto barrage = runJson(
        [&](auto success, auto failure) { model().fetchBarrageCommentWithWid(5001, success, failure); });
    ASSERT_TRUE(barrage.succeeded && barrage.value);
    std::vector<int64_t> ids;
    // Collecting the ids in arrival order lets one comparison check both the filter and the
    // sorting: of the three comments two remain, and 3 comes before 1.
    for (const auto& entry : VLHTTPBaseModel::arrayOf(*barrage.value, "list"))
        ids.push_back(VLHTTPBaseModel::integerOf(entry, "id"));
    EXPECT_EQ(ids, (std::vector<int64_t>{3, 1})) << "only comments of level 3 and up, newest first";
    EXPECT_TRUE(requestsTo("/comment").back().target.find("&page=1&levellimit=on") != std::string::npos);
}

TEST_F(VLHTTPWorkModelTest, commentsAndRepliesArriveIntactAndCanBeDeletedByTheirAuthor) {
    logIn();
    // These characters have a meaning of their own in a URL: & and = split parameters, # starts
    // the fragment and + may be read as a space. Sent unescaped, the text would arrive cut or
    // changed; the last character checks the non-ASCII bytes.
    const std::string text = "a&b=c#d+e 中";
    auto added =
        runJson([&](auto success, auto failure) { model().addCommentWithID(5001, text, success, failure); });
    ASSERT_TRUE(added.succeeded && added.value);
    int64_t id = VLHTTPBaseModel::integerOf(*added.value, "id");
    // Read from the store and not from the answer, since an echo in the response would not prove
    // what was saved.
    EXPECT_EQ(store().scalar("SELECT content FROM comments WHERE id = ?", {std::to_string(id)}), text);

    // The id the server gave the new comment becomes the parent of the reply, so the row is looked
    // up by pid.
    auto reply =
        runJson([&](auto success, auto failure) { model().replyCommentWithID(id, text, success, failure); });
    ASSERT_TRUE(reply.succeeded);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM comments WHERE pid = ? AND content = ?", {std::to_string(id), text}), 1);

    // No comment has the id 777. The code is the same 301 that an unknown work gives, so only the
    // text shown tells the two cases apart.
    auto orphan =
        runJson([&](auto success, auto failure) { model().replyCommentWithID(777, "x", success, failure); });
    ASSERT_TRUE(orphan.error);
    EXPECT_EQ(orphan.error->code, 301);
    EXPECT_EQ(lastShown(), "父评论不存在") << "a reply shows the reply texts, not the add-comment ones";

    auto removed =
        runJson([&](auto success, auto failure) { model().deleteCommentWithID(id, success, failure); });
    EXPECT_TRUE(removed.succeeded);
    // Deleting a comment takes its replies along: the query matches the comment by id and the
    // reply by pid, which is why the same id is bound twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM comments WHERE id = ? OR pid = ?",
                    {std::to_string(id), std::to_string(id)}),
              0);
}

TEST_F(VLHTTPWorkModelTest, anotherUsersWorkOrCommentStaysWhenDeletionIsRefused) {
    logIn();
    auto work = runJson([&](auto success, auto failure) { model().deleteMyOpus("5001", success, failure); });
    ASSERT_TRUE(work.error);
    EXPECT_EQ(work.error->code, 401);
    EXPECT_EQ(lastShown(), "无权限操作");
    // Both conditions matter: the row has to exist still and must not be marked as deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_works WHERE id = 5001 AND deleted = 0"), 1);

    // Comment 2 is Cai's, on Bo's work: neither author nor owner.
    auto comment =
        runJson([&](auto success, auto failure) { model().deleteCommentWithID(2, success, failure); });
    ASSERT_TRUE(comment.error);
    EXPECT_EQ(comment.error->code, 300);
    EXPECT_EQ(lastShown(), "操作失败，请稍后再试");
    EXPECT_EQ(count("SELECT COUNT(*) FROM comments WHERE id = 2"), 1);

    // Comment 4 is Bo's, on Lyra's work: the owner may remove it.
    auto owned =
        runJson([&](auto success, auto failure) { model().deleteCommentWithID(4, success, failure); });
    EXPECT_TRUE(owned.succeeded);
    // The same comment again, now gone: the code is 301 for a comment that does not exist, against
    // 300 above for one the user may not remove.
    auto unknown =
        runJson([&](auto success, auto failure) { model().deleteCommentWithID(4, success, failure); });
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, 301);
}

TEST_F(VLHTTPWorkModelTest, ownWorkIsDeletedAndTheShareCheckThenFails) {
    logIn();
    // Checking first that the work is found shows that the 402 further down is caused by the
    // deletion.
    auto exists = runJson(
        [&](auto success, auto failure) { model().fetchOpusIsExistWithId("5002", success, failure); });
    EXPECT_TRUE(exists.succeeded);
    auto removed =
        runJson([&](auto success, auto failure) { model().deleteMyOpus("5002", success, failure); });
    EXPECT_TRUE(removed.succeeded);
    auto gone = runJson(
        [&](auto success, auto failure) { model().fetchOpusIsExistWithId("5002", success, failure); });
    ASSERT_TRUE(gone.error);
    EXPECT_EQ(gone.error->code, 402);
    // front() takes the earliest request recorded for this path, which is the check made before
    // the deletion.
    EXPECT_TRUE(requestsTo("/workOperate").front().target.find("act=pretrans&sid=") != std::string::npos);
}

TEST_F(VLHTTPWorkModelTest, playsCountOncePerDevice) {
    // The second report from the same device is answered with success too, but adds no row. A
    // caller therefore can't tell a repeat from a first play.
    for (int i = 0; i < 2; ++i) {
        auto logged = runJson(
            [&](auto success, auto failure) { model().uploadPlaybackLogToServer(5003, success, failure); });
        EXPECT_TRUE(logged.succeeded);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM plays WHERE wid = 5003"), 1);
}

TEST_F(VLHTTPWorkModelTest, loggedOutDeleteAndSessionlessCommentFailUnsent) {
    // Nobody has logged in at this point, so the deletion must be turned down before any request
    // goes out.
    expectRefusedUnsent([&](auto success, auto failure) { model().deleteMyOpus("5002", success, failure); });

    // Only the uid is set here, without logIn, so the user looks known but has no session.
    LoginManager::defaultManager().loginDataInfo().uid = kLyra;
    // The number of requests is taken before the call; finding it unchanged afterwards proves that
    // code 999 was produced locally and not by the service.
    size_t before = service().requests().count();
    auto comment =
        runJson([&](auto success, auto failure) { model().addCommentWithID(5001, "hi", success, failure); });
    ASSERT_TRUE(comment.error);
    EXPECT_EQ(comment.error->code, 999);
    EXPECT_EQ(service().requests().count(), before);
}

TEST_F(VLHTTPWorkModelTest, shareAndReportTextsArriveIntactAndAShareIsNotRepeatedWithinAMinute) {
    logIn();
    const std::string text = "a&b=c#d+e 中";
    auto& urls = VLUrlUtilFactory::defaultWorkUrlUtil();
    auto& login = LoginManager::defaultManager();
    auto& other = VLHTTPFactory::defaultOtherModel();
    // The address is built once and used for both calls, so the second share is an exact repeat of
    // the first.
    std::string share = urls.buildWorkOperateTransURLString(login.getUID(), login.getSID(), text, "5001", 1);
    auto first =
        runJson([&](auto success, auto failure) { other.fetchJsonDataWithURL(share, 37, success, failure); });
    EXPECT_TRUE(first.succeeded);
    auto again =
        runJson([&](auto success, auto failure) { other.fetchJsonDataWithURL(share, 37, success, failure); });
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->code, 401);
    // One row means two things: the first share was stored with its text unharmed, and the refused
    // repeat left nothing behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM shares WHERE wid = 5001 AND comment = ?", {text}), 1);

    // The report takes the same special characters through another URL builder, which has to
    // escape them on its own.
    auto report = runJson([&](auto success, auto failure) {
        other.fetchJsonDataWithURL(urls.buildGetReportURLString(0, 5001, 2, text), 41, success, failure);
    });
    EXPECT_TRUE(report.succeeded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM work_reports WHERE wid = 5001 AND content = ?", {text}), 1);
}

} // namespace
