// The launch cover against the stand-in: the picture it shows, its three and
// a half seconds, and the day pictures it fetches and keeps for later starts.
#include "AppStartFixture.h"

#include "devservice/server/PictureRoutes.h"
#include "devservice/server/ReplyScript.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class LaunchCoverTest : public AppStartFixture {
protected:
    void TearDown() override {
        // The next-day test installs a source that refers to a local of its body, which is gone by
        // now, so it is cleared before the base teardown can ask for the date.
        NSDate::setNowSourceForTesting(nullptr);
        AppStartFixture::TearDown();
    }
    std::shared_ptr<UIWindow> showWindow() {
        auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        // Held until the fixture goes, since callers may pass the returned window straight on as a
        // temporary.
        windows.push_back(window);
        return window;
    }
    std::shared_ptr<VLLaunchImageView> makeCover() {
        CGSize size = UIScreen::mainScreen().bounds().size;
        return std::make_shared<VLLaunchImageView>(CGRectMake(0, 0, size.width, size.height));
    }
    // The colour at a point of the screen, as 0xRRGGBB.
    uint32_t colourAt(double x, double y) {
        // Renders at once, so the pixel shows the state at the clock's present time. The frame
        // counts in pixels, not points: at scale 2 the point (187, 30) is read at (374, 60).
        platform::Compositor::shared().renderFrameNow();
        auto frame = host->frame();
        RGBA8 p = frame->pixelAt(static_cast<int>(x * frame->scale()), static_cast<int>(y * frame->scale()));
        return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
    }
    // The fractions must stay below 1, as 1 would index just past the last column or row.
    static uint32_t colourOf(const std::shared_ptr<UIImage>& image, double fx, double fy) {
        RGBA8 p = image->pixelAt(static_cast<int>(image->pixelWidth() * fx),
                                 static_cast<int>(image->pixelHeight() * fy));
        return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
    }
    bool kept(const std::string& key) {
        return platform::WebImageCache::sharedImageCache().diskImageExists(key);
    }

    std::vector<std::shared_ptr<UIWindow>> windows;
};

TEST_F(LaunchCoverTest, bundledPictureShowsForThreeSecondsThenFadesAndGrowsAway) {
    auto window = showWindow();
    auto cover = makeCover();
    cover->fetchNewLaunchImage();
    cover->showInView(window);
    // The request travels in real time while the clock stands: the cover's
    // seconds below count from its showing, however long the request took.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return !requests("api", "GetLoadImg").empty(); }, 30));
    EXPECT_NE(requests("api", "GetLoadImg?type=4").size(), 0u);
    clock->advance(1.0);
    // With an empty cache the 4.7-inch resource picture shows.
    auto bundled = UIImage::imageNamed("launchImage_47");
    ASSERT_TRUE(bundled);
    // Compares pointers, not pixels, so it relies on imageNamed handing out the same object for
    // the same name.
    EXPECT_EQ(cover->dayImageView()->image(), bundled);
    // Both sides look at the same spot: 187 of 375 points is about the middle, and 30 points of a
    // height of 667 is the fraction 30/667.
    EXPECT_EQ(colourAt(187, 30), colourOf(bundled, 0.5, 30.0 / 667));
    // The clock now stands at 3.25 s, halfway through the half second after 3 s: half the opacity
    // is left, and a scale of 1.25 fits a growth from 1 to 1.5.
    clock->advance(2.25);
    // Midway through the fade.
    EXPECT_NEAR(cover->layer()->presentationState().opacity, 0.5, 0.1);
    EXPECT_NEAR(cover->layer()->presentationState().transform.a, 1.25, 0.05);
    EXPECT_TRUE(cover->superview());
    // At 3.55 s the fade is over; runPending then lets work queued on the main loop finish before
    // the cover's superview is checked.
    clock->advance(0.3);
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(cover->superview());
}

TEST_F(LaunchCoverTest, keepsTheFirstPictureOfEachListForTodayAndTomorrow) {
    auto cover = makeCover();
    cover->fetchNewLaunchImage();
    ASSERT_TRUE(waitFor([&] {
        return kept(VLLaunchImageView::getToDayString()) && kept(VLLaunchImageView::getTomorrowString());
    }));
    // Leaves time for a surplus request to arrive, without which the counts of one and zero below
    // would prove little.
    settle(0.5);
    EXPECT_EQ(requests("image", devservice::PictureRoutes::launchDayPath(4, "now")).size(), 1u);
    EXPECT_EQ(requests("image", devservice::PictureRoutes::launchDayPath(4, "tom")).size(), 1u);
    // "nowlist" names two pictures; only the first is fetched.
    EXPECT_EQ(requests("image", devservice::PictureRoutes::launchDayPath(4, "now2")).size(), 0u);
}

TEST_F(LaunchCoverTest, escapedAddressIsFetchedWithSlashesAndBlanks) {
    std::string image = standIn.baseUrl("image");
    std::string escaped;
    // Only slashes are escaped, and the plus is left for the cover to decode: "/my+day.png"
    // becomes "%2Fmy+day.png".
    for (char c : image + "/launch/day/my+day.png")
        escaped += c == '/' ? std::string("%2F") : std::string(1, c);
    // Must be scripted before the fetch. The reply has no "tomlist", so today's picture is the
    // only one it names.
    standIn.service().scriptNext(
        "api", "/nvl/mobile/GetLoadImg",
        devservice::ScriptedReply(200, R"({"status":0,"nowlist":[{"pic":")" + escaped + R"("}]})"));
    auto cover = makeCover();
    cover->fetchNewLaunchImage();
    ASSERT_TRUE(waitFor([&] { return !requests("image", "/launch/day/my").empty(); }));
    // The "+" became a blank, which travels as %20; the escaped slashes as slashes.
    auto fetched = requests("image", "/launch/day/my");
    EXPECT_EQ(fetched.front().path, "/launch/day/my%20day.png");
}

