/*
 * Builds the scenes of the app's start: the launch cover, the introduction at two moments and the
 * guide overlays. The cover and the introduction are shown in the window and then moved on by
 * pass(), which advances the run loop's virtual clock, so the moment in the picture is fixed and
 * not a matter of real time. The guides are plain overlays that showGuide() makes to the window's
 * size over a grey background.
 */
#include "LaunchScenes.h"

#include "app/Introduction/VLGuideView.h"
#include "app/Introduction/VLIntroductionPage.h"
#include "app/Launch/VLLaunchImageView.h"
#include "base/VLConfig.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

#include <functional>

namespace {

// Lets seconds of the scene's virtual time pass.
void pass(double seconds) {
    // Works only while the main run loop is on a virtual clock. With another clock the cast gives
    // null and no time passes, so a cover or introduction would stay at its first moment.
    if (auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::RunLoop::main().clock()))
        clock->advance(seconds);
}

// The tab screen's place, as the cover and the introduction stand over it.
void paintBehind(UIWindow& window) {
    window.setBackgroundColor(UIColor::whiteColor());
    window.makeKeyAndVisible();
}

// The window comes by reference but showInView() is given a shared pointer. shared_from_this()
// gives the base type, hence the cast, and it needs a window that a shared_ptr already owns.
std::shared_ptr<UIWindow> sharedWindow(UIWindow& window) {
    return std::static_pointer_cast<UIWindow>(window.shared_from_this());
}

void buildLaunchCover(UIWindow& window) {
    paintBehind(window);
    // Removes the picture cached under today's key before the cover is made, so that a downloaded
    // one does not take the place of the bundled one.
    platform::WebImageCache::sharedImageCache().removeImage(VLLaunchImageView::getToDayString(), true);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto cover = std::make_shared<VLLaunchImageView>(CGRectMake(0, 0, screen.width, screen.height));
    cover->showInView(sharedWindow(window));
    pass(1.0);
}

void showIntroduction(UIWindow& window, double seconds) {
    paintBehind(window);
    // The introduction is a single shared page. Without the reset the second scene would find it
    // as the first one left it, already 0.5 seconds in.
    VLIntroductionPage::resetForTesting();
    VLIntroductionPage::defaultPage().showInView(sharedWindow(window));
    pass(seconds);
}

void buildIntroductionEarly(UIWindow& window) {
    showIntroduction(window, 0.5);
}

void buildIntroductionWithButton(UIWindow& window) {
    showIntroduction(window, 2.0);
}

// A grey screen under the overlay, as the screens that show the guides.
void showGuide(UIWindow& window, const std::function<std::shared_ptr<VLGuideView>(CGRect)>& make) {
    window.setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
    window.makeKeyAndVisible();
    window.addSubview(make(window.bounds()));
}

void buildResingGuide(UIWindow& window) {
    showGuide(window, VLGuideView::initResingGuideViewWithFrame);
}
void buildBarrageGuide(UIWindow& window) {
    showGuide(window, VLGuideView::initBarrageGuideViewWithFrame);
}
void buildPopPlayGuide(UIWindow& window) {
    // With barrage on and its hint unseen, both hints show.
    VLConfig::parseConfigWithString("kConfigOpenBarrage=YES");
    // Both settings are made before the guide, which is built from them. They stay set after the
    // scene.
    ConfigDBManager::sharedManager()->setShowBarrageTip(false);
    showGuide(window, VLGuideView::initPopPlayViewGuideWithFrame);
}
void buildShakeGuide(UIWindow& window) {
    showGuide(window, VLGuideView::initShakeGuideViewWithFrame);
}

} // namespace

std::vector<ScreenshotScenes::Scene> launchScenes() {
    return {
        {"launch-cover", "the launch cover a second in: the bundled day picture over the launch picture",
         buildLaunchCover},
        {"introduction-early", "the introduction 0.5 s in: night sky, stars and title, no button yet",
         buildIntroductionEarly},
        {"introduction", "the introduction 2 s in, its Skip button shown", buildIntroductionWithButton},
        {"guide-resing", "the sing-again hint over a dimmed screen", buildResingGuide},
        {"guide-barrage", "the barrage hint over a dimmed screen", buildBarrageGuide},
        {"guide-pop-play", "the pop-up player hint with the barrage hint (barrage on)", buildPopPlayGuide},
        {"guide-shake", "the shake hint over a dimmed screen", buildShakeGuide},
    };
}
