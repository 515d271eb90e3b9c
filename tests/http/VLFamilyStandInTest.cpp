/*
 * Follows family actions from the request to their effect: creating a family and having it
 * approved, posting pictures, commenting, paying out of the pool, and being refused for lack of a
 * role. Requests go through the models, results are read back as rows or notices, and pictures are
 * fetched over HTTP from the local server. Approval is not a request here, so the tests call
 * FamilyRoutes::approveFamily on the running service. The login is one shared record, so acting as
 * another user means calling logInAs again before the request.
 */
#include "FamilyStandInFixture.h"

#include "base/Tools/VLFileManager.h"
#include "base/model/MessageInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/FamilyRoutes.h"

#include <filesystem>
#include <fstream>

namespace {

class VLFamilyStandInTest : public FamilyStandInFixture {
protected:
    // Sends a create request and waits for its answer. One block receives both outcomes, a reply
    // or a refusal text, so no failure block is passed. On a timeout the expectation fails and an
    // empty answer is returned, which is why callers check reply before using it.
    VLHTTPFamilyModel::UploadAnswer create(const std::string& name, const std::string& picture) {
        std::optional<VLHTTPFamilyModel::UploadAnswer> answer;
        model().fetchCreateFamilyWithFamilyName(
            name, name + "徽", "", "", "", "", picture, [&](const auto& got) { answer = got; }, nullptr);
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(VLHTTPFamilyModel::UploadAnswer{});
    }
};

TEST_F(VLFamilyStandInTest, aFamilyIsCreatedWithItsPictureAndWaitsForReview) {
    // Someone without a family.
    service().state().withDatabase([](sqlite3* db) {
        sqlite3_exec(db, "INSERT OR IGNORE INTO users (uid, nickname) VALUES ('30001', 'Nova')", nullptr,
                     nullptr, nullptr);
    });
    logInAs("30001");
    EXPECT_EQ(create("星河", std::string("\x89PNG\r\n", 6)).refusal, "家族名称已经被占用，再想一个新的吧");
    // The name is free this time, so the refusal comes from the picture, whose bytes carry no
    // image signature.
    EXPECT_EQ(create("新家", "plain text").refusal, "家族图片无法识别");

    const std::string name = "a&b=c#d+e 中";
    // The length 16 is given because the literal holds zero bytes and would otherwise end at the
    // first one. It counts the 8 signature bytes of a PNG, a 4-byte chunk length and IHDR. The 300
    // bytes after it are filler, and the family is still created, so the picture does not have to
    // decode.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, '\x7f');
    auto created = create(name, picture);
    ASSERT_TRUE(created.reply) << created.refusal;
    const int64_t fid = VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*created.reply, "msg"), "fid");
    const std::string where = " FROM families WHERE fid = " + std::to_string(fid);
    // Name and picture are compared byte for byte, which covers the reserved characters in the one
    // and the zero bytes in the other.
    EXPECT_EQ(stateValue("SELECT name" + where), name);
    EXPECT_EQ(stateValue("SELECT picture" + where), picture);
    EXPECT_EQ(stateValue("SELECT state" + where), "review");
    // Approval works once: it moves the row from review to active and returns true, and a second
    // call for the same family returns false.
    EXPECT_TRUE(devservice::FamilyRoutes::approveFamily(service(), fid));
    EXPECT_EQ(stateValue("SELECT state" + where), "active");
    EXPECT_FALSE(devservice::FamilyRoutes::approveFamily(service(), fid)) << "reviewed once";

    // The leader learns of it among the family notices.
    auto notices = fetch<std::optional<nlohmann::json>>(
        [&](auto ok, auto fail) { VLHTTPFactory::defaultChatModel().fetchOtheMessageWithType(7, ok, fail); });
    // The model's answer is itself optional and fetch adds a second layer, hence the two checks
    // here and the double dereference below.
    ASSERT_TRUE(notices && *notices);
    const auto& list = VLHTTPBaseModel::arrayOf(**notices, "list");
    ASSERT_EQ(list.size(), 1u);
    auto notice = MessageInfo::initWithDictionary(list[0]);
    EXPECT_EQ(notice->ftype, 2) << "the family was created";
    EXPECT_EQ(notice->fid, fid);
    EXPECT_EQ(notice->fname.value_or(""), name);
}

