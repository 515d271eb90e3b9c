/*
 * Runs VLHTTPUserModel against a local service, so a call passes through the address builder, the
 * request, the service's checks and the parsing of the reply. Tests look at three places: the
 * outcome handed to the callbacks, the requests the service recorded, and the rows in its store.
 * Where the real service would not give a certain reply, the test scripts the next one for a path.
 * Most tests call logIn first, because the identity is taken from the login state.
 */
#include "../CommunityFixture.h"

#include "base/category/NSStringExtended.h"
#include "base/model/UserInfo.h"

#include <httplib.h>

namespace {

using devservice::ScriptedReply;

// The length is given because the data holds zero bytes: built from the pointer alone, the string
// would end after the first 8 bytes.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class VLHTTPUserModelTest : public CommunityFixture {
protected:
    VLHTTPUserModel& model() { return VLHTTPFactory::defaultUserModel(); }

    // Reads the saved row directly, so a test sees what the service stored and not what its reply
    // claims. The column is pasted into the SQL, since a column name can't be a bound parameter;
    // pass literals only. The uid is bound.
    std::string profile(const char* column, const std::string& uid = kLyra) {
        return store().scalar(std::string("SELECT ") + column + " FROM profiles WHERE uid = ?", {uid});
    }
};

TEST_F(VLHTTPUserModelTest, searchAndRecommendedUsersCarryTheIdentityOnlyWhenLoggedIn) {
    auto guest =
        runJson([&](auto success, auto failure) { model().searchUserWithText("Ca", success, failure); });
    // Has to be an ASSERT, as the lines below dereference the value and index its first entry.
    ASSERT_TRUE(guest.succeeded && guest.value);
    ASSERT_EQ(VLHTTPBaseModel::arrayOf(*guest.value, "list").size(), 1u);
    auto cai = UserInfo::parseWithSearchDictionary(VLHTTPBaseModel::arrayOf(*guest.value, "list")[0]);
    EXPECT_EQ(cai->uid, 10003);
    // Pictures come by their whole address on the picture host, which the rows load as they stand.
    EXPECT_EQ(cai->pic, service().baseUrl("image") + "/pic/u10003s.jpg");
    EXPECT_TRUE(requestsTo("/SearchUserInfo").back().target.find("uid=") == std::string::npos);

    logIn();
    auto found =
        runJson([&](auto success, auto failure) { model().searchUserWithText("Ca", success, failure); });
    EXPECT_TRUE(found.succeeded);
    // The identity follows the builder's own parameters, here after key=Ca. For the hot list,
    // which has none, it starts the query.
    EXPECT_TRUE(requestsTo("/SearchUserInfo").back().target.find("key=Ca&uid=10001&sid=") !=
                std::string::npos);

    auto hot = runJson([&](auto success, auto failure) { model().fetchHotUser(success, failure); });
    ASSERT_TRUE(hot.succeeded && hot.value);
    // Vectors compare in order, so this pins the sequence of the recommended users as well as who
    // is in it.
    std::vector<int64_t> uids;
    for (const auto& entry : VLHTTPBaseModel::arrayOf(*hot.value, "list"))
        uids.push_back(VLHTTPBaseModel::integerOf(entry, "uid"));
    EXPECT_EQ(uids, (std::vector<int64_t>{10004, 10005, 10006})) << "neither Lyra nor whom she follows";
    EXPECT_TRUE(requestsTo("/GetRecUserList").back().target.find("GetRecUserList?uid=10001&sid=") !=
                std::string::npos);
}

TEST_F(VLHTTPUserModelTest, anEmptySearchFailsWithTheEmptyAddressErrorAndSendsNothing) {
    // The first pass runs as a guest and the second logged in, as the empty address must be caught
    // in both states.
    for (bool loggedIn : {false, true}) {
        if (loggedIn)
            logIn();
        // Taken after logIn, so that a request made by logging in could not be mistaken for one
        // made by the search.
        size_t before = service().requests().count();
        auto outcome =
            runJson([&](auto success, auto failure) { model().searchUserWithText("", success, failure); });
        ASSERT_TRUE(outcome.error) << loggedIn;
        EXPECT_EQ(outcome.error->code, 999);
        EXPECT_EQ(service().requests().count(), before);
    }
}

