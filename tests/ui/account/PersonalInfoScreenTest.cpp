/*
 * Tests the personal profile form: filling it from the record, saving it, choosing a region and
 * uploading a picture. The tests act through buttons, sheets and pushed screens, then compare
 * three places: the screen, the local record and the service's database. Saves and uploads are
 * asynchronous, so waits stand between an action and its checks. The picture tests build on the
 * form's setup and add a temporary folder that the image picker reads. Failed saves and uploads
 * are followed by a good save, to show the form is still usable.
 */
#include "AccountScreenFixture.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "ui/Common/Views/VLRadioBtn.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLLocationViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr const char* kSavePage = "/UpdateUserInfo?";

// The shown button of a title below a view.
std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& view, const std::string& title) {
    // The search is depth first and tests the view itself before its children, so the first match
    // in subview order wins. A hidden button is passed over, though its own subviews are still
    // searched. Null means no match.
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
        // Without a camera the sheet holds only the cancel and library buttons, so its first other
        // button is the library, which pick() relies on.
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
    // Saves and returns only when the answer has been handled. The settle results are not checked
    // here, so a request that never comes shows up in the caller's own expectations.
    void save(const std::shared_ptr<VLChangePersonalInfoViewController>& profile) {
        // The count is taken before the tap so that a second save in the same test waits for its
        // own request and not for the earlier one.
        size_t before = seenWith(kSavePage);
        tap(profile->saveBtn());
        settle([&] { return seenWith(kSavePage) > before; });
        // The service has the request; its answer must reach the screen too.
        settle([] { return platform::HttpClient::shared().operations().empty(); });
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
    // The time of day is cut off: "1992-08-16 10:30:00" shows as "1992-08-16", and a bare date
    // stays as it is. Index 1 is female and 0 is male; the value "1", which is neither of the two
    // words, also selects 0.
    const Case cases[] = {
        {"1992-08-16 10:30:00", "女", "1992-08-16", 1},
        {"1992-08-16", "男", "1992-08-16", 0},
        {"", "1", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        info().birthday = c.birthday;
        info().gender = c.gender;
        // The record keeps the region as a number in text form; 19 is the one the address button
        // shows by name below.
        info().familyID = "19";
        auto profile = openProfile();
        EXPECT_EQ(title(profile->birthdayBtn()), c.shown);
        EXPECT_EQ(profile->sexRadioBtn()->selectIndex(), c.selected);
        EXPECT_EQ(title(profile->addressButton()), "广东");
        EXPECT_EQ(profile->nickNameField()->text(), "lyra");
        // The next round needs a new screen, since the form is filled from the record when it
        // opens.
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
    // Cancelling must neither leave the form nor present a picker.
    tap(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
    wait(0.5);
    EXPECT_EQ(top(), profile);
    EXPECT_FALSE(profile->presentedViewController());
}

TEST_F(PersonalInfoScreenTest, untouchedSaveSendsEpochBirthdayOnceAndLeavesToTheRoot) {
    // A missing birthday is sent as 0, the epoch, and the constellation is worked out from that
    // same 0.
    info().birthday = std::nullopt;
    // The signature holds characters with a meaning in URLs (&, =, #, +), a space and a Chinese
    // character, so it survives only if the request escapes it.
    info().signature = "a&b=c#d+e 中";
    NotificationLog changed(VLChangePersonalInfoViewController::kUserInfoChanged);
    // With a list between root and form, ending at the root proves that the save pops the whole
    // stack and not just one screen.
    push(std::make_shared<ListScreen>());
    auto profile = openProfile();
    tap(profile->saveBtn());
    // The second tap comes before any answer and must not send a second request; the count of 1
    // below checks it.
    tap(profile->saveBtn());
    settle([&] { return top() != profile; });
    drain();
    EXPECT_EQ(seenWith(kSavePage), 1u);
    EXPECT_EQ(received("/UpdateUserInfo", "birthday"), "0");
    EXPECT_EQ(received("/UpdateUserInfo", "constellaion"),
              std::to_string(VLConstellationHelper::getConstellationIntegerWithTimeInterval(0)));
    EXPECT_EQ(received("/UpdateUserInfo", "signature"), "a&b=c#d+e 中");
    // The request carries the gender as the digit 1, while the local record reads as the word
    // afterwards.
    EXPECT_EQ(received("/UpdateUserInfo", "gender"), "1");
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_EQ(top(), root);
    EXPECT_EQ(info().gender, "男");
    EXPECT_EQ(stateValue("SELECT signature FROM profiles WHERE uid = '10001'"), "a&b=c#d+e 中");
}

TEST_F(PersonalInfoScreenTest, refusedSaveShowsBothTextsAndTheButtonWorksAgain) {
    auto profile = openProfile();
    // One letter is below the two that the nickname rule asks for. The request still goes out, so
    // the refusal comes back from the service, and the screen adds its own failure text to it.
    profile->nickNameField()->setText("a");
    save(profile);
    EXPECT_TRUE(hudShows("text:昵称为2-16位字母/数字/汉字"));
    EXPECT_TRUE(hudShows(std::string("text:") + VLChangePersonalInfoViewController::kSaveFailed));
    EXPECT_EQ(top(), profile);
    profile->nickNameField()->setText("lyra2");
    save(profile);
    // Two requests in all: the refused save did not leave the button locked.
    EXPECT_EQ(seenWith(kSavePage), 2u);
    EXPECT_EQ(info().nickName, "lyra2");
}

TEST_F(PersonalInfoScreenTest, chosenRegionShowsAtOnceAndTheRecordFollowsTheService) {
    // Starting from "0" makes the later change to "3" visible in the record.
    info().familyID = "0";
    auto profile = openProfile();
    tap(profile->addressButton());
    wait(0.6);
    auto chooser = std::dynamic_pointer_cast<VLLocationViewController>(top());
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->enabledCountry());
    // A frame is rendered so that the chooser's buttons are laid out before they are searched for
    // and tapped.
    platform::Compositor::shared().renderFrameNow();
    auto tianjin = buttonTitled(chooser->view(), "天津");
    ASSERT_TRUE(tianjin);
    tap(tianjin);
    wait(0.1);
    EXPECT_TRUE(hudShows("modal:正在更新用户的地区信息..."));
    // The button changes its title at once, while the record is waited for separately because it
    // follows the service's answer.
    EXPECT_EQ(title(profile->addressButton()), "天津");
    settle([&] { return info().familyID == "3"; });
    EXPECT_EQ(profile->selectRegionID(), 3);
    EXPECT_EQ(stateValue("SELECT region FROM profiles WHERE uid = '10001'"), "3");
}

// The user's picture folder: a green-and-black picture and a file that only
// looks like one.
class AvatarUploadTest : public PersonalInfoScreenTest {
protected:
    void SetUp() override {
        PersonalInfoScreenTest::SetUp();
        // The process id in the name keeps test processes running side by side out of each other's
        // folders; removing the folder first clears leftovers of an earlier process with the same
        // id.
        folder = std::filesystem::temp_directory_path() / ("avatars-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The picture is 60 by 40 at scale 1, so points equal pixels, with green on the left half.
        // A square cut at full height is 40 wide and can start only at x 0 to 20, so its column 5
        // comes from source columns 5 to 25, inside the green.
        UIGraphicsBeginImageContextWithOptions({60, 40}, true, 1);
        CGContext* context = UIGraphicsGetCurrentContext();
        context->setFillColor(UIColor::greenColor());
        context->fillRect(CGRectMake(0, 0, 30, 40));
        context->setFillColor(UIColor::blackColor());
        context->fillRect(CGRectMake(30, 0, 30, 40));
        // The image must be taken while the context is still open; ending it afterwards balances
        // the begin call.
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        std::ofstream(folder / "p0.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        // The tests count on the grid showing this file at index 0 and p0.png at index 1, which is
        // the order of their names.
        std::ofstream(folder / "broken.png") << "not a png";
        // The variable has to be set before a test opens the picker.
        setenv("LYRANO_PICTURES", folder.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value left behind would reach later
        // tests.
        unsetenv("LYRANO_PICTURES");
        std::filesystem::remove_all(folder);
        PersonalInfoScreenTest::TearDown();
    }
    // Depth-first search for the grid. The pointer returned is owned by the view tree and is good
    // only while that tree lives.
    static platform::PictureGridView* findGrid(UIView& view) {
        if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
            return grid;
        for (const auto& sub : view.subviews())
            if (auto* grid = findGrid(*sub))
                return grid;
        return nullptr;
    }
    // Opens the library from the picture's sheet and taps a picture of the grid.
    std::shared_ptr<UIImagePickerController>
    pick(const std::shared_ptr<VLChangePersonalInfoViewController>& profile, size_t index) {
        tap(profile->userPhotoBtn());
        wait(0.5);
        auto sheet = profile->headSheet();
        // ASSERT macros need a void function, so a failure is recorded with EXPECT and null is
        // returned; the caller's ASSERT_TRUE then ends the test.
        EXPECT_TRUE(sheet);
        if (!sheet)
            return nullptr;
        tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
        wait(0.6);
        // The navigation stack presents on behalf of the screens in it.
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(nav->presentedViewController());
        EXPECT_TRUE(picker);
        if (!picker)
            return nullptr;
        platform::Compositor::shared().renderFrameNow();
        // The picker's top screen is still the picture grid here, since nothing has been chosen
        // yet.
        auto* grid = findGrid(*picker->topViewController()->view());
        EXPECT_TRUE(grid);
        if (!grid)
            return nullptr;
        // Touches are given in window coordinates. Converting the cell's rectangle to a null view
        // yields those, and its centre is tapped.
        CGRect cell = grid->convertRectToView(grid->cellRect(index), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        wait(0.6);
        return picker;
    }

    std::filesystem::path folder;
};

TEST_F(AvatarUploadTest, croppedPictureReachesTheServiceAsJpegAndTheButtonShowsWhatItServes) {
    NotificationLog changed(VLChangePersonalInfoViewController::kHeadPicChanged);
    auto profile = openProfile();
    auto picker = pick(profile, 1);
    ASSERT_TRUE(picker);
    // The second controller is the cropping step, pushed on top of the grid once a readable
    // picture is tapped.
    ASSERT_EQ(picker->viewControllers().size(), 2u) << "the square to choose";
    tap(picker->navigationBar()->rightView());
    ASSERT_TRUE(settle([&] { return changed.count() > 0; }));
    EXPECT_TRUE(hudShows("modal:正在上传用户照片，请骚等..."));
    // FFD8FF is how a JPEG file begins. The folder held a PNG, so the picture was encoded again
    // before it was sent.
    EXPECT_EQ(stateValue("SELECT substr(bytes, 1, 6) FROM pictures WHERE uid = '10001' AND kind = 'avatar' "
                         "ORDER BY id DESC LIMIT 1"),
              "FFD8FF");
    std::string served = stateValue("SELECT headpic FROM profiles WHERE uid = '10001'");
    EXPECT_FALSE(served.empty());
    EXPECT_EQ(info().pic().value_or(""), served);
    // The button's image is loaded after the upload, so it is waited for. Width 40 identifies the
    // square cut from the 60 by 40 picture.
    ASSERT_TRUE(settle([&] {
        auto image = profile->userPhotoBtn()->imageForState(UIControlStateNormal);
        return image && image->size().width == 40;
    }));
    auto shown = profile->userPhotoBtn()->imageForState(UIControlStateNormal);
    RGBA8 left = shown->pixelAt(5, 20);
    // JPEG is lossy, so the green is checked with bounds and not as an exact colour.
    EXPECT_GT(left.g, 150);
    EXPECT_LT(left.r, 90);
    wait(1.0);
    EXPECT_FALSE(nav->presentedViewController()) << "the picker is gone";
}

TEST_F(AvatarUploadTest, aFileThatIsNoPictureAndAReplyThatIsNoJsonLeaveTheScreenUsable) {
    auto profile = openProfile();
    auto picker = pick(profile, 0);
    ASSERT_TRUE(picker);
    // A file that cannot be decoded gets no cropping step, and confirming merely closes the picker
    // without an upload.
    EXPECT_EQ(picker->viewControllers().size(), 1u) << "nothing to crop";
    tap(picker->navigationBar()->rightView());
    wait(0.6);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(seenWith("/UpdateHeadPicVl"), 0u);

    // The status is 200 but the body is HTML, so the failure arises in reading the answer and not
    // in the connection.
    service().scriptNext("api", "/nvl/mobile/UpdateHeadPicVl",
                         devservice::ScriptedReply(200, "<html>busy</html>"));
    picker = pick(profile, 1);
    ASSERT_TRUE(picker);
    tap(picker->navigationBar()->rightView());
    ASSERT_TRUE(settle([&] { return hudShows("text:数据获取失败"); }));
    wait(3.0);
    // The scripted reply took the place of the service's own handling, so no avatar row exists.
    EXPECT_EQ(stateValue("SELECT id FROM pictures WHERE uid = '10001' AND kind = 'avatar'"), "");
    profile->nickNameField()->setText("lyra3");
    save(profile);
    EXPECT_EQ(info().nickName, "lyra3") << "the screen still saves";
}

} // namespace
