// The introduction of a first start: its pictures per screen, the star layers
// between them, its button and its tune on the virtual sound device.
#include "AppStartFixture.h"

#include "platform/audio/AVAudioPlayer.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"

#include <cstdlib>
#include <filesystem>

namespace {

class IntroductionPageTest : public AppStartFixture {
protected:
    std::shared_ptr<UIWindow> showPage() {
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        VLIntroductionPage::resetForTesting();
        VLIntroductionPage::defaultPage().showInView(window);
        return window;
    }
    // The output level, in dB, of the last `seconds` the device played.
    double recentLevel(double seconds) {
        auto out = audio_test::readWav(folder.path() + "/out.wav");
        size_t frames = out.size() / 2;
        size_t recent = static_cast<size_t>(seconds * 44100);
        return audio_test::levelDb(out, 2, frames > recent ? frames - recent : 0);
    }

    // Nothing plays any more: the engine let the device stop, or what it
    // renders is silence.
    bool silentNow() {
        if (!device->step(22050, 5))
            return true;
        return recentLevel(0.5) < -90;
    }

    std::shared_ptr<UIWindow> window;
    platform::TouchDriver touch;
};

TEST_F(IntroductionPageTest, picturesAndButtonFollowTheScreen) {
    platform::DeviceProfile pad{{768, 1024}, 2, platform::DeviceIdiom::Pad};
    struct Case {
        platform::DeviceProfile screen;
        const char* background;
        const char* foreground;
        std::optional<CGPoint> centre; // none: left at the top-left corner
    };
    const Case cases[] = {
        {{{320, 480}, 2}, "introPageBG4", "introPageBgPic4", CGPointMake(160, 411)},
        {{{320, 568}, 2}, "introPageBG", "introPageBgPic", CGPointMake(160, 476)},
        {{{375, 667}, 2}, "introPageBG", "introPageBgPic", CGPointMake(187.5, 576)},
        {{{414, 736}, 3}, "introPageBG", "introPageBgPic", CGPointMake(207, 626)},
        {{{360, 640}, 2}, "introPageBG", "introPageBgPic", std::nullopt},
        {pad, "introPageBG4", "introPageBgPic4", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.toString());
        UIScreen::mainScreen().setProfile(c.screen);
        VLIntroductionPage::resetForTesting();
        auto& page = VLIntroductionPage::defaultPage();
        EXPECT_EQ(page.bgImageView()->frame(), UIScreen::mainScreen().bounds());
        EXPECT_EQ(page.bgImageView()->image(), UIImage::imageNamed(c.background));
        EXPECT_EQ(page.foregroundImageView()->image(), UIImage::imageNamed(c.foreground));
        auto button = page.enterBtn();
        CGSize size = UIImage::imageNamed("introduction_skip_btn")->size();
        EXPECT_EQ(button->frame().size, size);
        if (c.centre)
            EXPECT_EQ(button->center(), *c.centre);
        else
            EXPECT_EQ(button->frame().origin, CGPointMake(0, 0));
        EXPECT_EQ(button->currentTitle(), "Skip");
    }
}

TEST_F(IntroductionPageTest, starsDrawBetweenTheTwoPictures) {
    showPage();
    auto& page = VLIntroductionPage::defaultPage();
    const auto& layers = page.bgImageView()->layer()->sublayers();
    auto index = [&](const CALayer* layer) {
        return std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.get() == layer; }) -
               layers.begin();
    };
    EXPECT_EQ(page.blinkEmitterLayer()->emitterLayerType(), 1u);
    EXPECT_EQ(page.starEmitterLayer()->emitterLayerType(), 2u);
    EXPECT_LT(index(page.blinkEmitterLayer().get()), index(page.starEmitterLayer().get()));
    EXPECT_LT(index(page.starEmitterLayer().get()), index(page.foregroundImageView()->layer()));
    EXPECT_LT(index(page.foregroundImageView()->layer()), static_cast<long>(layers.size()));
}

TEST_F(IntroductionPageTest, buttonFadesInAfterASecondAndTheTuneLoops) {
    showPage();
    auto button = VLIntroductionPage::defaultPage().enterBtn();
    clock->advance(1.25);
    EXPECT_EQ(button->layer()->presentationState().opacity, 0);
    clock->advance(0.3);
    EXPECT_GT(button->layer()->presentationState().opacity, 0);
    clock->advance(0.3);
    EXPECT_EQ(button->alpha(), 1);
    auto player = VLIntroductionPage::defaultPage().audioPlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->numberOfLoops(), -1);
    // The four-second phrase is still heard after it came round again.
    ASSERT_TRUE(device->step(44100 * 5));
    EXPECT_GT(recentLevel(0.5), -40);

    // A tap on the button fades the page out and stops the tune.
    platform::Compositor::shared().renderFrameNow();
    touch.tap(*button);
    clock->advance(0.4);
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(VLIntroductionPage::defaultPage().bgImageView()->isHidden());
    EXPECT_FALSE(VLIntroductionPage::defaultPage().audioPlayer());
    EXPECT_TRUE(silentNow());
}

TEST_F(IntroductionPageTest, tapBeforeTheButtonSkipsAndSilencesTheTune) {
    showPage();
    clock->advance(0.5);
    // The tune starts as the fade-in ends, on the main loop: before the
    // device plays, or its thread would play silence meanwhile.
    platform::RunLoop::main().runPending();
    auto player = VLIntroductionPage::defaultPage().audioPlayer();
    ASSERT_TRUE(player && player->isPlaying());
    // The tune is heard once its decoder has the first packets.
    ASSERT_TRUE(device->step(44100));
    EXPECT_GT(recentLevel(0.5), -40);
    platform::Compositor::shared().renderFrameNow();
    touch.tap(CGPointMake(40, 100));
    clock->advance(0.2);
    EXPECT_FALSE(VLIntroductionPage::defaultPage().bgImageView()->isHidden());
    clock->advance(0.2);
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(VLIntroductionPage::defaultPage().bgImageView()->isHidden());
    EXPECT_TRUE(silentNow());
}

TEST_F(IntroductionPageTest, missingTuneAndPicturesLeaveASilentEmptyPage) {
    testing_support::TempHome emptyBundle;
    setenv("LYRANO_BUNDLE", emptyBundle.path().c_str(), 1);
    showPage();
    clock->advance(2);
    unsetenv("LYRANO_BUNDLE");
    auto& page = VLIntroductionPage::defaultPage();
    EXPECT_FALSE(page.audioPlayer());
    EXPECT_FALSE(page.bgImageView()->image());
    EXPECT_TRUE(silentNow());
    // Still skippable.
    page.skipIntroduction();
    clock->advance(0.4);
    EXPECT_TRUE(page.bgImageView()->isHidden());
}

} // namespace
