/*
 * Exercises the WeChat, QQ and Weibo managers directly, checking what each one hands to its
 * simulated app or service and which completion hears which answer. The managers are shared
 * objects that keep a waiting completion between calls, so the order of shares within a test is
 * part of what is tested. An answer is scripted before the share it belongs to; settle then waits
 * for a callback that must come, and drain leaves time for one that must not. The picture tests
 * use generated noise, and one of them replaces the size measurement to reach the exact limits.
 */
#include "AccountFixture.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"
#include "ui/account/share/ShareManager.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <map>
#include <random>

namespace {

using Decision = platform::PlatformAppSimulator::Decision;
using Request = platform::PlatformAppSimulator::Request;

// A picture of noise: its JPEG at full quality is about three bytes a pixel.
std::shared_ptr<UIImage> noisePicture(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo requires a flush before the pixels are touched directly, and the matching mark_dirty
    // once they have been changed.
    cairo_surface_flush(surface);
    // The fixed seed gives the same picture, and so the same JPEG size, on each run.
    std::mt19937 random(7);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // RGB24 stores each pixel in four bytes, hence width * 4. Rows are addressed through the
    // stride, which may be longer than the pixels need.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            data[y * stride + x] = static_cast<unsigned char>(random());
    cairo_surface_mark_dirty(surface);
    auto image = UIImage::imageWithSurfaceCopy(surface, 1);
    // The image was made from a copy, so the surface can go now.
    cairo_surface_destroy(surface);
    return image;
}

// Data that cannot be decoded gives 0, which matches none of the exact widths expected in the
// limits test.
double widthOf(const std::vector<uint8_t>& jpeg) {
    auto image = UIImage::imageWithData(jpeg);
    return image ? image->size().width : 0;
}

// Collects the answers of one share. Using a separate object for each share shows which completion
// was called. The callback keeps this object's address, so the object must stay in place for as
// long as an answer may still come.
struct Calls {
    std::vector<bool> results;
    ShareApiManagerBase::ShareCompletion completion() {
        return [this](bool success) { results.push_back(success); };
    }
};

class ShareWrappersTest : public AccountFixture {
protected:
    // The measurement installed by the limits test refers to a local of that test, so it must be
    // removed even when the test stops early.
    void TearDown() override {
        WeiXinApiManager::setJpegSizeMeasureForTesting(nullptr);
        AccountFixture::TearDown();
    }

