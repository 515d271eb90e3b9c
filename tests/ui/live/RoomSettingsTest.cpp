#include "LiveRoomFixture.h"

#include "base/category/NSStringExtended.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLRoomManagerViewController.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

class RoomSettingsTest : public LiveRoomFixture {
protected:
    void SetUp() override {
        LiveRoomFixture::SetUp();
        // No camera is set, and pickPicture counts on the sheet's first other button leading to
        // the picture library.
        UIImagePickerController::setCameraForTesting(nullptr);
        platform::KeyboardPresenter::shared().setPlainKeyboardHeight(250);
        // The process id in the name keeps test processes that run side by side out of each
        // other's folders. Leftovers under the same name are removed first, so room.png is the
        // only picture in it.
        folder = std::filesystem::temp_directory_path() / ("settings-pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        UIGraphicsBeginImageContextWithOptions({60, 40}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::blueColor());
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 60, 40));
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the app can look for it.
        std::ofstream(folder / "room.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        setenv("LYRANO_PICTURES", folder.c_str(), 1);
    }
    void TearDown() override {
        // The screen is released before the fixture beneath it is taken down. The variable is
        // unset because it belongs to the whole process and would otherwise reach later tests.
        settings.reset();
        unsetenv("LYRANO_PICTURES");
        std::filesystem::remove_all(folder);
        LiveRoomFixture::TearDown();
    }

    // Pushes the settings of rid and waits for the information reply.
    void open(bool owner, const std::string& rid = "100") {
        settings = VLChangeRoomInfoViewController::initWithRid(rid, owner);
        nav->pushViewController(settings, false);
        // The screen exists before its data does, so the information reply is awaited. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return settings->roomInfo() != nullptr; }, 10));
        touch.wait(1);
    }
    void replaceText(UITextField& field, const std::string& text) {
        touch.tap(field);
        touch.wait(0.3);
        ASSERT_TRUE(field.isFirstResponder());
        // The size is in bytes, so a name with Chinese characters gets more presses than it has
        // characters: "Lyra的歌房" takes 13 for 7. The surplus falls on an emptied field. The count
        // is taken once, so the loop ends even if the field rewrites its text while being edited.
        for (size_t left = field.text().size(); left > 0; --left)
            touch.pressKey(platform::Key::Backspace);
        touch.type(text);
        touch.wait(0.1);
    }
    void save() {
        frame();
        touch.tap(*settings->navBar()->rightView());
        touch.wait(0.2);
    }
    bool errorShown(const std::string& text) {
        // Looks through every alert recorded since the last reset, so a test that expects the same
        // text twice must call resetForTesting in between.
        for (const auto& shown : VLAlertView::shownForTesting())
            if (shown.text == text)
                return true;
        return false;
    }
    std::string room(const std::string& column, const std::string& rid = "100") {
        std::string value = "<none>";
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* query = nullptr;
            // A column name cannot be bound as a parameter, so it is joined into the statement,
            // while rid is bound. Values are read as text, which is why numbers such as mictime
            // are compared with strings like "60".
            sqlite3_prepare_v2(db, ("SELECT " + column + " FROM live_rooms WHERE rid = ?").c_str(), -1,
                               &query, nullptr);
            sqlite3_bind_text(query, 1, rid.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
            sqlite3_finalize(query);
        });
        return value;
    }
    size_t saves() { return commandsSeen("updateroominfo"); }
    // Take the count from saves() before tapping save; a count taken afterwards may already
    // include the request, and this would then wait until it times out.
    bool saved(size_t before) {
        return runUntil([&] { return saves() > before; }, 10);
    }
    double micPanelHeight() { return settings->onMicLimitBgView()->frame().size.height; }
    // Picks the library's picture through the sheet, the picker and its square.
    void pickPicture() {
        touch.tap(*settings->roomPicBtn());
        touch.wait(0.6);
        auto sheet = settings->pictureSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "选取图片");
        touch.tap(*sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
        touch.wait(0.6);
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(nav->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        // The grid has to be laid out before it can say where its first square lies, so a frame is
        // drawn at once.
        platform::Compositor::shared().renderFrameNow();
        auto* grid = findGrid(*picker->topViewController()->view());
        ASSERT_TRUE(grid);
        // Converting to a null view gives window coordinates, which the touch needs. Square 0 is
        // the picture written in SetUp.
        CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        touch.wait(0.6);
        touch.tap(*picker->navigationBar()->rightView());
        touch.wait(0.6);
        ASSERT_FALSE(nav->presentedViewController());
    }
    // Searches depth first, starting with the view itself. The pointer returned belongs to the
    // view tree and is good only while the picker is shown.
    static platform::PictureGridView* findGrid(UIView& view) {
        if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
            return grid;
        for (const auto& sub : view.subviews())
            if (auto* grid = findGrid(*sub))
                return grid;
        return nullptr;
    }
    size_t uploads() {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.path == "/nvl/mobile/UploadPic";
        return count;
    }
    // The count may be at most 5, the number of ids listed. They are inserted in this order, and
    // the tests rely on 20001 coming first.
    void makeAdmins(int count) {
        const char* const uids[] = {"20001", "20002", "20003", "20011", "20012"};
        for (int i = 0; i < count; ++i)
            stateRun(std::string("INSERT INTO live_admins VALUES (100, '") + uids[i] + "')");
    }

    std::filesystem::path folder;
    std::shared_ptr<VLChangeRoomInfoViewController> settings;
};

