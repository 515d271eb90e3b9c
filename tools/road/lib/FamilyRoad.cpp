#include "FamilyRoad.h"

#include "RoadAlbum.h"
#include "RoadControls.h"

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
constexpr const char* kAddPicture = "family_edit_add_image";
constexpr const char* kApplied = "您已申请成功，请等待系统确认";
constexpr const char* kCreatedNotice = "恭喜你，你创建家族成功!你现在可以查看你的家族了";
constexpr const char* kEdited = "家族信息修改成功！";
constexpr const char* kIntroPlaceholder = "请输入家族简介，字数在100字以内";

std::shared_ptr<UIView> familyTab() {
    for (const char* name : kFamilyTabPictures)
        if (auto tab = RoadSteps::reachablePicture(name))
            return tab;
    return nullptr;
}

void scrollDown();

// Taps the button once it can be reached, else scrolls down and lets the
// content settle a while before looking again.
std::function<bool()> scrollToAndTap(std::string title) {
    auto lastScroll = std::make_shared<double>(-10);
    return [title = std::move(title), lastScroll] {
        // A tap on content still moving only stops it.
        if (RoadSteps::now() - *lastScroll < 1.5)
            return false;
        if (RoadDriver::tap(RoadSteps::button(title)))
            return true;
        scrollDown();
        *lastScroll = RoadSteps::now();
        return false;
    };
}

// Drags the screen's content up by half a screen, as a person scrolls down.
void scrollDown() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    platform::TouchDriver().pan(CGPointMake(screen.size.width / 2, screen.size.height - 150),
                                CGPointMake(screen.size.width / 2, screen.size.height / 2), 1.0, 20);
}

// The round photo at the left of the tab screen's bar, which shows the user's
// own picture once logged in.
std::shared_ptr<UIView> menuButton() {
    if (auto photo = RoadSteps::menuButton())
        return photo;
    return RoadControls::reachable(RoadControls::find([](const UIView& view) {
        const CGRect frame = RoadControls::screenFrame(view);
        return dynamic_cast<const UIButton*>(&view) && CGRectGetMaxY(frame) <= 64 &&
               CGRectGetMaxX(frame) <= 80 && frame.size.width > 0;
    }));
}

std::shared_ptr<VLFamilyHomeHeaderViewCell> familyCard() {
    return std::dynamic_pointer_cast<VLFamilyHomeHeaderViewCell>(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLFamilyHomeHeaderViewCell*>(&view); }));
}

// The card shows a picture of the service, not its stand-in picture.
bool cardShowsThePicture() {
    auto card = familyCard();
    if (!card)
        return false;
    // The fetched picture lies in the web image view's inner view, over its placeholder.
    auto fetched = card->familyHeadImageView()->imageView();
    return fetched && fetched->image() && RoadControls::isVisible(*fetched);
}

bool typeIntoField(const std::string& placeholder, const std::string& text) {
    return RoadDriver::typeInto(RoadSteps::reachableText(placeholder), text);
}

// Typing into the field that shows the placeholder, once; done when the text shows.
RoadDriver::Step typeStep(const std::string& name, const std::string& placeholder, const std::string& text) {
    return {name, [placeholder, text] { return typeIntoField(placeholder, text); },
            [text] { return RoadControls::withText(text) != nullptr; }, 10, 30};
}

// The return key, then typing into the field the cursor moved to.
RoadDriver::Step typeNextStep(const std::string& name, const std::string& text) {
    return {name,
            [text] {
                platform::TouchDriver touch;
                touch.pressKey(platform::Key::Return);
                touch.type(text);
                return true;
            },
            [text] { return RoadControls::withText(text) != nullptr; }, 10, 30};
}

// A tip alert with its text, answered with "确定".
RoadDriver::Step answerTip(const std::string& name, const std::string& text) {
    return {name,
            [text] {
                return RoadSteps::reachableText(text) && RoadDriver::tap(RoadSteps::reachableText("确定"));
            },
            [text] { return !RoadControls::withText(text); }, 10, 30};
}

} // namespace