    // Call this only after the app has received a request: the expectation records an empty list
    // but does not leave the function.
    const Request& lastRequest(const platform::PlatformAppSimulator& app) {
        EXPECT_FALSE(app.requests().empty());
        return app.requests().back();
    }
};

TEST_F(ShareWrappersTest, weChatMessagesCarryTheirMediaForEveryTypeAndScene) {
    struct Case {
        int type;
        bool toFriends;
        const char* media;
    };
    // Types 0 to 2 carry a link, type 1 also carries the data address, and type 3 carries the
    // image itself. Type 5 is not one of the known kinds: it is still sent with title, description
    // and thumbnail, but with no media.
    const Case cases[] = {{0, true, "video"},  {1, false, "music"}, {2, true, "webpage"},
                          {3, false, "image"}, {5, true, nullptr},  {0, false, "video"}};
    auto picture = noisePicture(40, 30);
    for (const auto& c : cases) {
        Calls calls;
        WeiXinApiManager::defaultManager()->shareToWeixinInAPP(c.type, "标题", "http://share/w/1",
                                                               "http://data/1.m4a", "说明", picture,
                                                               c.toFriends, calls.completion());
        ASSERT_TRUE(settle([&] { return calls.results.size() == 1; })) << c.type;
        EXPECT_TRUE(calls.results[0]);
        const auto& sent = lastRequest(m_wechat);
        EXPECT_EQ(sent.field("appid"), "wxc1f0e7a3d95b2074");
        EXPECT_EQ(sent.field("scene"), c.toFriends ? "0" : "1") << c.type;
        EXPECT_EQ(sent.field("media"), c.media ? c.media : "") << c.type;
        EXPECT_EQ(sent.field("title"), "标题");
        EXPECT_EQ(sent.field("description"), "说明");
        EXPECT_TRUE(sent.parts.count("thumb")) << "every kind carries the thumbnail";
        EXPECT_EQ(sent.fields.count("url"), c.type <= 2 ? 1u : 0u) << c.type;
        EXPECT_EQ(sent.field("data_url"), c.type == 1 ? "http://data/1.m4a" : "") << c.type;
        EXPECT_EQ(sent.parts.count("image"), c.type == 3 ? 1u : 0u) << c.type;
    }
}

TEST_F(ShareWrappersTest, aThreeMegabytePictureGoesWholeWithASmallThumbnail) {
    auto picture = noisePicture(1240, 1240);
    auto original = UIImageJPEGRepresentation(picture, 1.0);
    // These three assertions secure the premise: the JPEG is large, yet below the image limit.
    // Only then does an unchanged image part prove that the picture was left alone.
    ASSERT_TRUE(original);
    ASSERT_GT(original->size(), 2500000u);
    ASSERT_LT(original->size(), WeiXinApiManager::kImageLimit);
    Calls calls;
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(3, "t", "", std::nullopt, "d", picture, true,
                                                           calls.completion());
    ASSERT_TRUE(settle([&] { return calls.results.size() == 1; }));
    const auto& sent = lastRequest(m_wechat);
    // The bytes must equal the full-quality JPEG, while the thumbnail has to shrink in width to
    // get below its own, much smaller limit.
    EXPECT_EQ(sent.parts.at("image"), *original);
    EXPECT_LT(sent.parts.at("thumb").size(), WeiXinApiManager::kThumbLimit);
    EXPECT_LT(widthOf(sent.parts.at("thumb")), 1240);
}

TEST_F(ShareWrappersTest, picturesAreHalvedExactlyAtTheirLimits) {
    struct Case {
        std::map<double, size_t> sizeByWidth;
        double imageWidth;
        double thumbWidth;
    };
    // A size equal to the limit is already too large. At 10485760 bytes the 64-wide image is
    // halved to 32, and at one byte less it stays at 64. The thumbnail behaves the same way at
    // 32768 and 32767. In the last case width 32 still measures 32768, so the thumbnail is halved
    // once more, to 16.
    const Case cases[] = {
        {{{64, 10485760}}, 32, 32},
        {{{64, 10485759}}, 64, 32},
        {{{64, 32768}}, 64, 32},
        {{{64, 32767}}, 64, 64},
        {{{64, 10485760}, {32, 32768}}, 32, 16},
    };
    auto picture = noisePicture(64, 64);
    for (const auto& c : cases) {
        // Sizes are looked up by width, so no huge pictures are needed. A width not in the table
        // counts as 1000 bytes, which is below both limits and ends the halving. The double keys
        // match exactly because 64, 32 and 16 have exact representations.
        WeiXinApiManager::setJpegSizeMeasureForTesting([&c](const std::shared_ptr<UIImage>& image) {
            auto found = c.sizeByWidth.find(image->size().width);
            return found == c.sizeByWidth.end() ? size_t(1000) : found->second;
        });
        Calls calls;
        WeiXinApiManager::defaultManager()->shareToWeixinInAPP(3, "t", "", std::nullopt, "d", picture, true,
                                                               calls.completion());
        ASSERT_TRUE(settle([&] { return calls.results.size() == 1; }));
        const auto& sent = lastRequest(m_wechat);
        EXPECT_EQ(widthOf(sent.parts.at("image")), c.imageWidth) << c.sizeByWidth.begin()->second;
        EXPECT_EQ(widthOf(sent.parts.at("thumb")), c.thumbWidth) << c.sizeByWidth.begin()->second;
    }
}

TEST_F(ShareWrappersTest, weChatWithoutPictureAndItsAnswers) {
    Calls first, second;
    // With no answer given, the first completion is still waiting when the second share replaces
    // it.
    m_wechat.scriptNext({Decision::NoAnswer, -1, {}});
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(3, "t", "u", std::nullopt, "d", nullptr, true,
                                                           first.completion());
    m_wechat.scriptNext({Decision::Cancel, -1, {}});
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(2, "t", "u", std::nullopt, "d", nullptr, false,
                                                           second.completion());
    ASSERT_TRUE(settle([&] { return second.results.size() == 1; }));
    // Leaves time for a late call of the first completion, which must not happen.
    drain();
    EXPECT_TRUE(first.results.empty()) << "a second share drops the first completion";
    EXPECT_EQ(second.results, std::vector<bool>{false});
    ASSERT_EQ(m_wechat.requests().size(), 2u);
    EXPECT_TRUE(m_wechat.requests()[0].parts.empty()) << "no thumbnail and no image data";
    // An answer for which nobody waits changes nothing.
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(2, "t", "u", std::nullopt, "d", nullptr, false,
                                                           nullptr);
    drain();
    // The count stays at 1, so the answer to the share without a completion does not reach the
    // earlier one again.
    EXPECT_EQ(second.results.size(), 1u);
}

TEST_F(ShareWrappersTest, qqContentFollowsTypeTargetAndPictureForm) {
    struct Case {
        int type;
        bool zone;
        bool byPicture;
        const char* kind;
        bool previewData;
        bool imageData;
    };
    // A picture passed as data always travels as preview data, one passed by address only as
    // preview_url. Type 3 is an image only for a QQ chat; for the zone the same call is sent as
    // news.
    const Case cases[] = {
        {0, false, false, "audio", false, false}, {1, true, false, "video", false, false},
        {2, false, false, "news", false, false},  {0, true, true, "audio", true, false},
        {1, false, true, "video", true, false},   {2, true, true, "news", true, false},
        {3, false, true, "image", true, true},    {3, true, true, "news", true, false},
    };
    auto picture = noisePicture(20, 20);
    auto qq = TencentApiManager::defaultManager();
    for (const auto& c : cases) {
        Calls calls;
        // The method name selects the target, and the type of the picture argument selects the
        // overload.
        if (c.byPicture && c.zone)
            qq->shareToZoneInAPP(c.type, "题", "http://share/2", "述", picture, calls.completion());
        else if (c.byPicture)
            qq->shareToQQInAPP(c.type, "题", "http://share/2", "述", picture, calls.completion());
        else if (c.zone)
            qq->shareToZoneInAPP(c.type, "题", "http://share/2", "述", "http://pic/1.jpg",
                                 calls.completion());
        else
            qq->shareToQQInAPP(c.type, "题", "http://share/2", "述", "http://pic/1.jpg", calls.completion());
        ASSERT_TRUE(settle([&] { return calls.results.size() == 1; })) << c.type << c.zone << c.byPicture;
        const auto& sent = lastRequest(m_qq);
        EXPECT_EQ(sent.action, "share");
        EXPECT_EQ(sent.field("target"), c.zone ? "qzone" : "qq");
        EXPECT_EQ(sent.field("kind"), c.kind) << c.type;
        EXPECT_EQ(sent.field("url"), "http://share/2");
        EXPECT_EQ(sent.field("title"), "题");
        // Only news content has this field; for the other kinds it is expected to be empty.
        EXPECT_EQ(sent.field("content_target"), std::string(c.kind) == "news" ? "3" : "");
        EXPECT_EQ(sent.field("preview_url"), c.byPicture ? "" : "http://pic/1.jpg");
        EXPECT_EQ(sent.parts.count("preview"), c.previewData ? 1u : 0u);
        EXPECT_EQ(sent.parts.count("image"), c.imageData ? 1u : 0u);
        if (c.imageData) {
            // The image part is the picture's JPEG at full quality, with no reduction.
            EXPECT_EQ(sent.parts.at("image"), *UIImageJPEGRepresentation(picture, 1.0));
        }
    }
}

TEST_F(ShareWrappersTest, qqSharesThatSendNothingOrFailCallNothing) {
    auto qq = TencentApiManager::defaultManager();
    Calls byUrl, refused, later;
    // Type 3 needs picture data. With only an address there is nothing to send, and the completion
    // is not told either.
    qq->shareToQQInAPP(3, "t", "u", "d", "http://pic/1.jpg", byUrl.completion());
    drain();
    EXPECT_TRUE(m_qq.requests().empty()) << "an image by URL has no content";
    EXPECT_TRUE(byUrl.results.empty());
    // Unlike WeChat, where a cancelled share answers false, a cancelled QQ share leaves its
    // completion uncalled.
    m_qq.scriptNext({Decision::Cancel, -1, {}});
    qq->shareToZoneInAPP(2, "t", "u", "d", "http://pic/1.jpg", refused.completion());
    drain();
    EXPECT_TRUE(refused.results.empty()) << "only result 0 answers";
    // The new share takes the place of the refused one's completion, so its success must reach
    // only the later one.
    qq->shareToQQInAPP(2, "t", "u", "d", "http://pic/1.jpg", later.completion());
    ASSERT_TRUE(settle([&] { return later.results.size() == 1; }));
    drain();
    EXPECT_EQ(later.results, std::vector<bool>{true});
    EXPECT_TRUE(refused.results.empty());
}

TEST_F(ShareWrappersTest, qqLoginAnswersKeepTheirCompletionAndExpiryRoundTrips) {
    // The expiry is passed on as text, so writing and reading it have to agree on the time zone.
    // One zone ahead of UTC and one behind it would show a shift in either direction.
    for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
        setenv("TZ", zone, 1);
        // The C library picks up a changed TZ reliably only after tzset.
        tzset();
        std::vector<std::optional<std::string>> expiries;
        TencentApiManager::defaultManager()->loginByQQWithCompletion(
            [&](bool success, const auto& token, const auto& openId, const auto& expiry) {
                EXPECT_TRUE(success);
                EXPECT_TRUE(token && openId);
                expiries.push_back(expiry);
            });
        ASSERT_TRUE(settle([&] { return expiries.size() == 1; })) << zone;
        auto date = TencentApiManager::defaultManager()->tencentAuth().expirationDate();
        ASSERT_TRUE(date && expiries[0]);
        auto back = NSDateFormatter(TencentApiManager::kExpiryPattern).dateFromString(*expiries[0]);
        ASSERT_TRUE(back) << *expiries[0];
        // The tolerance of one second allows for a fraction that the text may not hold.
        EXPECT_NEAR(back->timeIntervalSince1970(), date->timeIntervalSince1970(), 1.0) << zone;
        // The completion stays: a later login answer reaches it again.
        TencentApiManager::defaultManager()->tencentDidLogin();
        EXPECT_EQ(expiries.size(), 2u);
        // The manager still keeps the completion, which refers to this round's expiries. It has to
        // be dropped before that vector goes out of scope.
        TencentApiManager::defaultManager()->resetForTesting();
    }
    // TZ belongs to the whole process, so it must not stay set for the tests that follow.
    unsetenv("TZ");
    tzset();
}