TEST_F(RoomSettingsTest, theMicrophoneLimitOpensFromTheRoomsSeconds) {
    struct Case {
        int seconds;
        bool on;
        const char* field;
        double panel;
    };
    // Seconds are shown as whole minutes, so 90 gives "1" and 600 gives "10". At 0 the switch is
    // off, the panel folded and the field transparent, yet it already holds the default "3".
    for (const Case& c : {Case{0, false, "3", VLChangeRoomInfoViewController::kMicPanelFolded},
                          Case{90, true, "1", VLChangeRoomInfoViewController::kMicPanelUnfolded},
                          Case{600, true, "10", VLChangeRoomInfoViewController::kMicPanelUnfolded}}) {
        SCOPED_TRACE(c.seconds);
        stateRun("UPDATE live_rooms SET mictime = " + std::to_string(c.seconds) + " WHERE rid = 100");
        open(true);
        EXPECT_EQ(settings->onMicLimitSwith()->isOn(), c.on);
        EXPECT_EQ(settings->onMicLimitField()->text(), c.field);
        EXPECT_EQ(micPanelHeight(), c.panel);
        EXPECT_EQ(settings->onMicLimitField()->alpha(), c.on ? 1 : 0);
        // The screen reads the limit when it opens, so the next case needs a new one.
        nav->popToRootViewControllerAnimated(false);
        settings.reset();
    }
    // Switched on, the folded row shows its 3 minutes again.
    stateRun("UPDATE live_rooms SET mictime = 0 WHERE rid = 100");
    open(true);
    touch.tap(*settings->onMicLimitSwith());
    touch.wait(0.5);
    EXPECT_TRUE(settings->onMicLimitSwith()->isOn());
    EXPECT_EQ(micPanelHeight(), VLChangeRoomInfoViewController::kMicPanelUnfolded);
    EXPECT_EQ(settings->onMicLimitField()->alpha(), 1);
    EXPECT_EQ(settings->onMicLimitField()->text(), "3");
    // Unfolding moves the administrator panel down, so the scrollable height must follow it: the
    // panel's lower edge plus 20.
    EXPECT_EQ(settings->scrollView()->contentSize().height,
              settings->managerBgView()->frame().origin.y + settings->managerBgView()->frame().size.height +
                  20);
}

TEST_F(RoomSettingsTest, theNumberFieldKeepsTheDecimalFormOfItsInteger) {
    // The field keeps the number at the start of what was typed: "12x" becomes 12, "007" loses its
    // zeros, and a text without leading digits becomes 0.
    open(true);
    for (const auto& [typed, shown] :
         std::vector<std::pair<std::string, std::string>>{{"007", "7"}, {"abc", "0"}, {"12x", "12"}}) {
        SCOPED_TRACE(typed);
        replaceText(*settings->onMicLimitField(), typed);
        EXPECT_EQ(settings->onMicLimitField()->text(), shown);
    }
}

