/*
 * Drives the opening of a live room through the client's own screens and checks the result both on
 * screen and in the service's database. The helpers follow a person's path: levelScreen logs in
 * and chooses My room, form goes on to the registration form, typeName and pickPicture fill it in,
 * and save submits it. A chosen picture is uploaded before the createroom command goes out;
 * without one the command goes alone. The last test pushes the form directly to reach the
 * service's own level check. The picture library is a temporary folder announced through an
 * environment variable, which has to be set before the picker opens.
 */
#include "LiveIndexFixture.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "ui/live/VLNotRegisterRoomViewController.h"
#include "ui/live/VLRegisterRoomViewController.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class OpenRoomTest : public LiveIndexFixture {
protected:
    void SetUp() override {
        LiveIndexFixture::SetUp();
        UIImagePickerController::setCameraForTesting(nullptr);
        // The process id in the name keeps test processes that run at once out of each other's
        // folders. A folder left by an earlier process with the same id is removed first, so the
        // library holds exactly one picture.
        folder = std::filesystem::temp_directory_path() / ("room-pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        UIGraphicsBeginImageContextWithOptions({60, 40}, true, 1);
        CGContext* context = UIGraphicsGetCurrentContext();
        context->setFillColor(UIColor::blueColor());
        context->fillRect(CGRectMake(0, 0, 60, 40));
        // The image comes from the current context, so it has to be taken and encoded before the
        // context is ended.
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before its folder is made known below.
        std::ofstream(folder / "room.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        // The final 1 replaces a value already in the environment, so the picker can't read some
        // other folder.
        setenv("LYRANO_PICTURES", folder.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("LYRANO_PICTURES");
        std::filesystem::remove_all(folder);
        LiveIndexFixture::TearDown();
    }

    // My room from the live tab, as uid, up to the level screen.
    std::shared_ptr<VLNotRegisterRoomViewController> levelScreen(const std::string& uid) {
        logInAs(uid);
        // A later call in the same test, as in the loop over levels, finds the live tab already
        // open and just changes the user.
        if (!index)
            openLiveTab();
        tapMenu(2);
        // The result of the wait is not checked here. On a timeout topAs yields null, which the
        // callers test for.
        until([&] { return topAs<VLNotRegisterRoomViewController>() != nullptr; });
        settle(0.5);
        return topAs<VLNotRegisterRoomViewController>();
    }
    // Gives null when the level screen doesn't appear, and also when the tap opens something other
    // than the form, as it does for a user below the levels. Callers must assert before using the
    // result.
    std::shared_ptr<VLRegisterRoomViewController> form(const std::string& uid) {
        auto levels = levelScreen(uid);
        if (!levels)
            return nullptr;
        tap(*levels->registerButton());
        settle(0.5);
        return topAs<VLRegisterRoomViewController>();
    }
    void typeName(VLRegisterRoomViewController& screen, const std::string& name) {
        tap(*screen.roomNameField());
        // The old name is removed key by key, the way a person would do it, so the checks made
        // while typing run for the deletions too. An empty name leaves the field cleared.
        while (!screen.roomNameField()->text().empty())
            touch.pressKey(platform::Key::Backspace);
        touch.type(name);
        settle();
    }
    void save(VLRegisterRoomViewController& screen) {
        frame();
        touch.tap(*screen.navBar()->rightView());
        // This wait is short and doesn't promise that the command has gone out. Tests that expect
        // createroom wait for it with until.
        settle(0.2);
    }
    // Picks the library's picture through the sheet, the picker and its square.
    void pickPicture(VLRegisterRoomViewController& screen) {
        tap(*screen.roomPicBtn());
        auto sheet = screen.pictureSheet();
        // A failed ASSERT leaves this helper but not the calling test, so a test that depends on
        // the picture checks hasChosenPicture itself.
        ASSERT_TRUE(sheet);
        tap(*sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
        settle(0.6);
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(nav->presentedViewController());
        ASSERT_TRUE(picker);
        platform::Compositor::shared().renderFrameNow();
        auto* grid = findGrid(*picker->topViewController()->view());
        ASSERT_TRUE(grid);
        // cellRect is in the grid's own coordinates. Converting to a null view gives window
        // coordinates, which the bare touch point needs.
        CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        settle(0.6);
        tap(*picker->navigationBar()->rightView());
        settle(0.6);
        ASSERT_FALSE(nav->presentedViewController());
    }
    // Searches depth first, starting with the view itself, and returns the first grid or null. The
    // pointer is not owning: it is good while the picker's views live.
    static platform::PictureGridView* findGrid(UIView& view) {
        if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
            return grid;
        for (const auto& sub : view.subviews())
            if (auto* grid = findGrid(*sub))
                return grid;
        return nullptr;
    }
    // Counts over the whole request log, so the result is a total for the test and not for the
    // latest save.
    size_t uploads() {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path == "/nvl/mobile/UploadPic";
        return count;
    }
    std::string roomOf(const std::string& uid, const std::string& column) {
        std::string value = "<none>";
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* query = nullptr;
            const std::string sql = "SELECT " + column + " FROM live_rooms WHERE owner = ?";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
            sqlite3_bind_text(query, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW)
                value = std::string(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(query, 0)));
            sqlite3_finalize(query);
        });
        return value;
    }
    // An unknown id gives an empty string, which can't equal the encoded picture it is compared
    // with.
    std::string storedPicture(int64_t id) {
        std::string bytes;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* query = nullptr;
            sqlite3_prepare_v2(db, "SELECT bytes FROM live_pictures WHERE id = ?", -1, &query, nullptr);
            sqlite3_bind_int64(query, 1, id);
            if (sqlite3_step(query) == SQLITE_ROW)
                bytes = std::string(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(query, 0)));
            sqlite3_finalize(query);
        });
        return bytes;
    }
    // Reads the label whether or not the HUD is visible, so it can also return the text of a
    // message that has already faded.
    std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label ? label->text() : "";
    }

    std::filesystem::path folder;
};