TEST_F(ShareWrappersTest, weiboAnswersReachTheCompletionsTheirTokenChooses) {
    struct Case {
        bool withToken;
        bool loginWaits;
        bool shareWaits;
        int statusCode;
        std::vector<std::string> expected;
    };
    // A response with a token belongs to the login alone: a waiting share hears nothing, even if
    // no login is waiting. Without a token the login hears NO whatever the status, and the share
    // hears YES for status 0 and NO for the negative ones. When both wait, the login is told
    // first.
    const Case cases[] = {
        {true, true, true, 0, {"login YES tok uid7 3600"}},
        {true, false, true, 0, {}},
        {false, true, true, 0, {"login NO", "share YES"}},
        {false, true, true, -1, {"login NO", "share NO"}},
        {false, false, true, -2, {"share NO"}},
        {false, true, false, 0, {"login NO"}},
    };
    auto weibo = SinaWeiboApiManager::defaultManager();
    for (const auto& c : cases) {
        std::vector<std::string> heard;
        // Drops completions left from the round before, which refer to a vector that no longer
        // exists.
        weibo->resetForTesting();
        if (c.loginWaits) {
            // The app stays silent so that the completion is still waiting when the test delivers
            // its own response below.
            m_weibo.scriptNext({Decision::NoAnswer, -1, {}});
            weibo->loginByWeiBoWithCompletion(
                [&](bool ok, const auto& token, const auto& uid, const auto& expiry) {
                    // The values are read only on success; a failed login need not supply them.
                    heard.push_back(ok ? "login YES " + *token + " " + *uid + " " + *expiry : "login NO");
                });
        }
        if (c.shareWaits) {
            m_weibo.scriptNext({Decision::NoAnswer, -1, {}});
            weibo->shareWeiBoInAPPWithText("text", std::nullopt,
                                           [&](bool ok) { heard.push_back(ok ? "share YES" : "share NO"); });
        }
        drain();
        platform::WBBaseResponse response;
        response.statusCode = c.statusCode;
        if (c.withToken)
            response.userInfo = {{"access_token", "tok"}, {"uid", "uid7"}, {"expires_in", "3600"}};
        weibo->didReceiveWeiboResponse(response);
        // The same response is delivered twice, yet each line is expected once: a completion is
        // released when it has been called.
        weibo->didReceiveWeiboResponse(response);
        EXPECT_EQ(heard, c.expected) << c.withToken << c.loginWaits << c.shareWaits << c.statusCode;
    }
}