TEST_F(RoomSettingsTest, savingChecksTheEntriesAndSendsMinutesAsSeconds) {
    stateRun("UPDATE live_rooms SET mictime = 90 WHERE rid = 100");
    struct Case {
        const char* what;
        std::string name;
        const char* minutes; // "" leaves the field as it is
        bool switchOff;
        const char* refusal; // "" when it saves
        const char* mictime; // what the stand-in keeps
    };
    const std::string sixteen = "一二三四五六七八九十一二三四五六";
    // Opening with 90 seconds shows 1 minute, so even an unchanged save writes 60. The name limit
    // counts characters, not bytes: sixteen Chinese characters pass although they take 48 bytes.
    // Minutes must lie between 1 and 10, but with the switch off the field is not checked, so 11
    // is accepted and 0 is stored.
    const Case cases[] = {
        {"unchanged", "Lyra的歌房", "", false, "", "60"},
        {"16 units", sixteen, "", false, "", "60"},
        {"17 units", sixteen + "七", "", false, VLChangeRoomInfoViewController::kNameRefused, ""},
        {"empty name", "", "", false, VLChangeRoomInfoViewController::kNameRefused, ""},
        {"0 minutes", "Lyra的歌房", "0", false, VLChangeRoomInfoViewController::kLimitRefused, ""},
        {"11 minutes", "Lyra的歌房", "11", false, VLChangeRoomInfoViewController::kLimitRefused, ""},
        {"10 minutes", "Lyra的歌房", "10", false, "", "600"},
        {"switched off", "Lyra的歌房", "11", true, "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases may have saved a new name or limit, so the row is put back before the
        // screen reads it.
        stateRun("UPDATE live_rooms SET mictime = 90, name = 'Lyra的歌房' WHERE rid = 100");
        VLAlertView::resetForTesting();
        open(true);
        if (c.name != "Lyra的歌房")
            replaceText(*settings->roomNameField(), c.name);
        // Tests for an empty string by its first character; "0" is not empty, so that case is
        // typed.
        if (*c.minutes)
            replaceText(*settings->onMicLimitField(), c.minutes);
        // Switched off only after typing, while the row is still unfolded and its field can be
        // tapped.
        if (c.switchOff) {
            touch.tap(*settings->onMicLimitSwith());
            touch.wait(0.6);
        }
        const size_t before = saves();
        save();
        if (*c.refusal) {
            // There is no reply to wait for when an entry is refused, so a short wait gives a
            // wrongly sent request time to show up in the count.
            touch.wait(0.3);
            EXPECT_TRUE(errorShown(c.refusal));
            EXPECT_EQ(saves(), before);
            EXPECT_EQ(nav->topViewController(), settings);
        } else {
            ASSERT_TRUE(saved(before));
            ASSERT_TRUE(runUntil([&] { return nav->topViewController() != settings; }, 10)) << "popped";
            EXPECT_EQ(room("mictime"), c.mictime);
            EXPECT_EQ(room("name"), c.name);
        }
        nav->popToRootViewControllerAnimated(false);
        settings.reset();
    }
}

// The notice arrives escaped once and is shown as it is; the picture address
// is sent back as it was meant, escaped once by the request alone.
TEST_F(RoomSettingsTest, aNoticeAndPictureAddressSurviveOpeningAndSavingUnchanged) {
    // The plus, the percent sign and the %2F in the address each change if the text is decoded
    // once too often: the plus becomes a space and %2F a slash. Both strings go straight into the
    // SQL, so they must not contain a single quote.
    const std::string notice = "1+1 100% <b>";
    const std::string logo = "http://127.0.0.1:1/live/a%2Fb+c.jpg";
    stateRun("UPDATE live_rooms SET msg = '" + notice + "', logo = '" + logo + "' WHERE rid = 100");
    open(true);
    EXPECT_EQ(settings->introField()->text(), notice);
    const size_t before = saves();
    save();
    ASSERT_TRUE(saved(before));
    EXPECT_EQ(room("msg"), notice);
    EXPECT_EQ(room("logo"), logo);
    // Another member entering the room receives both texts escaped once, so a single decode must
    // give back the originals.
    ScriptedMember other(service(), "20001");
    ASSERT_TRUE(other.enterAndJoin("100"));
    EXPECT_EQ(stringDecode(other.enterReply().value("msg", "")).value_or(""), notice);
    EXPECT_EQ(stringDecode(other.enterReply().value("logo", "")).value_or(""), logo);
}

TEST_F(RoomSettingsTest, aNewPictureIsUploadedThenSentAsTheLogo) {
    open(true);
    pickPicture();
    EXPECT_TRUE(settings->isChangeImage());
    const size_t before = saves();
    save();
    ASSERT_TRUE(saved(before));
    EXPECT_EQ(uploads(), 1u);
    // The logo now stored must be the address handed out for the uploaded picture, not the one the
    // room had before.
    EXPECT_NE(room("logo").find("/live/pic/"), std::string::npos) << room("logo");
}

TEST_F(RoomSettingsTest, aRefusedOrUnreadableUploadChangesNothing) {
    struct Case {
        const char* what;
        devservice::ScriptedReply reply;
        const char* shown;
    };
    const Case cases[] = {
        {"refused", devservice::ScriptedReply(200, R"({"status":402,"msg":"图片太大"})"), "图片太大"},
        {"not JSON", devservice::ScriptedReply(200, "<html>busy</html>", "text/html"),
         VLChangeRoomInfoViewController::kSaveFailed},
        {"no reply", devservice::ScriptedReply::dropped(0, ""), VLChangeRoomInfoViewController::kSaveFailed},
    };
    // The screen is opened and the picture picked once for the three cases. A failed upload keeps
    // the picture pending, so each save tries to upload it again.
    open(true);
    pickPicture();
    const std::string logo = room("logo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last two cases show the same message, so without this reset the third would pass on
        // the second's alert.
        VLAlertView::resetForTesting();
        service().scriptNext("api", "/nvl/mobile/UploadPic", c.reply);
        const size_t before = uploads();
        save();
        ASSERT_TRUE(runUntil([&] { return errorShown(c.shown); }, 15));
        EXPECT_EQ(uploads(), before + 1);
        // Checked against zero rather than an earlier count: no settings may be sent in any of the
        // cases once the upload has failed.
        EXPECT_EQ(saves(), 0u);
        EXPECT_EQ(room("logo"), logo);
        EXPECT_EQ(nav->topViewController(), settings);
    }
}

TEST_F(RoomSettingsTest, anotherUserOnlyLooks) {
    makeAdmins(2);
    open(false);
    EXPECT_EQ(settings->navItem()->title(), "房间信息");
    EXPECT_FALSE(settings->navBar()->rightView());
    EXPECT_FALSE(settings->roomNameField()->isEnabled());
    EXPECT_FALSE(settings->onMicLimitField()->isEnabled());
    EXPECT_FALSE(settings->onMicLimitSwith()->isEnabled());
    EXPECT_FALSE(settings->roomPicBtn()->isEnabled());
    EXPECT_FALSE(settings->introField()->textView()->isEditable());
    // The administrator panel still answers a tap for a visitor; only the manage buttons in its
    // list are withheld.
    touch.tap(*settings->managerBgView());
    touch.wait(0.6);
    auto list = std::dynamic_pointer_cast<VLRoomManagerViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    list->tableView()->layoutIfNeeded();
    for (long row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(
            list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->manageBtn()->isHidden());
    }
}

TEST_F(RoomSettingsTest, thePanelShowsTheFirstThreeAdministratorsFromTheRight) {
    // The counts cover an empty panel, a partly filled one and more administrators than there are
    // pictures. Picture i shows only when i is below the count, so 1 shows the first alone, while
    // 5 shows every picture and still lists five rows.
    for (int count : {0, 1, 5}) {
        SCOPED_TRACE(count);
        // Removes those of the previous round, whose ids would otherwise be inserted again.
        stateRun("DELETE FROM live_admins WHERE rid = 100");
        makeAdmins(count);
        open(true);
        ASSERT_EQ(settings->adminArray().size(), static_cast<size_t>(count));
        const auto pictures = settings->managerPicViews();
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i]->isHidden(), static_cast<int>(i) >= count) << i;
        EXPECT_GT(pictures[0]->frame().origin.x, pictures[1]->frame().origin.x) << "the first at the right";
        if (count > 0) {
            EXPECT_EQ(settings->adminArray()[0]->uid(), "20001") << "in the order they were made";
        }
        touch.tap(*settings->managerBgView());
        touch.wait(0.6);
        auto list = std::dynamic_pointer_cast<VLRoomManagerViewController>(nav->topViewController());
        if (count == 0) {
            EXPECT_EQ(nav->topViewController(), settings) << "nothing to list";
        } else {
            ASSERT_TRUE(list);
            EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), count);
        }
        nav->popToRootViewControllerAnimated(false);
        settings.reset();
    }
}