// Either level is enough by itself: 5 and 0 opens the form, and so does 0 and 5. With 4 and 4 the
// form stays shut although the sum is 8, which shows that the levels are not added up.
TEST_F(OpenRoomTest, eitherLevelAtFiveOpensTheFormAndBelowOnlyTheTip) {
    struct Case {
        const char* uid;
        int64_t rich, hot;
        bool opens;
    };
    for (const Case& c : {Case{"20012", 5, 0, true}, Case{"20013", 0, 5, true}, Case{"20011", 4, 4, false}}) {
        SCOPED_TRACE(c.uid);
        // Clears alerts of the previous case, so the message checked below belongs to this one.
        VLAlertView::resetForTesting();
        auto levels = levelScreen(c.uid);
        ASSERT_TRUE(levels);
        EXPECT_EQ(levels->richLevel(), c.rich);
        EXPECT_EQ(levels->hotLevel(), c.hot);
        tap(*levels->registerButton());
        settle(0.5);
        if (c.opens) {
            EXPECT_TRUE(topAs<VLRegisterRoomViewController>());
        } else {
            EXPECT_EQ(top(), levels);
            EXPECT_EQ(alertMessage(), "财富或人气等级到达5级才可以开通直播间");
            tapAlertButton(0);
        }
        // Takes the level screen, and the form if it opened, off the stack so that the next case
        // can use the menu again.
        nav->popToViewController(side, false);
        settle();
    }
}

TEST_F(OpenRoomTest, theNameIsJudgedWhileTypedAndAgainOnSave) {
    auto screen = form("20012");
    ASSERT_TRUE(screen);
    struct Case {
        const char* name;
        std::string text;
        std::string verdict;
    };
    // Length is counted in UTF-16 units, where the note sign takes two. The first name is 8 + 6 +
    // 2 = 16 and passes; the second is 8 + 7 + 2 = 17 and is refused, though it has just 16
    // characters. Blanks count as a name while typing.
    const std::vector<Case> cases = {
        {"16 units", "一二三四五六七八abcdef🎵", ""},
        {"17 units", "一二三四五六七八abcdefg🎵", "房间名称不能超过16个字"},
        {"blanks only", "   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeName(*screen, c.text);
        // A name that is too long stays in the field whole; the verdict appears beside it and
        // nothing is cut off.
        EXPECT_EQ(screen->roomNameField()->text(), c.text);
        EXPECT_EQ(screen->roomNameCheckLabel()->text(), c.verdict);
    }
    // Typing a letter and deleting it reaches the empty field through an edit, which is what
    // brings up the verdict.
    typeName(*screen, "x");
    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_EQ(screen->roomNameCheckLabel()->text(), "房间名称不能为空");

    for (const auto& c : {cases[1], Case{"empty", "", "房间名称不能为空"}}) {
        VLAlertView::resetForTesting();
        typeName(*screen, c.text);
        save(*screen);
        EXPECT_TRUE(shown(c.verdict)) << c.name;
    }
    // Both names were refused by the client, so no command may have reached the service.
    EXPECT_EQ(commandsSeen("createroom"), 0u);
}

TEST_F(OpenRoomTest, withoutAPictureTheRoomIsCreatedAndOpensInPlaceOfTheForm) {
    auto screen = form("20012");
    ASSERT_TRUE(screen);
    typeName(*screen, "一二三四五六七八abcdef🎵");
    // Cancelling the sheet leaves the placeholder.
    tap(*screen->roomPicBtn());
    tap(*screen->pictureSheet()->buttonAtIndex(screen->pictureSheet()->cancelButtonIndex()));
    EXPECT_FALSE(screen->hasChosenPicture());
    save(*screen);
    ASSERT_TRUE(until([&] { return commandsSeen("createroom") == 1; }));
    // Long enough for the reply to be handled, but well under the second after which the room
    // replaces the form. A longer wait here would break the check of top() below.
    drain(0.3);
    EXPECT_EQ(hudText(), "操作成功");
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(roomOf("20012", "name"), "一二三四五六七八abcdef🎵");
    EXPECT_EQ(roomOf("20012", "logo"), "");
    EXPECT_EQ(top(), screen) << "the room opens a second later";

    auto room = enteredRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->rid(), roomOf("20012", "rid"));
    EXPECT_TRUE(room->fromRegisterPage());
    // The room stands directly on the side menu: the level screen and the form are gone from the
    // stack, so leaving the room can't lead back to them.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[0], side);
    leaveRoom();
    EXPECT_EQ(top(), side);

    // My room now opens the room itself.
    tapMenu(2);
    auto again = enteredRoom();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rid(), room->rid());
    leaveRoom();
}

