#include "platform/net/WebImageStandIn.h"
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLWebImageView.h"

#include "base/category/UIImage+Extended.h"
#include "platform/ui/CALayer.h"

#include <optional>

using platform::WebImageCacheType;
using platform::WebImageCompletion;
using platform::WebImageOptions;
using platform::WebImageProgress;

namespace {

// Records what reaches the full form, then loads as usual.
class RecordingWebImageView : public VLWebImageView {
public:
    // The two callbacks are reduced to present or absent, which is all the cases compare.
    struct Call {
        std::shared_ptr<UIImage> placeholder;
        WebImageOptions options = 0;
        bool progress = false;
        bool completed = false;
    };

    using VLWebImageView::sd_setImageWithURL;
    // Overriding one overload hides the base class's others of the same name, so the using
    // declaration has to stay for the shorter forms to be callable here.
    void sd_setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                            WebImageOptions options, WebImageProgress progress,
                            WebImageCompletion completed) override {
        // Recorded before the base runs, because a cached picture can be answered inside that
        // call.
        calls.push_back({placeholder, options, progress != nullptr, completed != nullptr});
        // The qualified name calls the base version directly; an unqualified call would come back
        // to this override without end.
        VLWebImageView::sd_setImageWithURL(url, placeholder, options, progress, completed);
    }

    // In order of arrival. The test clears it before each form, so its size is the number of
    // passes that form made.
    std::vector<Call> calls;
};

class VLWebImageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_web.setUp();
        // The origin is not zero, so a test can tell the inner view's frame, which starts at 0,0
        // in this view's coordinates, from a copy of the outer frame.
        view = std::make_shared<VLWebImageView>(CGRectMake(10, 10, 100, 100));
        window->addSubview(view);
    }
    void TearDown() override {
        // The manager is shared by the whole process and outlives the fixture, so its state is
        // reset here and not left to the next test.
        platform::WebImageManager::sharedManager().resetForTesting();
        UiTest::TearDown();
    }

    // Returns as soon as done holds, or false after 30 seconds; callers assert on the result.
    bool runUntil(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 30); }

    // Reads the presentation layer because it carries the value on screen in the middle of an
    // animation, which the model layer does not.
    double innerAlpha() { return view->imageView()->layer()->presentationLayer()->opacity(); }

    WebImageStandIn m_web;
    std::shared_ptr<VLWebImageView> view;
    std::shared_ptr<UIImage> placeholder = ImageFromColor(UIColor::blueColor(), CGRectMake(0, 0, 10, 10));
};

TEST_F(VLWebImageViewTest, isFramedAndFitsOnlyTheFetchedPicture) {
    EXPECT_EQ(view->layer()->borderWidth(), 1);
    EXPECT_EQ(view->layer()->borderColor(), UIColor::whiteColor());
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(view->enableFadeIn());
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], view->imageView());
    EXPECT_EQ(view->imageView()->frame(), CGRectMake(0, 0, 100, 100));
    EXPECT_TRUE(view->imageView()->isUserInteractionEnabled());

    // The setter passes the mode to the inner view only, so reading it back from the outer view
    // gives a different value than was set.
    view->setContentMode(UIViewContentMode::ScaleAspectFill);
    EXPECT_EQ(view->imageView()->contentMode(), UIViewContentMode::ScaleAspectFill);
    EXPECT_EQ(view->contentMode(), UIViewContentMode::ScaleToFill) << "the placeholder keeps its mode";

    view->setFrame(CGRectMake(0, 0, 60, 40));
    EXPECT_EQ(view->imageView()->frame(), CGRectMake(0, 0, 60, 40)) << "the inner view follows the size";
}

TEST_F(VLWebImageViewTest, aCachedPictureShowsAtOnceOverThePlaceholder) {
    const std::string address = m_web.url("/cover/1.jpg");
    bool loaded = false;
    // Loads the address without the view first, so the view's own request below finds the picture
    // in memory.
    platform::WebImageManager::sharedManager().downloadImageWithURL(
        address, 0, nullptr, [&](const auto&, const auto&, auto, const auto&) { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }));

    // Empty until the completion runs. No loop runs between the call and the check, so a later
    // answer would leave it empty and fail.
    std::optional<WebImageCacheType> type;
    sd_setImageWithURL(view, address, placeholder,
                       [&](const auto& image, const auto&, WebImageCacheType t, const auto&) {
                           EXPECT_TRUE(image);
                           type = t;
                       });
    ASSERT_EQ(type, WebImageCacheType::Memory) << "answered before the call returned";
    ASSERT_TRUE(view->imageView()->image());
    EXPECT_EQ(innerAlpha(), 1);
    // Time moves on to show that no later step drops the placeholder, as the end of a fade does
    // for a fetched picture.
    advance(1);
    EXPECT_EQ(view->image(), placeholder) << "the placeholder stays behind a cached picture";
    EXPECT_EQ(innerAlpha(), 1);
}