FamilyRoad::FamilyRoad(Account founder, std::string founderUid, FILE* out)
    : m_founder(std::move(founder)), m_founderUid(std::move(founderUid)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void FamilyRoad::poll() {
    RoadSteps::tapGuidesAway();
    m_driver->poll();
}

std::vector<RoadDriver::Step> FamilyRoad::steps() {
    std::vector<RoadDriver::Step> road = RoadSteps::startAndLogIn(m_founder);
    for (const auto& part : {foundTheFamily(), openTheFamilyFromItsNotice(), editTheIntroduction()})
        road.insert(road.end(), part.begin(), part.end());
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::foundTheFamily() {
    using S = RoadSteps;
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the family tab", [] { return RoadDriver::tap(familyTab()); },
                    [] { return S::reachableText("家族排行") != nullptr; }, 30, 60, true});
    road.push_back({"show the family ranks", [] { return RoadDriver::tap(S::reachableText("家族排行")); },
                    [] { return RoadControls::withText("24小时热门家族榜单") != nullptr; }, 30, 60, true});
    road.push_back({"ask to found a family", scrollToAndTap("创建家族"),
                    [] { return S::reachableText("同意") != nullptr; }, 30, 60, true});
    road.push_back({"agree to the service's notice", [] { return RoadDriver::tap(S::reachableText("同意")); },
                    [] { return S::reachableText("(8个字以内)") != nullptr; }, 10, 30});
    road.push_back(typeStep("name the family", "(8个字以内)", kFamilyName));
    road.push_back(typeStep("give it a badge", "3个字以内", kBadge));
    road.push_back({"open the album", [] { return RoadDriver::tap(S::reachablePicture(kAddPicture)); },
                    [] { return S::reachableText("从相册中选择") != nullptr; }, 10, 30});
    road.push_back({"choose the album", [] { return RoadDriver::tap(S::reachableText("从相册中选择")); },
                    [] { return RoadAlbum::pictureGrid() != nullptr; }, 10, 30});
    road.push_back({"choose the picture", RoadAlbum::tapFirstPicture,
                    [] { return S::reachableText("选取") != nullptr; }, 10, 30});
    road.push_back({"keep the cropped square", [] { return RoadDriver::tap(S::reachableText("选取")); },
                    [] { return !RoadControls::withPicture(kAddPicture) && S::button("提交"); }, 10, 30});
    auto scrolled = std::make_shared<double>(0);
    road.push_back({"scroll to the founder's contacts",
                    [scrolled] {
                        scrollDown();
                        *scrolled = S::now();
                        return true;
                    },
                    // Once the form stands still: a tap on moving content only stops it.
                    [scrolled] { return S::reachableText("联系QQ") && S::now() - *scrolled >= 1.5; }, 10,
                    30});
    road.push_back(typeStep("give the founder's name", "姓名", "Fern"));
    // The return key takes the cursor on to the next contact field under the keyboard.
    road.push_back(typeNextStep("give the founder's phone", "13800000011"));
    road.push_back(typeNextStep("give the founder's QQ", "10011"));
    road.push_back({"send the application", [] { return RoadDriver::tap(S::button("提交")); },
                    [] { return S::reachableText(kApplied) != nullptr; }, 60, 60, true});
    road.push_back(answerTip("read that the service reviews it", kApplied));
    road.push_back({"the service approves the family",
                    [this] {
                        StandInControls::ask("/approve-family?leader=" + m_founderUid, m_review);
                        return true;
                    },
                    [this] { return m_review->is_object() && m_review->value("status", 0) == 200; }, 30, 60,
                    true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::openTheFamilyFromItsNotice() {
    using S = RoadSteps;
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the side menu again", [] { return RoadDriver::tap(menuButton()); },
                    [] { return S::reachableText("消息") != nullptr; }, 10, 30});
    road.push_back({"open the messages", [] { return RoadDriver::tap(S::reachableText("消息")); },
                    [] { return S::reachableText("家族") != nullptr; }, 10, 30});
    road.push_back({"show the family notices",
                    [] {
                        if (RoadControls::withText(kCreatedNotice))
                            return true;
                        RoadDriver::tap(S::reachableText("家族"));
                        return false;
                    },
                    [] { return S::reachableText(kCreatedNotice) != nullptr; }, 60, 90, true});
    road.push_back({"open the new family from its notice",
                    [] { return RoadDriver::tap(S::reachableText(kCreatedNotice)); },
                    [] { return cardShowsThePicture() && RoadControls::withText(kFamilyName); }, 60, 90,
                    true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::editTheIntroduction() {
    using S = RoadSteps;
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the family's form",
                    [] {
                        auto card = familyCard();
                        return card && RoadDriver::tap(RoadControls::reachable(card->familyEditBtn()));
                    },
                    [] { return S::reachableText("修改家族资料") != nullptr; }, 10, 30});
    road.push_back({"wait for the family's picture in the form", [] { return true; },
                    [] { return !RoadControls::withPicture(kAddPicture) && S::button("提交"); }, 30, 60,
                    true});
    road.push_back({"edit the introduction", [] { return typeIntoField(kIntroPlaceholder, kEditedIntro); },
                    [] { return RoadControls::withText(kEditedIntro) != nullptr; }, 10, 30});
    road.push_back({"save without a new picture", [] { return RoadDriver::tap(S::button("提交")); },
                    [] { return S::reachableText(kEdited) != nullptr; }, 60, 60, true});
    road.push_back(answerTip("read that it is saved", kEdited));
    road.push_back({"back on the family's home", [] { return true; },
                    [] {
                        return cardShowsThePicture() && RoadControls::withText(kFamilyName) &&
                               !RoadControls::withText("修改家族资料");
                    },
                    30, 60, true});
    return road;
}
