#include "AccountScreenFixture.h"

#include "platform/ui/UIActionSheet.h"
#include "ui/Common/Views/VLRadioBtn.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLLocationViewController.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSavePage = "/UpdateUserInfo?";

class ListScreen : public BaseViewController {};

// The shown button of a title below a view.
std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& view, const std::string& title) {
    auto button = std::dynamic_pointer_cast<UIButton>(view);
    if (button && !button->isHidden() && button->titleForState(UIControlStateNormal) == title)
        return button;
    for (const auto& sub : view->subviews())
        if (auto found = buttonTitled(sub, title))
            return found;
    return nullptr;
}

class PersonalInfoScreenTest : public AccountScreenFixture {
protected:
    void SetUp() override {
        AccountScreenFixture::SetUp();
        UIImagePickerController::setCameraForTesting(nullptr);
        logInAs("10001");
        info().nickName = "lyra";
    }
    std::shared_ptr<VLChangePersonalInfoViewController> openProfile() {
        return push(std::make_shared<VLChangePersonalInfoViewController>());
    }
    std::string title(const std::shared_ptr<UIButton>& button) {
        return button->titleForState(UIControlStateNormal);
    }
    void save(const std::shared_ptr<VLChangePersonalInfoViewController>& profile) {
        size_t before = seenWith(kSavePage);
        tap(profile->saveBtn());
        settle([&] { return seenWith(kSavePage) > before; });
        wait(1.0);
    }
};

TEST_F(PersonalInfoScreenTest, recordFillsTheFormWithDatesCutAndMaleByDefault) {
    struct Case {
        const char* birthday;
        const char* gender;
        const char* shown;
        int selected;
    };
    const Case cases[] = {
        {"1992-08-16 10:30:00", "女", "1992-08-16", 1},
        {"1992-08-16", "男", "1992-08-16", 0},
        {"", "1", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        info().birthday = c.birthday;
        info().gender = c.gender;
        info().familyID = "19";
        auto profile = openProfile();
        EXPECT_EQ(title(profile->birthdayBtn()), c.shown);
        EXPECT_EQ(profile->sexRadioBtn()->selectIndex(), c.selected);
        EXPECT_EQ(title(profile->addressButton()), "广东");
        EXPECT_EQ(profile->nickNameField()->text(), "lyra");
        nav->popToRootViewControllerAnimated(false);
        wait(0.1);
    }
}

TEST_F(PersonalInfoScreenTest, withoutACameraTheSheetOffersTheLibraryAlone) {
    auto profile = openProfile();
    tap(profile->userPhotoBtn());
    wait(0.5);
    auto sheet = profile->headSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "选择");
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), "选择本地图片");
    tap(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
    wait(0.5);
    EXPECT_EQ(top(), profile);
    EXPECT_FALSE(profile->presentedViewController());
}

TEST_F(PersonalInfoScreenTest, untouchedSaveSendsEpochBirthdayOnceAndLeavesToTheRoot) {
    info().birthday = std::nullopt;
    info().signature = "a&b=c#d+e 中";
    NotificationLog changed(VLChangePersonalInfoViewController::kUserInfoChanged);
    push(std::make_shared<ListScreen>());
    auto profile = openProfile();
    tap(profile->saveBtn());
    tap(profile->saveBtn());
    settle([&] { return top() != profile; });
    drain();
    EXPECT_EQ(seenWith(kSavePage), 1u);
    EXPECT_EQ(received("/UpdateUserInfo", "birthday"), "0");
    EXPECT_EQ(received("/UpdateUserInfo", "constellaion"),
              std::to_string(VLConstellationHelper::getConstellationIntegerWithTimeInterval(0)));
    EXPECT_EQ(received("/UpdateUserInfo", "signature"), "a&b=c#d+e 中");
    EXPECT_EQ(received("/UpdateUserInfo", "gender"), "1");
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_EQ(top(), root);
    EXPECT_EQ(info().gender, "男");
    EXPECT_EQ(stateValue("SELECT signature FROM profiles WHERE uid = '10001'"), "a&b=c#d+e 中");
}

TEST_F(PersonalInfoScreenTest, refusedSaveShowsBothTextsAndTheButtonWorksAgain) {
    auto profile = openProfile();
    profile->nickNameField()->setText("a");
    save(profile);
    EXPECT_TRUE(hudShows("text:昵称为2-16位字母/数字/汉字"));
    EXPECT_TRUE(hudShows(std::string("text:") + VLChangePersonalInfoViewController::kSaveFailed));
    EXPECT_EQ(top(), profile);
    profile->nickNameField()->setText("lyra2");
    save(profile);
    EXPECT_EQ(seenWith(kSavePage), 2u);
    EXPECT_EQ(info().nickName, "lyra2");
}

TEST_F(PersonalInfoScreenTest, chosenRegionShowsAtOnceAndTheRecordFollowsTheService) {
    info().familyID = "0";
    auto profile = openProfile();
    tap(profile->addressButton());
    wait(0.6);
    auto chooser = std::dynamic_pointer_cast<VLLocationViewController>(top());
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->enabledCountry());
    platform::Compositor::shared().renderFrameNow();
    auto tianjin = buttonTitled(chooser->view(), "天津");
    ASSERT_TRUE(tianjin);
    tap(tianjin);
    wait(0.1);
    EXPECT_TRUE(hudShows("modal:正在更新用户的地区信息..."));
    EXPECT_EQ(title(profile->addressButton()), "天津");
    settle([&] { return info().familyID == "3"; });
    EXPECT_EQ(profile->selectRegionID(), 3);
    EXPECT_EQ(stateValue("SELECT region FROM profiles WHERE uid = '10001'"), "3");
}

} // namespace
