#include "FamilyRoadSteps.h"

#include "RoadControls.h"
#include "RoadSteps.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

namespace {

constexpr const char* kFamilyTabPictures[] = {"main_family", "main_family_selected", "main_family_new_year",
                                              "main_family_new_year_selected"};
// Content moved by a drag or an animation settles within this.
constexpr double kSettleSeconds = 1.5;

} // namespace

std::shared_ptr<UIView> FamilyRoadSteps::familyTab() {
    for (const char* name : kFamilyTabPictures)
        if (auto tab = RoadSteps::reachablePicture(name))
            return tab;
    return nullptr;
}

std::shared_ptr<UIView> FamilyRoadSteps::menuButton() {
    if (auto photo = RoadSteps::menuButton())
        return photo;
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        const CGRect frame = RoadControls::screenFrame(view);
        return dynamic_cast<const UIButton*>(&view) && CGRectGetMaxY(frame) <= 64 &&
               CGRectGetMaxX(frame) <= 80 && frame.size.width > 0;
    }));
}

std::shared_ptr<VLFamilyHomeHeaderViewCell> FamilyRoadSteps::familyCard() {
    return std::dynamic_pointer_cast<VLFamilyHomeHeaderViewCell>(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLFamilyHomeHeaderViewCell*>(&view); }));
}

bool FamilyRoadSteps::cardShowsThePicture() {
    auto card = familyCard();
    if (!card)
        return false;
    // The fetched picture lies in the web image view's inner view, over its placeholder.
    auto fetched = card->familyHeadImageView()->imageView();
    return fetched && fetched->image() && RoadControls::isVisible(*fetched);
}

void FamilyRoadSteps::scrollDown() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    platform::TouchDriver().pan(CGPointMake(screen.size.width / 2, screen.size.height - 150),
                                CGPointMake(screen.size.width / 2, screen.size.height / 2), 1.0, 20);
}

std::function<bool()> FamilyRoadSteps::scrollToAndTap(std::string title) {
    auto lastScroll = std::make_shared<double>(-10);
    return [title = std::move(title), lastScroll] {
        // A tap on content still moving only stops it.
        if (RoadSteps::now() - *lastScroll < kSettleSeconds)
            return false;
        if (RoadDriver::tap(RoadSteps::button(title)))
            return true;
        scrollDown();
        *lastScroll = RoadSteps::now();
        return false;
    };
}

std::function<bool()> FamilyRoadSteps::tapNowAndThen(std::function<std::shared_ptr<UIView>()> control) {
    auto lastTap = std::make_shared<double>(-10);
    return [control = std::move(control), lastTap] {
        if (RoadSteps::now() - *lastTap < kSettleSeconds)
            return false;
        if (!RoadDriver::tap(control()))
            return false;
        *lastTap = RoadSteps::now();
        return true;
    };
}

bool FamilyRoadSteps::typeIntoField(const std::string& placeholder, const std::string& text) {
    return RoadDriver::typeInto(RoadSteps::reachableText(placeholder), text);
}

RoadDriver::Step FamilyRoadSteps::typeStep(const std::string& name, const std::string& placeholder,
                                           const std::string& text) {
    return {name, [placeholder, text] { return typeIntoField(placeholder, text); },
            [text] { return RoadControls::withText(text) != nullptr; }, 10, 30};
}

RoadDriver::Step FamilyRoadSteps::typeNextStep(const std::string& name, const std::string& text) {
    return {name,
            [text] {
                platform::TouchDriver touch;
                touch.pressKey(platform::Key::Return);
                touch.type(text);
                return true;
            },
            [text] { return RoadControls::withText(text) != nullptr; }, 10, 30};
}

RoadDriver::Step FamilyRoadSteps::answerTip(const std::string& name, const std::string& text) {
    return {name,
            [text] {
                return RoadSteps::reachableText(text) && RoadDriver::tap(RoadSteps::reachableText("确定"));
            },
            [text] { return !RoadControls::withText(text); }, 10, 30};
}

RoadDriver::Step FamilyRoadSteps::backTo(const std::string& name, std::function<bool()> reached) {
    auto tapBack = tapNowAndThen([] { return RoadSteps::reachablePicture("common_backBtn"); });
    return {name,
            [reached, tapBack] {
                if (reached())
                    return true;
                tapBack();
                return false;
            },
            reached, 20, 40};
}