TEST_F(VLFamilyStandInTest, theStoredPictureIsNamedWhereverTheFamilyShowsAndServed) {
    addUser("30001");
    logInAs("30001");
    // These same bytes are compared at the end with the body the picture host serves.
    const std::string picture = content::PictureWriter::jpeg(64, 64, 3);
    auto created = create("画家", picture);
    ASSERT_TRUE(created.reply) << created.refusal;
    const int64_t fid = VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*created.reply, "msg"), "fid");
    ASSERT_TRUE(devservice::FamilyRoutes::approveFamily(service(), fid));

    auto family = fetch<std::shared_ptr<VLFamilyInfo>>(
        [&](auto ok, auto fail) { model().fetchFamilyInfocWithfid(fid, ok, fail); });
    ASSERT_TRUE(family && *family);
    const std::string address = (*family)->fpic.value_or("");
    ASSERT_FALSE(address.empty());
    // The boards' new families and the feed's own family name the same picture.
    auto boards = run([&](auto ok, auto fail) { model().fetchFamilyRankList(ok, fail); });
    ASSERT_TRUE(boards.value);
    bool onBoard = false;
    // Seeded families share this list, so the new one is picked out by fid. onBoard stays false
    // when the family is absent as well as when its address differs.
    for (const auto& entry :
         VLHTTPBaseModel::arrayOf(VLHTTPBaseModel::objectOf(*boards.value, "msg"), "newlist"))
        if (VLHTTPBaseModel::integerOf(entry, "fid") == fid)
            onBoard = entry.value("fpic", "") == address;
    EXPECT_TRUE(onBoard);
    auto feed = fetch<VLHTTPFamilyModel::Feed>(
        [&](auto ok, auto fail) { model().fetchFamilyDynamicWithPage(1, 0, ok, fail); });
    ASSERT_TRUE(feed && feed->myfamily);
    EXPECT_EQ(feed->myfamily->value("pic", ""), address);

    const size_t hostStart = address.find("://") + 3, pathStart = address.find('/', hostStart);
    const std::string host = address.substr(hostStart, pathStart - hostStart);
    httplib::Client client("127.0.0.1", std::atoi(host.substr(host.rfind(':') + 1).c_str()));
    auto served = client.Get(address.substr(pathStart), {{"Host", host}});
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, picture);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
}

TEST_F(VLFamilyStandInTest, aSeededFamilyHasAPictureThePictureHostServes) {
    // No user logs in for this test, so the boards can be read without a session.
    auto boards = run([&](auto ok, auto fail) { model().fetchFamilyRankList(ok, fail); });
    ASSERT_TRUE(boards.value);
    // Counts the entries checked in the loop, because an empty list would otherwise pass without
    // testing a single picture.
    size_t seen = 0;
    for (const auto& entry :
         VLHTTPBaseModel::arrayOf(VLHTTPBaseModel::objectOf(*boards.value, "msg"), "newlist")) {
        const std::string address = entry.value("fpic", "");
        ASSERT_FALSE(address.empty()) << entry.dump();
        const size_t hostStart = address.find("://") + 3, pathStart = address.find('/', hostStart);
        const std::string host = address.substr(hostStart, pathStart - hostStart);
        httplib::Client client("127.0.0.1", std::atoi(host.substr(host.rfind(':') + 1).c_str()));
        auto served = client.Get(address.substr(pathStart), {{"Host", host}});
        ASSERT_TRUE(served) << address;
        EXPECT_EQ(served->status, 200) << address;
        EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg") << address;
        ++seen;
    }
    EXPECT_GE(seen, 3u) << "the seeded families are on the board";
}