TEST_F(OpenRoomTest, aChosenPictureIsUploadedFirstAndBecomesTheRoomsLogo) {
    auto screen = form("20013");
    ASSERT_TRUE(screen);
    typeName(*screen, "蓝");
    pickPicture(*screen);
    ASSERT_TRUE(screen->hasChosenPicture());
    // Encoded from the image on the button before saving. The stored bytes are compared with it
    // exactly, so the client has to upload that same image at the same quality.
    auto jpeg = UIImageJPEGRepresentation(screen->roomPicBtn()->imageForState(UIControlStateNormal), 1.0);
    ASSERT_TRUE(jpeg);
    save(*screen);
    ASSERT_TRUE(until([&] { return commandsSeen("createroom") == 1; }));
    drain(0.3);
    EXPECT_EQ(uploads(), 1u);
    const std::string logo = roomOf("20013", "logo");
    const auto slash = logo.rfind('/');
    // Without this check a logo with no slash would go to stoll from its first character, since
    // npos + 1 is 0. A logo ending in "/12" gives the id 12.
    ASSERT_NE(slash, std::string::npos) << logo;
    const int64_t id = std::stoll(logo.substr(slash + 1));
    EXPECT_EQ(storedPicture(id), std::string(jpeg->begin(), jpeg->end()));
    ASSERT_TRUE(enteredRoom());
    leaveRoom();
}

TEST_F(OpenRoomTest, refusalsAndMissingRepliesSayWhyAndKeepTheForm) {
    struct Case {
        const char* name;
        std::function<void()> script;
        bool withPicture;
        std::string message;
        size_t creations;
    };
    // The order matters. The two upload failures share one chosen picture and must stop before
    // createroom, hence 0 creations; the last case sends the command, hence 1, and gets no usable
    // answer.
    const std::vector<Case> cases = {
        {"upload refused",
         [&] {
             service().scriptNext("api", "/nvl/mobile/UploadPic",
                                  devservice::ScriptedReply(200, R"({"status":413,"msg":"图片太大"})"));
         },
         true, "图片太大", 0},
        {"upload answer not JSON",
         [&] {
             service().scriptNext("api", "/nvl/mobile/UploadPic", devservice::ScriptedReply(200, "<html>"));
         },
         true, "操作失败请稍后再试", 0},
        {"creation without a reply", [&] { scriptCommand("createroom", {}, 500); }, false,
         "操作失败请稍后再试", 1},
    };
    auto screen = form("20012");
    ASSERT_TRUE(screen);
    typeName(*screen, "夜");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VLAlertView::resetForTesting();
        // Picks a picture in the first case. A refused upload leaves it chosen, so the second case
        // goes straight to saving.
        if (c.withPicture && !screen->hasChosenPicture())
            pickPicture(*screen);
        // The earlier cases left their picture on the button, so the placeholder goes back on to
        // save without one.
        if (!c.withPicture)
            screen->roomPicBtn()->setImage(UIImage::imageNamed("family_edit_add_image"),
                                           UIControlStateNormal);
        c.script();
        // The command log runs on through all the cases, so the difference is what counts.
        const size_t before = commandsSeen("createroom");
        save(*screen);
        EXPECT_TRUE(until([&] { return shown(c.message); }));
        drain();
        EXPECT_EQ(commandsSeen("createroom") - before, c.creations);
        EXPECT_EQ(top(), screen);
        // The name was typed once, before the loop. It has to survive each failure for the next
        // case to be able to save.
        EXPECT_EQ(screen->roomNameField()->text(), "夜");
    }
    EXPECT_EQ(roomOf("20012", "rid"), "<none>");
}

TEST_F(OpenRoomTest, theServiceRefusesAUserBelowTheLevelsWhateverTheClientShows) {
    logInAs("20011");
    openLiveTab();
    // The form is pushed by hand because this user, at 4 and 4, would be stopped at the level
    // screen and never send the command.
    auto screen = std::make_shared<VLRegisterRoomViewController>();
    nav->pushViewController(screen, false);
    settle();
    typeName(*screen, "偷开");
    save(*screen);
    ASSERT_TRUE(until([&] { return commandsSeen("createroom") == 1; }));
    // Longer than the second a created room takes to open, so a form still on top means that no
    // room is coming.
    drain(1.5);
    EXPECT_TRUE(shown("财富或人气等级到达5级才可以开通直播间"));
    // The service's own reason is shown in place of the general failure text, not along with it.
    EXPECT_FALSE(shown("操作失败请稍后再试"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->roomNameField()->text(), "偷开");
    EXPECT_EQ(roomOf("20011", "rid"), "<none>");
}

} // namespace