TEST_F(RoomSettingsTest, theOwnerRemovesAnAdministratorFromTheList) {
    makeAdmins(2);
    open(true);
    touch.tap(*settings->managerBgView());
    touch.wait(0.6);
    auto list = std::dynamic_pointer_cast<VLRoomManagerViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<VLLiveRoomAudienceCell>(
        table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    // Taps on a row and its picture do nothing.
    touch.tap(*cell->userImageView());
    touch.tap(*cell);
    touch.wait(0.4);
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_FALSE(list->manageSheet());
    EXPECT_EQ(platform::AlertStack::shared().count(), 0u);

    ASSERT_FALSE(cell->manageBtn()->isHidden());
    touch.tap(*cell->manageBtn());
    touch.wait(0.6);
    auto sheet = list->manageSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "管理员管理");
    ASSERT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), "取消管理员");
    // Removal takes two steps: the sheet's button only raises a confirmation, and the alert's
    // button 1 confirms it. The row goes once the service has answered, so the row count is
    // awaited.
    touch.tap(*sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
    touch.wait(0.6);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "确定取消管理员资格?");
    tapAlertButton(1);
    ASSERT_TRUE(runUntil([&] { return table.numberOfRowsInSection(0) == 1; }, 10));
    touch.wait(0.5);
    EXPECT_EQ((*list->dataArray())[0]->uid(), "20002");
    EXPECT_EQ(settings->adminArray().size(), 2u) << "the settings keep their own list";
    // The service is asked directly, so the check does not rest on the app's own list. Row 0 was
    // 20001, which leaves 20002.
    ScriptedMember owner(service(), "10001");
    Json info = owner.command(ScriptedMember::urls().buildGetRoomInfoUrlWithUID("10001", owner.sid(), "100"));
    ASSERT_EQ(info.value("admin", Json::array()).size(), 1u) << info.dump();
    EXPECT_EQ(info["admin"][0].value("uid", 0), 20002);
}