TEST_F(VLFamilyStandInTest, aCommentTellsThePostsAuthorAndAReplyTheOneAnswered) {
    // Switches the login to uid before sending, so the caller names the acting user on each call.
    // tid carries the id of the comment being answered.
    const auto comment = [&](const std::string& uid, const std::string& tid) {
        logInAs(uid);
        return run(
            [&](auto ok, auto fail) { model().postFamilyDynamicCommentWithAid(1, tid, "好", ok, fail); });
    };
    const auto notices = [&](const std::string& uid) {
        // Notices belong to the logged-in user, so reading another user's means switching the
        // login here as well.
        logInAs(uid);
        auto got = fetch<std::optional<nlohmann::json>>([&](auto ok, auto fail) {
            VLHTTPFactory::defaultChatModel().fetchOtheMessageWithType(7, ok, fail);
        });
        // The comment notices among the user's family notices.
        std::vector<std::shared_ptr<MessageInfo>> list;
        if (got && *got)
            for (const auto& item : VLHTTPBaseModel::arrayOf(**got, "list"))
                if (auto notice = MessageInfo::initWithDictionary(item);
                    notice->ftype == 8 || notice->ftype == 9)
                    list.push_back(notice);
        return list;
    };
    // Post 1 is 10001's.
    auto first = comment("20002", "");
    ASSERT_TRUE(first.value);
    const int64_t answered =
        VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*first.value, "comment"), "id");
    // The id the server gave to 20002's comment goes back as tid, which makes this a reply to that
    // comment.
    ASSERT_TRUE(comment("10001", std::to_string(answered)).value);
    ASSERT_TRUE(comment("10001", "").value) << "one's own post";

    auto author = notices("10001");
    // Three comments were sent, but 10001 gets one notice, for 20002's. The two 10001 wrote under
    // the own post bring 10001 nothing.
    ASSERT_EQ(author.size(), 1u);
    EXPECT_EQ(author[0]->ftype, 8);
    EXPECT_EQ(author[0]->wid.value_or(""), "1") << "the post, not the notice";
    EXPECT_EQ(author[0]->nickname.value_or(""), "Mira");
    EXPECT_EQ(author[0]->fid, 1);
    EXPECT_FALSE(author[0]->wname) << "no work of that id";
    auto commenter = notices("20002");
    // 20002 hears of the reply alone. The comment that 10001 left on the post itself does not
    // count as an answer to 20002.
    ASSERT_EQ(commenter.size(), 1u);
    EXPECT_EQ(commenter[0]->ftype, 9);
    EXPECT_EQ(commenter[0]->wid.value_or(""), "1");
}