TEST_F(LaunchCoverTest, tomorrowsPictureShowsOnTheNextDayAndYesterdaysIsDropped) {
    // Fixes the zone the day strings are formed in: 1.77e9 is then 10:40 in the morning, and with
    // no clock change there, 86400 seconds more is the same time on the next day.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    double day = 1.77e9;
    // Captures by reference, so raising the variable later moves the date for all code that asks.
    NSDate::setNowSourceForTesting([&] { return day; });
    std::string firstDay = VLLaunchImageView::getToDayString();
    auto cover = makeCover();
    cover->fetchNewLaunchImage();
    ASSERT_TRUE(waitFor([&] { return kept(VLLaunchImageView::getTomorrowString()) && kept(firstDay); }));

    // The next day: the picture kept as tomorrow's shows, and the first day's key is gone.
    day += 86400;
    // Making the cover is enough to drop the old key, as the check comes before it is shown. It
    // never fetches, so the picture seen below comes from what the first cover kept.
    auto next = makeCover();
    EXPECT_FALSE(kept(firstDay));
    next->showInView(showWindow());
    clock->advance(1.0);
    uint32_t tomorrow =
        devservice::PictureRoutes::launchDayColour(devservice::PictureRoutes::launchDayPath(4, "tom"));
    EXPECT_EQ(colourAt(187, 300), tomorrow);
    unsetenv("TZ");
    tzset();
}

TEST_F(LaunchCoverTest, screenClassesPickTheirPicturesAndTypes) {
    struct Case {
        platform::DeviceProfile screen;
        const char* systemImage;
        const char* bundled; // none for the pad
        int64_t type;
    };
    platform::DeviceProfile pad{{768, 1024}, 2, platform::DeviceIdiom::Pad};
    const Case cases[] = {
        {{{320, 480}, 2}, "LaunchImage-700@2x.png", "launchImage_35", 2},
        {{{320, 568}, 2}, "LaunchImage-700-568h@2x.png", "launchImage_40", 3},
        {{{375, 667}, 2}, "LaunchImage-800-667h@2x.png", "launchImage_47", 4},
        {{{414, 736}, 3}, "LaunchImage-800-Portrait-736h@3x.png", "launchImage_55", 5},
        {pad, "LaunchImage-700@2x.png", nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.toString());
        UIScreen::mainScreen().setProfile(c.screen);
        EXPECT_EQ(VLLaunchImageView::launchImageType(), c.type);
        auto cover = makeCover();
        // Checked first because two null images would also compare equal in the next line.
        ASSERT_TRUE(cover->image());
        EXPECT_EQ(cover->image(), UIImage::imageNamed(c.systemImage));
        auto bundled = VLLaunchImageView::getDefaultLauchImage();
        EXPECT_EQ(bundled, c.bundled ? UIImage::imageNamed(c.bundled) : nullptr);
        // Two of the cases share type 2, so a request left from an earlier pass could satisfy the
        // wait below.
        standIn.service().requests().clear();
        cover->fetchNewLaunchImage();
        EXPECT_TRUE(
            waitFor([&] { return !requests("api", "GetLoadImg?type=" + std::to_string(c.type)).empty(); }));
    }
}

TEST_F(LaunchCoverTest, missingPicturesLeaveThePlatformPictureAndLogIt) {
    testing_support::TempHome emptyBundle;
    setenv("LYRANO_BUNDLE", emptyBundle.path().c_str(), 1);
    // Must be on before the cover is made, or the failed lookup would leave no line in the file.
    VLLog::setShouldWriteLog(true);
    auto cover = makeCover();
    cover->showInView(showWindow());
    clock->advance(1.0);
    unsetenv("LYRANO_BUNDLE");
    EXPECT_FALSE(cover->image());
    EXPECT_FALSE(cover->dayImageView()->image());
    std::ifstream log(VLLog::getLogFilePath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("获得系统LaunchImage失败"), std::string::npos);
}

TEST_F(LaunchCoverTest, repliesOfWrongKindsKeepNothing) {
    // In order: lists that are no arrays, entries or addresses of the wrong type, an empty
    // address, an escape that decodes to a cut-off UTF-8 character, a top level that is no object,
    // and text that is no JSON.
    const char* const replies[] = {
        R"({"status":0,"tomlist":"x","nowlist":{"pic":"http://a/b.png"}})",
        R"({"status":0,"tomlist":[5],"nowlist":[{"pic":12}]})",
        R"({"status":0,"tomlist":[],"nowlist":[{"pic":""}]})",
        R"({"status":0,"nowlist":[{"pic":"%E0%A4"}]})",
        R"([1,2,3])",
        "not json at all",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        standIn.service().requests().clear();
        standIn.service().scriptNext("api", "/nvl/mobile/GetLoadImg", devservice::ScriptedReply(200, reply));
        auto cover = makeCover();
        cover->fetchNewLaunchImage();
        ASSERT_TRUE(waitFor([&] { return !requests("api", "GetLoadImg").empty(); }));
        // A fetch that must not happen cannot be waited for, so the cover gets a second after its
        // request in which a wrong one would show.
        settle(1);
        EXPECT_TRUE(requests("image").empty());
        EXPECT_FALSE(kept(VLLaunchImageView::getToDayString()));
        EXPECT_FALSE(kept(VLLaunchImageView::getTomorrowString()));
    }
}

} // namespace