// Replies the service controls, in shapes it should not send.
TEST_F(RoomSettingsTest, oddInformationRepliesOpenWithoutHarm) {
    // The fields have wrong types, a negative time, or an administrator list mixed with junk. Only
    // one entry has a usable uid, hence at most one administrator. The check inside open also
    // requires that each reply still yields room information.
    const char* const replies[] = {
        R"({"status":1,"name":7,"logo":[],"msg":{},"time_on_mic":"x","admin":{"uid":1}})",
        R"({"status":1,"name":"Room","time_on_mic":120,"admin":[3,"x",null,{"uid":"20001","nickname":5}]})",
        R"({"status":1,"time_on_mic":-5,"admin":"none"})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        devservice::ScriptedReply scripted(200, reply);
        // Naming the command ties the scripted reply to getroominfo, so another request to the
        // same path does not use it up.
        scripted.command = "getroominfo";
        service().scriptNext("live_room", "/zvsinger.s", scripted);
        open(true);
        EXPECT_LE(settings->adminArray().size(), 1u);
        nav->popToRootViewControllerAnimated(false);
        settings.reset();
    }
}

TEST_F(RoomSettingsTest, theNoticeTakesAtMostOneHundredCharacters) {
    open(true);
    // One character over the limit, set from code rather than typed: the text is cut to the first
    // 100 instead of being refused.
    settings->introField()->setText(std::string(101, 'a'));
    EXPECT_EQ(settings->introField()->text(), std::string(100, 'a'));
}

} // namespace