TEST_F(VLWebImageViewTest, aFetchedPictureFadesInAndThenDropsThePlaceholder) {
    bool arrived = false;
    sd_setImageWithURL(
        view, m_web.url("/cover/2.jpg"), placeholder,
        [&](const auto& image, const auto&, auto, const auto&) { arrived = image != nullptr; });
    // The loop has not run yet, so no answer can have been handled and only the placeholder may
    // show.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(view->imageView()->image());
    ASSERT_TRUE(runUntil([&] { return arrived; }));
    // The completion comes as the fade begins, so the opacity is still about 0.
    EXPECT_NEAR(innerAlpha(), 0, 0.01);
    advance(VLWebImageView::kFadeInSeconds / 2);
    EXPECT_NEAR(innerAlpha(), 0.5, 0.02);
    EXPECT_EQ(view->image(), placeholder);
    // The two halves plus 0.01 go just past the end of the fade, which is when the placeholder is
    // released.
    advance(VLWebImageView::kFadeInSeconds / 2 + 0.01);
    EXPECT_EQ(innerAlpha(), 1);
    EXPECT_EQ(view->image(), nullptr) << "the placeholder goes once the picture is in";
    EXPECT_TRUE(view->imageView()->image());
}

TEST_F(VLWebImageViewTest, aFailingShortFormKeepsTheDefaultPictureAndAsksAgainNextTime) {
    const std::string address = m_web.url("/missing/head.txt");
    // The attempt number is also the expected request count: 1 after the first pass, 2 after the
    // second. If the failed address were refused the second time, the count would stay at 1.
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        NSErrorPtr error;
        bool done = false;
        view->sd_setImageWithURL(address, [&](const auto& image, const NSErrorPtr& e, auto, const auto&) {
            EXPECT_FALSE(image);
            error = e;
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }));
        // An assertion that stops the test, because the next line reads through the pointer.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, 404);
        EXPECT_EQ(view->image(), imageFromCacheWithName("defaultImage"));
        EXPECT_FALSE(view->imageView()->image());
        EXPECT_EQ(m_web.requestsFor("/missing/head.txt"), attempt)
            << "the short form retries failed addresses";
    }
}

TEST_F(VLWebImageViewTest, everyLoadFormEndsInTheViewsFullForm) {
    auto recording = std::make_shared<RecordingWebImageView>();
    // Held as the base type, so a form reaches the recording only through virtual dispatch.
    std::shared_ptr<UIImageView> asImageView = recording;
    const std::string address = m_web.url("/cover/3.png");
    WebImageCompletion done = [](const auto&, const auto&, auto, const auto&) {};
    auto defaultImage = imageFromCacheWithName("defaultImage");
    // A missing default picture would make the expected placeholder null, and a form that passed
    // none would then match it.
    ASSERT_TRUE(defaultImage);
    struct Case {
        const char* form;
        std::function<void()> load;
        RecordingWebImageView::Call expected;
    };
    // Expected values are placeholder, options, progress given, completion given. Without a
    // placeholder the form supplies the default picture and options 1; with a placeholder but no
    // options it passes 0. Given options arrive unchanged, so 2u is recorded as 2.
    const Case cases[] = {
        {"address", [&] { sd_setImageWithURL(asImageView, address); }, {defaultImage, 1, false, false}},
        {"completion",
         [&] { sd_setImageWithURL(asImageView, address, done); },
         {defaultImage, 1, false, true}},
        {"placeholder",
         [&] { sd_setImageWithURL(asImageView, address, placeholder); },
         {placeholder, 0, false, false}},
        {"placeholder, options",
         [&] { sd_setImageWithURL(asImageView, address, placeholder, 2u); },
         {placeholder, 2, false, false}},
        {"placeholder, completion",
         [&] { sd_setImageWithURL(asImageView, address, placeholder, done); },
         {placeholder, 0, false, true}},
        {"placeholder, options, completion",
         [&] { sd_setImageWithURL(asImageView, address, placeholder, 2u, done); },
         {placeholder, 2, false, true}},
        {"full",
         [&] {
             sd_setImageWithURL(
                 asImageView, address, placeholder, 3u, [](float) {}, done);
         },
         {placeholder, 3, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        recording->calls.clear();
        c.load();
        // Zero calls would mean the form went round the override, two that it loaded twice.
        ASSERT_EQ(recording->calls.size(), 1u);
        const auto& call = recording->calls[0];
        EXPECT_EQ(call.placeholder, c.expected.placeholder);
        EXPECT_EQ(call.options, c.expected.options);
        EXPECT_EQ(call.progress, c.expected.progress);
        EXPECT_EQ(call.completed, c.expected.completed);
        // The placeholder is set during the call itself, so no loop has to run before this check.
        EXPECT_EQ(recording->image(), c.expected.placeholder);
    }
}

} // namespace
