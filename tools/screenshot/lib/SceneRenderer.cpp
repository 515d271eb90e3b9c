/*
 * Turns a named scene into an image by driving shared objects: the main screen, the main run
 * loop's clock and the compositor. The helpers act on the same objects, so a scene's build
 * function can call them while render() is under way.
 */
#include "SceneRenderer.h"

#include "ScreenshotScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIWindow.h"

void SceneRenderer::runFor(double seconds) {
    // With a clock that is not virtual the cast gives null and no time passes.
    if (auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::RunLoop::main().clock()))
        clock->advance(seconds);
}

void SceneRenderer::showWindow(UIWindow& window) {
    window.makeKeyAndVisible();
    platform::Compositor::shared().renderFrameNow();
}

void SceneRenderer::drawAndRunFor(double seconds) {
    platform::Compositor::shared().renderFrameNow();
    runFor(seconds);
}

std::shared_ptr<UIImage> SceneRenderer::render(const std::string& name,
                                               const platform::DeviceProfile& profile, double at,
                                               std::string* error) {
    const ScreenshotScenes::Scene* scene = ScreenshotScenes::find(name);
    if (!scene) {
        if (error)
            *error = "no scene named '" + name + "' (see --list)";
        return nullptr;
    }
    UIScreen::mainScreen().setProfile(profile);
    auto clock = platform::RunLoop::main().useVirtualClock();
    auto& compositor = platform::Compositor::shared();
    compositor.reset();
    auto host = std::make_shared<platform::OffscreenWindowHost>();
    compositor.setHost(host);
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    scene->build(*window);
    window->makeKeyAndVisible();
    // Drawn before the clock moves, so that animations begun in build() start now and have run for
    // `at` seconds by the second frame.
    compositor.renderFrameNow();
    if (at > 0)
        clock->advance(at);
    compositor.renderFrameNow();
    auto frame = host->frame();
    // The keyboard presenter is shared too, so a focused field must not leave its panel to the
    // next render.
    window->endEditing(true);
    platform::KeyboardPresenter::shared().reset();
    window.reset();
    compositor.reset();
    return frame;
}