TEST_F(ShareWrappersTest, weiboApiCallsFinishByTagAndStatus) {
    bool loggedIn = false;
    login().loginWeiBoWithCompletion([&](bool success, const auto&) { loggedIn = success; });
    ASSERT_TRUE(settle([&] { return loggedIn; }));
    // Kept as a copy, because the same token is revoked and used again further down.
    std::string token = *info().WeiBoToken;
    auto weibo = SinaWeiboApiManager::defaultManager();
    Calls first, second, refused;
    weibo->shareWeiBoInBackgroundWithText("第一条", token, first.completion());
    weibo->shareWeiBoInBackgroundWithText("第二条 #澜韵#", token, second.completion());
    ASSERT_TRUE(settle([&] { return !second.results.empty(); }));
    // The wait above ends with the second answer; this gives the first post time to arrive as
    // well, so that two can be counted.
    drain();
    EXPECT_TRUE(first.results.empty()) << "the second post drops the first completion";
    EXPECT_EQ(second.results, std::vector<bool>{true});
    auto posts = devservice::PlatformRoutes::weiboPosts(service());
    ASSERT_EQ(posts.size(), 2u);
    // Both posts travel at once and may arrive in either order.
    EXPECT_NE(std::find(posts.begin(), posts.end(), std::make_pair(std::string("第二条 #澜韵#"), token)),
              posts.end());

    // The service now refuses this token, so the next post must finish with false.
    devservice::PlatformRoutes::revokeToken(service(), token);
    weibo->shareWeiBoInBackgroundWithText("refused", token, refused.completion());
    ASSERT_TRUE(settle([&] { return !refused.results.empty(); }));
    EXPECT_EQ(refused.results, std::vector<bool>{false});

    std::vector<std::string> names;
    auto nameOf = [&](bool ok, const std::optional<std::string>& name) {
        names.push_back((ok ? "YES " : "NO ") + name.value_or("nil"));
    };
    // The scripted reply answers in place of the service, so the fetch succeeds despite the
    // revoked token. It holds no name, which gives success with nil.
    service().scriptNext("weibo_api", "/2/users/show.json", devservice::ScriptedReply(200, R"({"id":5})"));
    weibo->fetchNickNameWithTocken(token, "5612003481", nameOf);
    ASSERT_TRUE(settle([&] { return names.size() == 1; }));
    // A failed call of another tag leaves the waiting completions alone.
    auto other = platform::WBHttpRequest::requestWithAccessToken("", "https://invalid.invalid/", "GET", {},
                                                                 {}, "9999");
    // No reply is scripted this time, so the service sees the revoked token and refuses it.
    weibo->fetchNickNameWithTocken(token, "5612003481", nameOf);
    weibo->didFailWithError(*other, NSError::make("x", 1));
    ASSERT_TRUE(settle([&] { return names.size() == 2; }));
    EXPECT_EQ(names, (std::vector<std::string>{"YES nil", "NO nil"})) << "the revoked token is refused";
}