TEST_F(VLFamilyStandInTest, aPlainMemberIsRefusedAndNothingChanges) {
    logInAs("10001");
    // Joins uid and role of the members, so both a removed member and a changed role would alter
    // the string.
    const std::string before = stateValue("SELECT group_concat(uid || role) FROM family_members");
    struct Case {
        const char* what;
        std::function<void(VLHTTPBaseModel::JsonSuccess, VLHTTPBaseModel::Failure)> send;
        int64_t code;
    };
    // Apart from the caller's role the payout and the kick are in order: 20003 belongs to family
    // 1, and 10 coins are well within its pool of 500. What is refused is the plain member asking.
    const Case cases[] = {
        {"kick",
         [&](auto ok, auto fail) { model().fetchFamilyManageMemberWithAction("kick", 1, 20003, ok, fail); },
         301},
        {"dividend",
         [&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("1", "20003", "10", "0", ok, fail); },
         105},
        {"group message",
         [&](auto ok, auto fail) { model().fetchFamilyGroupSendingWithFid("1", "hi", ok, fail); }, 402},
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
    // 501 is one more than the 500 coins in the pool, so this tests the limit itself.
    Outcome tooMuch = run(
        [&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("1", "10001", "501", "0", ok, fail); });
    ASSERT_TRUE(tooMuch.error);
    EXPECT_EQ(tooMuch.error->code, 208);
    ASSERT_FALSE(VLAlertView::shownForTesting().empty());
    EXPECT_EQ(VLAlertView::shownForTesting().back().text, "家族账户余额不足");
    EXPECT_EQ(stateValue("SELECT pool_coins FROM families WHERE fid = 1"), "500");

    // The request names family 7, yet the amounts leave family 1's pool: 500 - 100 = 400 coins,
    // and 10 shells taken off leave 90. The family is thus the leader's own and not the one sent.
    Outcome given = run(
        [&](auto ok, auto fail) { model().fetchFamilyDividendWithFid("7", "10001", "100", "10", ok, fail); });
    EXPECT_FALSE(given.error);
    EXPECT_EQ(stateValue("SELECT pool_coins || '/' || pool_shells FROM families WHERE fid = 1"), "400/90");
    Outcome pool =
        run([&](auto ok, auto fail) { model().fetchFamilyDividendRemainingWithFid("1", ok, fail); });
    ASSERT_TRUE(pool.value);
    // The remaining amount the app is told has to equal the pool_coins just read from the table.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(VLHTTPBaseModel::objectOf(*pool.value, "msg"), "cuse"), 400);
}

TEST_F(VLFamilyStandInTest, aPictureFolderArrivesAsItsJpgEntries) {
    logInAs("10001");
    const std::string folder = VLFileManager::getPathWithType(4) + "/family-post";
    std::filesystem::create_directories(folder);
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the request reads the folder.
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
    // The message is evaluated only when the assertion fails, and error is set in that case, so
    // the dereference never meets a null pointer.
    ASSERT_FALSE(posted.error) << posted.error->localizedDescription;
    // The folder is gone after a successful post, so a caller that still needs the pictures has to
    // keep its own copy.
    EXPECT_FALSE(VLFileManager::fileIsExit(folder));
    EXPECT_EQ(stateValue("SELECT group_concat(name) FROM family_post_pictures"), "one.jpg");
    EXPECT_EQ(stateValue("SELECT bytes FROM family_post_pictures"), "first picture");

    // The family's posts name the picture's thumbnail where the picture host serves it.
    auto posts = fetch<std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>>>(
        [&](auto ok, auto fail) { model().fetchFamilyHomeDynamicWithFid(1, 1, 1, ok, fail); });
    ASSERT_TRUE(posts && !posts->empty());
    ASSERT_EQ((*posts)[0]->imageArray.size(), 1u);
    const std::string address = (*posts)[0]->imageArray[0];
    // 9 is the length of "one_s.jpg". The post gives the thumbnail's name, which is the file name
    // with _s before the extension.
    EXPECT_EQ(address.substr(address.size() - 9), "one_s.jpg");
    const size_t hostStart = address.find("://") + 3, pathStart = address.find('/', hostStart);
    const std::string host = address.substr(hostStart, pathStart - hostStart);
    httplib::Client client("127.0.0.1", std::atoi(host.substr(host.rfind(':') + 1).c_str()));
    // The post's folder on the picture host, before "one_s.jpg".
    const std::string served = address.substr(pathStart, address.size() - pathStart - 9);
    // The full picture is reached by dropping the _s from the name. Both names return the stored
    // bytes unchanged here.
    for (const char* name : {"one_s.jpg", "one.jpg"}) {
        auto picture = client.Get(served + name, {{"Host", host}});
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->status, 200) << name;
        EXPECT_EQ(picture->body, "first picture") << name;
    }
    // A name the post does not hold gets a 404, so the two 200s above are not simply the answer to
    // any path in the folder.
    EXPECT_EQ(client.Get(served + "two.jpg", {{"Host", host}})->status, 404);
}

// The one post a notice opens tells the viewer's own office, which decides
// whether the viewer may comment and delete.
TEST_F(VLFamilyStandInTest, theOnePostOfANoticeTellsTheViewersOwnOffice) {
    // Four users read the same post and nothing but the login changes, so the differing fmrole
    // follows the viewer. 10 is a plain member, 1 the leader, 2 the role whose recommendation is
    // accepted in VLFamilyStandInStateTest.cpp, and 0 someone outside the family.
    for (const auto& [uid, role] : std::vector<std::pair<std::string, int64_t>>{
             {"10001", 10}, {"20001", 1}, {"20002", 2}, {"20004", 0}}) {
        logInAs(uid);
        auto post = fetch<std::shared_ptr<VLFamilyHomeDynamicInfo>>(
            [&](auto ok, auto fail) { model().fetchOneFamilyHomeDynamicWithDid("2", ok, fail); });
        ASSERT_TRUE(post && *post) << uid;
        EXPECT_EQ((*post)->fmrole, role) << uid;
    }
}

} // namespace