TEST_F(VLHTTPUserModelTest, batchFollowFollowsEveryListedUser) {
    logIn();
    auto outcome = runJson([&](auto success, auto failure) {
        model().batchFollowWithUidsArray({"10004", "10005", "10006"}, success, failure);
    });
    ASSERT_TRUE(outcome.succeeded && outcome.value);
    EXPECT_FALSE(VLHTTPBaseModel::stringOf(*outcome.value, "msg").empty());
    EXPECT_TRUE(requestsTo("/PayAttentionMore").back().target.find("attuids=10004,10005,10006") !=
                std::string::npos);
    // The three new follows join the two Lyra already has, which makes five.
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM follows WHERE uid = '10001'"), 5);
}

TEST_F(VLHTTPUserModelTest, profileChecksHoldAtTheServiceAndTypedTextsArriveIntact) {
    logIn();
    struct Case {
        std::string nickname, signature;
        int64_t code;
        const char* shown;
    };
    // Each row breaks one rule: one character is below the minimum of 2, the space is not an
    // allowed character although the length of 9 fits, and 65 is one above the limit of 64 for a
    // signature.
    const Case refused[] = {
        {"L", "", 405, "昵称为2-16位字母/数字/汉字"},
        {"Lyra Song", "", 405, "昵称为2-16位字母/数字/汉字"},
        {"Lyra", std::string(65, 's'), 406, "个性签名长度不能超过64位"},
    };
    for (const auto& c : refused) {
        auto outcome = runJson([&](auto success, auto failure) {
            model().updateUserInfoWithNickName(c.nickname, 1, "x", c.signature, 19950412, 3, success,
                                               failure);
        });
        ASSERT_TRUE(outcome.error) << c.nickname;
        EXPECT_EQ(outcome.error->code, c.code);
        // The service's message must also reach the user, not just the error code.
        EXPECT_EQ(lastShown(), c.shown);
        // A refused update must leave the stored name as it was.
        EXPECT_EQ(profile("nickname"), "Lyra");
    }
    // Coming back unchanged from the store proves that the text is escaped once and unescaped
    // once; doing either twice would alter it.
    const std::string text = "a&b=c#d+e 中";
    auto saved = runJson([&](auto success, auto failure) {
        model().updateUserInfoWithNickName("莉拉Lyra", 2, text, text, 19950412, 3, success, failure);
    });
    ASSERT_TRUE(saved.succeeded);
    EXPECT_EQ(profile("nickname"), "莉拉Lyra");
    EXPECT_EQ(profile("address"), text);
    EXPECT_EQ(profile("signature"), text);

    auto region = runJson(
        [&](auto success, auto failure) { model().updateRegionOfUserWithRegionID(12, success, failure); });
    EXPECT_TRUE(region.succeeded);
    // The region is sent as a number, and the store helper hands it back as text.
    EXPECT_EQ(profile("region"), "12");
}

TEST_F(VLHTTPUserModelTest, avatarUploadIsStoredAndServedBack) {
    logIn();
    auto outcome = runJson(
        [&](auto success, auto failure) { model().uploadUserAvatarWithData(kPng, success, failure); });
    ASSERT_TRUE(outcome.succeeded && outcome.value);
    // The reply carries the new picture's address in msg, and the same address must be stored as
    // the user's headpic.
    std::string address = VLHTTPBaseModel::stringOf(*outcome.value, "msg");
    EXPECT_EQ(profile("headpic"), address);

    // The address names the image host; reach it on the stand-in's port.
    std::string path = address.substr(address.find("/userpic/"));
    // The connection goes to the loopback address on the port of the image role, while the Host
    // header still names the image host.
    httplib::Client client("127.0.0.1",
                           service().effectiveProfile().json()["roles"]["image"]["port"].get<int>());
    auto picture = client.Get(path.c_str(), {{"Host", "image.lyrano.test"}});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, kPng);

    // The bytes are not a picture, so the service refuses them. Its reason arrives as the error's
    // domain.
    auto refused = runJson(
        [&](auto success, auto failure) { model().uploadUserPicWithData("plain text", success, failure); });
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, VLHTTPUserModel::kRefusedUploadCode);
    EXPECT_EQ(refused.error->domain, "not a picture");
    EXPECT_TRUE(VLAlertView::shownForTesting().empty()) << "an upload shows nothing of its own";
}

