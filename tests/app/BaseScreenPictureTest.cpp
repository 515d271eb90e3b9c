#include "ShellFixture.h"

#include "app/Base/BaseViewController.h"
#include "base/category/UIImage+Extended.h"
#include "platform/net/WebImageStandIn.h"

#include <filesystem>

namespace {

// A screen with the photo button, as the tab screens have it.
class PhotoScreen : public BaseViewController {
public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        addLeftMenuButton();
    }
};

// The base screen's pictures from the stand-in's picture host: the user's
// photo on the photo button and the web-image cache a memory warning empties.
class BaseScreenPictureTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        web.setUp();
    }
    void TearDown() override {
        // Done before the base teardown, so pictures fetched by one test are not found by the
        // next, which counts requests.
        WebImageStandIn::forgetEverything();
        ShellFixture::TearDown();
    }
    // Waits until the button shows a picture other than placeholder.
    bool waitForPicture(const UIButton& button, const std::shared_ptr<UIImage>& placeholder) {
        return platform::RunLoop::main().runUntil(
            [&] {
                // Polling moves the clock as well, so work scheduled on it comes due during the
                // wait.
                clock->advance(0.05);
                auto shown = button.imageForState(UIControlStateNormal);
                return shown && shown != placeholder;
            },
            30);
    }

    WebImageStandIn web;
};

TEST_F(BaseScreenPictureTest, photoButtonShowsTheUsersPictureOverThePlaceholder) {
    logIn();
    LoginManager::defaultManager().setPicUrl(web.url("/head/10001s.jpg"));
    auto screen = std::make_shared<PhotoScreen>();
    window->setRootViewController(screen);
    auto button = screen->leftMenuNavBtn();
    ASSERT_TRUE(button);
    auto placeholder = imageFromCacheWithName("defaultImage");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(button->imageForState(UIControlStateNormal), placeholder) << "the placeholder until it arrives";
    ASSERT_TRUE(waitForPicture(*button, placeholder));
    // The address comes back without the "s" before its extension: 10001s.jpg was stored,
    // 10001.jpg is returned and requested.
    std::string first = LoginManager::defaultManager().getPicUrl();
    EXPECT_EQ(first, web.url("/head/10001.jpg")) << "the large picture of the stored address";
    // Compares shared pointers, so the button must hold the very image object the cache keeps.
    EXPECT_EQ(button->imageForState(UIControlStateNormal),
              WebImageStandIn::cache().imageFromMemoryCache(first));
    EXPECT_EQ(web.requestsFor("/head/10001.jpg"), 1u);

    // A new head picture reaches the button through its notification.
    LoginManager::defaultManager().setPicUrl(web.url("/head/20002s.jpg"));
    // The placeholder is back as soon as the address changes; otherwise the wait below would end
    // at once on the first picture.
    EXPECT_EQ(button->imageForState(UIControlStateNormal), placeholder);
    ASSERT_TRUE(waitForPicture(*button, placeholder));
    EXPECT_EQ(button->imageForState(UIControlStateNormal),
              WebImageStandIn::cache().imageFromMemoryCache(web.url("/head/20002.jpg")));
}

TEST_F(BaseScreenPictureTest, aMemoryWarningEmptiesTheWebImageCacheInMemoryAndOnDisk) {
    logIn();
    LoginManager::defaultManager().setPicUrl(web.url("/head/10001s.jpg"));
    auto screen = std::make_shared<PhotoScreen>();
    window->setRootViewController(screen);
    ASSERT_TRUE(waitForPicture(*screen->leftMenuNavBtn(), imageFromCacheWithName("defaultImage")));
    std::string url = LoginManager::defaultManager().getPicUrl();
    // The disk copy and a filled folder are required first, or the checks after the warning could
    // pass with nothing ever cached.
    ASSERT_TRUE(WebImageStandIn::cache().diskImageExists(url));
    namespace fs = std::filesystem;
    fs::path folder = WebImageStandIn::cache().diskCachePath();
    ASSERT_FALSE(fs::is_empty(folder));

    UIApplication::sharedApplication().didReceiveMemoryWarning();
    EXPECT_FALSE(WebImageStandIn::cache().imageFromMemoryCache(url));
    EXPECT_FALSE(WebImageStandIn::cache().diskImageExists(url));
    // Removing the folder and merely emptying it both count.
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << folder;
}

} // namespace