TEST_F(ShareWrappersTest, withoutTheWeiboAppLoginFailsAndAPostOpensTheInstallPage) {
    m_weibo.uninstall();
    std::vector<std::string> opened;
    // The process id keeps test runs going on at the same time out of each other's directory.
    std::string logPath = std::filesystem::temp_directory_path() / ("opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(logPath);
    std::string script = logPath + "/opener";
    {
        // The inner scope closes the file before it is used. The script must be complete by then,
        // and Linux refuses to execute a file that is still open for writing.
        std::ofstream out(script);
        out << "#!/bin/sh\necho \"$1\" >> " << logPath << "/opened\n";
    }
    // A newly written file is not executable; this gives its owner the right to run it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    UIApplication::sharedApplication().setURLOpener(script);
    int loginCalls = 0;
    // Starts as true, so that false can only have come from the callback.
    bool loginResult = true;
    SinaWeiboApiManager::defaultManager()->loginByWeiBoWithCompletion(
        [&](bool ok, const auto&, const auto&, const auto&) {
            ++loginCalls;
            loginResult = ok;
        });
    ASSERT_TRUE(settle([&] { return loginCalls == 1; }));
    EXPECT_FALSE(loginResult);
    Calls post;
    SinaWeiboApiManager::defaultManager()->shareWeiBoInAPPWithText("t", std::nullopt, post.completion());
    // The shell makes the file before it writes the line: wait for the whole line.
    std::string line;
    ASSERT_TRUE(settle([&] {
        std::ifstream log(logPath + "/opened");
        // getline also succeeds on a last line without its newline, but then it sets eof.
        // Requiring no eof therefore means the newline has been read and the address is complete.
        return std::getline(log, line) && !log.eof();
    }));
    EXPECT_EQ(line, platform::WeiboSDK::kInstallPageUrl);
    // Opening the install page is not an answer to the share, so the completion stays uncalled.
    EXPECT_TRUE(post.results.empty());
    std::filesystem::remove_all(logPath);
}

} // namespace