TEST_F(VLHTTPUserModelTest, uploadRepliesAreJudgedByTheirOwnRules) {
    logIn();
    struct Case {
        const char* body;
        bool succeeds;
        std::optional<std::string> domain;
    };
    // Success depends on the status in the body being 200, as a number or as text. Anything else
    // fails with code 900, even 0, which counts as success for the photo list. The domain is msg
    // if present, then info, then nothing; a numeric msg of 5 becomes the text 5.
    const Case cases[] = {
        {R"({"status":500,"info":"too big"})", false, "too big"},
        {R"({"status":500,"msg":"busy","info":"too big"})", false, "busy"},
        {R"({"status":"500"})", false, std::nullopt},
        {R"({"status":200,"msg":"http://x/a.jpg"})", true, std::nullopt},
        {R"({"status":"200"})", true, std::nullopt},
        {R"({"status":0,"msg":5})", false, "5"},
    };
    for (const auto& c : cases) {
        // Every reply goes out with HTTP status 500, so the two rows that succeed show that the
        // body decides and not the HTTP status.
        service().scriptNext("api", "/nvl/mobile/UpdateHeadPicVl", ScriptedReply(500, c.body));
        auto outcome = runJson(
            [&](auto success, auto failure) { model().uploadUserAvatarWithData(kPng, success, failure); });
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.body;
        if (!c.succeeds) {
            ASSERT_TRUE(outcome.error) << c.body;
            EXPECT_EQ(outcome.error->code, 900) << c.body;
            EXPECT_EQ(outcome.error->domain, c.domain) << c.body;
        }
    }
    // A body that is not JSON has no status to judge, so it must fail with some code other than
    // 900.
    service().scriptNext("api", "/nvl/mobile/UpdateHeadPicVl", ScriptedReply(200, "<html>"));
    auto html = runJson(
        [&](auto success, auto failure) { model().uploadUserAvatarWithData(kPng, success, failure); });
    ASSERT_TRUE(html.error);
    EXPECT_NE(html.error->code, 900);
}

TEST_F(VLHTTPUserModelTest, albumListsAndDeletesOnlyOwnPictures) {
    logIn();
    auto pictures =
        runJson([&](auto success, auto failure) { model().fetchUserPhotoList(10001, success, failure); });
    ASSERT_TRUE(pictures.succeeded && pictures.value);
    EXPECT_EQ(pictures.value->size(), 2u);

    auto& urls = VLUrlUtilFactory::defaultUserUrlUtil();
    auto& login = LoginManager::defaultManager();
    // Sends the address through the general model, with the identity read from the login state at
    // each call.
    auto deleteIds = [&](const std::string& ids) {
        return runJson([&](auto success, auto failure) {
            VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
                urls.buildDeleteUserPicURLString(login.getUID(), login.getSID(), ids), 62, success, failure);
        });
    };
    // One foreign picture spoils the whole request: picture 1 is Lyra's own but must survive too,
    // hence the count of 2 below.
    EXPECT_TRUE(deleteIds("1,3").error) << "picture 3 is Bo's";
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM pictures WHERE id IN (1, 3)"), 2);
    EXPECT_TRUE(deleteIds("1,2").succeeded);
    // Pictures 1 and 2 were the two listed above, so deleting them leaves none.
    EXPECT_EQ(store().count("SELECT COUNT(*) FROM pictures WHERE uid = '10001'"), 0);

    auto home = runJson([&](auto success, auto failure) {
        VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(urls.buildGetUserIndexInfo("10002"), 1,
                                                                success, failure);
    });
    ASSERT_TRUE(home.succeeded && home.value);
    // The user's data sits in the msg object of the reply, and its picture is again a whole
    // address on the image host.
    auto user = UserInfo::parseWithUserDictionary(VLHTTPBaseModel::objectOf(*home.value, "msg"));
    EXPECT_EQ(user->uid, 10002);
    EXPECT_EQ(user->pic, service().baseUrl("image") + "/pic/u10002s.jpg");
}

TEST_F(VLHTTPUserModelTest, passwordChangeIsCheckedAndTheNewPasswordHolds) {
    // Runs before logIn on purpose: a guest's password change has to be turned down without a
    // request.
    expectRefusedUnsent([&](auto success, auto failure) {
        model().changePasswordWithNewPsw("abcdef", "lyrano123", success, failure);
    });
    logIn();
    struct Case {
        std::string oldPassword, newPassword;
        int64_t code;
        const char* shown;
    };
    // The first row has a new password of valid length, so only the old one can be at fault. The
    // other two give the right old password with an empty new one and one of 3 characters, below
    // the minimum of 6.
    const Case refused[] = {
        {"wrong", "abcdefg", 401, "原密码错误"},
        {"lyrano123", "", 406, "新密码不能为空"},
        {"lyrano123", "abc", 407, "新密码长度必须为6-16位"},
    };
    for (const auto& c : refused) {
        auto outcome = runJson([&](auto success, auto failure) {
            // The model takes the new password first and the old one second, the reverse of the
            // fields in Case.
            model().changePasswordWithNewPsw(c.newPassword, c.oldPassword, success, failure);
        });
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_EQ(lastShown(), c.shown);
    }
    // Nine characters, within the limits of 6 to 16, and full of ones that would break the query
    // if sent raw. The stored password must equal it exactly.
    const std::string password = "a&b=c#d+e";
    auto changed = runJson([&](auto success, auto failure) {
        model().changePasswordWithNewPsw(password, "lyrano123", success, failure);
    });
    EXPECT_TRUE(changed.succeeded);
    EXPECT_EQ(profile("password"), password);
    EXPECT_EQ(requestsTo("/mlog/ChangePwdZuk").back().role, "account_zone");
}

