/*
 * Builds and runs one shared full-screen introduction. The constructor chooses the pictures by
 * screen class and stacks background, star layers, foreground and button. showInView fades that
 * stack in, and its completion starts the tune and schedules the button. Taps on the background
 * and on the button both end in skipIntroduction, whose completion stops the tune. Callbacks that
 * call the page's methods look it up in the shared slot and do nothing when it is empty.
 */
#include "app/Introduction/VLIntroductionPage.h"

#include "app/Launch/VLScreenClass.h"
#include "base/Tools/VLLog.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"

#include <filesystem>
#include <optional>

namespace {

constexpr double kPageFadeIn = 0.3;
constexpr double kButtonDelay = 1.0;
constexpr double kButtonFade = 0.5;
constexpr double kSkipFade = 0.35;

// The slot itself is never freed, so a page still in it is not destroyed during static teardown at
// exit.
std::unique_ptr<VLIntroductionPage>& sharedPage() {
    static auto* page = new std::unique_ptr<VLIntroductionPage>();
    return *page;
}

// Blocks reach the page through the shared slot, so one that runs after the
// page was made anew (tests) finds no stale page.
void withPage(void (VLIntroductionPage::*step)()) {
    if (auto& page = sharedPage())
        (page.get()->*step)();
}

struct IntroductionPictures {
    const char* background;
    const char* foreground;
    std::optional<double> buttonCentreY; // none: the button stays where it was made
};

IntroductionPictures introductionPicturesForScreen() {
    switch (currentScreenClass()) {
    case VLScreenClass::Phone35:
        return {"introPageBG4", "introPageBgPic4", 411};
    case VLScreenClass::Phone40:
        return {"introPageBG", "introPageBgPic", 476};
    case VLScreenClass::Phone47:
        return {"introPageBG", "introPageBgPic", 576};
    case VLScreenClass::Phone55:
        return {"introPageBG", "introPageBgPic", 626};
    case VLScreenClass::PhoneOther:
        return {"introPageBG", "introPageBgPic", std::nullopt};
    // Pad breaks out to the final return, which also serves a value outside the listed classes.
    case VLScreenClass::Pad:
        break;
    }
    return {"introPageBG4", "introPageBgPic4", std::nullopt};
}

} // namespace

// The first call fixes the pictures for the screen then in force; later calls return the same page
// until the slot is reset. The constructor is private, so make_unique could not be used here.
VLIntroductionPage& VLIntroductionPage::defaultPage() {
    auto& page = sharedPage();
    if (!page)
        page.reset(new VLIntroductionPage());
    return *page;
}

void VLIntroductionPage::resetForTesting() {
    sharedPage().reset();
}

VLIntroductionPage::VLIntroductionPage() {
    IntroductionPictures pictures = introductionPicturesForScreen();
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_bgImageView = std::make_shared<UIImageView>(CGRectMake(0, 0, screen.width, screen.height));
    m_bgImageView->setImage(UIImage::imageNamed(pictures.background));
    // UIKit image views ignore touches by default; without this neither the tap nor the button
    // inside would respond.
    m_bgImageView->setUserInteractionEnabled(true);
    m_bgImageView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [](UIGestureRecognizer&) { withPage(&VLIntroductionPage::skipIntroduction); }));
    m_foregroundImageView = std::make_shared<UIImageView>(m_bgImageView->bounds());
    m_foregroundImageView->setImage(UIImage::imageNamed(pictures.foreground));
    // The stars twinkle and fall between the two pictures.
    m_blinkEmitterLayer = std::make_shared<VLEmitterLayer>(1);
    m_starEmitterLayer = std::make_shared<VLEmitterLayer>(2);
    m_bgImageView->layer()->addSublayer(m_blinkEmitterLayer);
    m_bgImageView->layer()->addSublayer(m_starEmitterLayer);
    // Added after the two star layers so that it lies above them; buildEnterBtn then puts the
    // button on top.
    m_bgImageView->addSubview(m_foregroundImageView);
    buildEnterBtn();
}

std::shared_ptr<UIButton> VLIntroductionPage::makeEnterButton() {
    auto picture = UIImage::imageNamed("introduction_skip_btn");
    // A missing picture gives a zero-sized button, not a null dereference.
    CGSize size = picture ? picture->size() : CGSizeZero;
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, size.width, size.height));
    // The centre is set once the size is known: a 375-wide Phone47 screen gives (187.5, 576).
    if (auto centreY = introductionPicturesForScreen().buttonCentreY)
        button->setCenter(CGPointMake(UIScreen::mainScreen().bounds().size.width / 2, *centreY));
    button->layer()->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setTitle("Skip", UIControlStateNormal);
    button->setImage(picture, UIControlStateNormal);
    return button;
}

void VLIntroductionPage::buildEnterBtn() {
    m_enterBtn = makeEnterButton();
    // Transparent until showEnterBtn fades it in.
    m_enterBtn->setAlpha(0);
    m_enterBtn->addTarget(
        this, [](UIControl&, UIEvent*) { withPage(&VLIntroductionPage::skipIntroduction); },
        UIControlEventTouchUpInside);
    m_bgImageView->addSubview(m_enterBtn);
}

void VLIntroductionPage::showInView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    // Made transparent before it joins the view, so the page does not flash at full strength ahead
    // of the fade.
    m_bgImageView->setAlpha(0);
    view->addSubview(m_bgImageView);
    auto background = m_bgImageView;
    UIView::animateWithDuration(
        kPageFadeIn, [background] { background->setAlpha(1); },
        [](bool) {
            // The delay counts from the end of the 0.3 s fade, so the button starts to appear at
            // about 1.3 s and is opaque at about 1.8 s.
            DispatchQueue::main()->after(kButtonDelay, [] { withPage(&VLIntroductionPage::showEnterBtn); });
            withPage(&VLIntroductionPage::playSound);
        });
}

void VLIntroductionPage::showEnterBtn() {
    auto button = m_enterBtn;
    UIView::animateWithDuration(kButtonFade, [button] { button->setAlpha(1); });
}

void VLIntroductionPage::playSound() {
    std::filesystem::path tune =
        std::filesystem::path(platform::Sandbox::bundleResources()) / "introPageMusic.m4a";
    // With an error_code the check answers false on failure and does not throw, so a missing tune
    // leaves the introduction silent.
    std::error_code error;
    if (!std::filesystem::is_regular_file(tune, error))
        return;
    m_audioPlayer = AVAudioPlayer::initWithContentsOfURL(tune.string());
    if (!m_audioPlayer)
        return;
    // A negative loop count repeats the tune until stop is called.
    m_audioPlayer->setNumberOfLoops(-1);
    m_audioPlayer->prepareToPlay();
    if (m_audioPlayer->play())
        VLLOG("播放成功");
}

void VLIntroductionPage::stopSound() {
    // The player is null when the tune was missing or has already been dropped, so repeated calls
    // are accepted.
    if (m_audioPlayer)
        m_audioPlayer->stop();
    m_audioPlayer.reset();
}

void VLIntroductionPage::skipIntroduction() {
    // The blocks hold the picture itself, so the fade can finish even if the page is reset
    // meanwhile. The tune plays on through the 0.35 s fade and stops in the completion.
    auto background = m_bgImageView;
    UIView::animateWithDuration(
        kSkipFade, [background] { background->setAlpha(0); },
        [background](bool) {
            background->setHidden(true);
            withPage(&VLIntroductionPage::stopSound);
        });
}