TEST_F(VLHTTPUserModelTest, aNumberIsBoundOnlyWithTheCodeSentForIt) {
    logIn();
    // The question mark stands for a reply without a value, to keep that apart from the empty
    // string of an account with no number bound.
    auto check = [&] {
        auto outcome = runJson([&](auto s, auto f) { model().fetchCheckUserBind(s, f); });
        return outcome.value ? VLHTTPBaseModel::stringOf(*outcome.value, "phone") : std::string("?");
    };
    EXPECT_EQ(check(), "");
    // What the login host's bind text messages leave behind.
    auto sent = [&](const char* tm, const char* mobile, int ageSeconds) {
        // The code is 4321 in each row. The age becomes an SQLite date modifier, so 3600 stores a
        // time one hour back and 0 stores the present.
        store().execute("INSERT INTO sms_codes VALUES (?, ?, '4321', julianday('now', ?))",
                        {tm, mobile, "-" + std::to_string(ageSeconds) + " seconds"});
    };
    sent("T1", "13800000001", 0);
    sent("T2", "13900000002", 0);
    sent("T3", "13700000003", 3600);
    struct Case {
        std::string phone, code, tm;
        int64_t status;
        const char* shown;
    };
    // Each row trips one check: a number with 10 digits, a wrong code, a right code whose tm
    // belongs to another number, a code that is an hour old, and a fully valid code for a number
    // that another account holds.
    const Case refused[] = {
        {"1380000000", "4321", "T1", 203, "手机号输入有误"},
        {"13800000001", "1234", "T1", 205, "验证码输入有误，请核实后再试"},
        {"13800000001", "4321", "T2", 206, "验证码输入有误，请核实后再试"},
        {"13700000003", "4321", "T3", 204, "验证码已过期，请重新获取验证码"},
        {"13900000002", "4321", "T2", 300, "您所输入的手机号已绑定其他账号"},
    };
    for (const auto& c : refused) {
        auto outcome =
            runJson([&](auto s, auto f) { model().fetchUserBindWithPhone(c.phone, c.code, c.tm, s, f); });
        ASSERT_TRUE(outcome.error) << c.phone;
        EXPECT_EQ(outcome.error->code, c.status) << c.phone;
        EXPECT_EQ(lastShown(), c.shown) << c.phone;
    }
    // None of the refused attempts may have bound a number. The code sent under T1 must still work
    // after them, which the next call relies on.
    EXPECT_EQ(check(), "");
    auto bound =
        runJson([&](auto s, auto f) { model().fetchUserBindWithPhone("13800000001", "4321", "T1", s, f); });
    EXPECT_TRUE(bound.succeeded);
    EXPECT_EQ(check(), "13800000001");
}

TEST_F(VLHTTPUserModelTest, repliesOfTheWrongShapeGiveDefaults) {
    // Status 0 without a msg is still a success, only with no value.
    service().scriptNext("api", "/nvl/mobile/userpic", ScriptedReply(200, R"({"status":0})"));
    auto missing =
        runJson([&](auto success, auto failure) { model().fetchUserPhotoList(10001, success, failure); });
    EXPECT_TRUE(missing.succeeded);
    EXPECT_FALSE(missing.value);
    // The list here is text that looks like an array. It must come through as a string and not be
    // parsed a second time.
    service().scriptNext("api", "/nvl/mobile/userpic", ScriptedReply(200, R"({"status":0,"msg":"[1,2]"})"));
    auto text =
        runJson([&](auto success, auto failure) { model().fetchUserPhotoList(10001, success, failure); });
    ASSERT_TRUE(text.succeeded && text.value);
    EXPECT_TRUE(text.value->is_string());
}

} // namespace
