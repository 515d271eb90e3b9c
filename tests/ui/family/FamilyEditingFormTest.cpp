/*
 * Runs the family form in its two modes: opened empty it creates a family, opened with a fetched
 * record it edits one. fillCreate gives a form that passes the checks, so a test can spoil one
 * part or script one reply and know where the tip came from. Scripted replies cover refusals and
 * broken answers, while other submits reach the service, whose tables then show what was saved.
 * Alerts and pushed forms outlive a table row, so the loops clear them before the next one.
 */
#include "FamilyRowsFixture.h"

#include "base/model/VLFamilyInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/FamilyRoutes.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIResponder.h"
#include "ui/family/VLFamilyEditingViewController.h"

namespace {

// The family form: creating by a user in no family (20005 applies elsewhere,
// so 20003's seat is freed for it), editing family 1 by its leader 20001.
class FamilyEditingFormTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }
    void TearDown() override {
        // The edit test registers this object with a handler that refers to a local variable of
        // the test body. It has to be removed before another post could call it.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        FamilyRowsFixture::TearDown();
    }

    std::shared_ptr<VLFamilyEditingViewController> openCreate() {
        auto form = std::make_shared<VLFamilyEditingViewController>();
        nav->pushViewController(form, false);
        settle();
        return form;
    }
    std::shared_ptr<VLFamilyEditingViewController> openEdit() {
        // Passing a record to the constructor is what puts the form into edit mode.
        auto form = std::make_shared<VLFamilyEditingViewController>(fetchFamily(kStarRiver));
        nav->pushViewController(form, false);
        settle();
        return form;
    }
    void typeInto(const std::shared_ptr<UITextField>& field, const std::string& text) {
        tap(*field);
        touch.type(text);
        settle();
    }
    void choosePicture(VLFamilyEditingViewController& form) {
        // The form takes its picture from the button's image, so setting that image stands for a
        // whole trip through the picker.
        form.addImageBtn()->setImage(
            platform::WebImageCoder::decode(content::PictureWriter::jpeg(120, 120, 7)), UIControlStateNormal);
    }
    // Sets the texts directly, without the keyboard, to values within the limits: a name of 3
    // characters out of 8, a badge of 1 out of 3 and a phone of 11.
    void fillCreate(VLFamilyEditingViewController& form) {
        form.familyNameField()->setText("新家族");
        form.badgeField()->setText("新");
        form.leaderNameField()->setText("张三");
        form.phoneField()->setText("13800000000");
        form.qqField()->setText("12345");
        choosePicture(form);
    }
    void submit(VLFamilyEditingViewController& form) {
        // The bar item carries its button as a custom view, so the tap has to go to that view.
        tap(*form.navItem()->rightBarButtonItem()->customView());
        settle(0.5);
    }
    // Gives an empty text when no alert is up, so a missing alert fails the comparison instead of
    // crashing the test.
    std::string tip() {
        auto alert = shownAlert();
        return alert ? alert->message() : "";
    }
};

TEST_F(FamilyEditingFormTest, fieldChecksAsTables) {
    logIn("20003");
    auto form = openCreate();
    // An empty message means the text is accepted. Names turn at 8 against 9 characters, badges at
    // 3 against 4 and phones at 11 against 10. The name with an emoji among 9 characters gets the
    // length text, so length is checked before emoji; the short one with an emoji gets the emoji
    // text.
    const struct {
        std::shared_ptr<UITextField> field;
        std::string text, message;
    } cases[] = {
        {form->familyNameField(), "一二三四五六七八", ""},
        {form->familyNameField(), "一二三四五六七八九", "家族昵称必须再8个字以内"},
        {form->familyNameField(), "一二三四五六七😀九", "家族昵称必须再8个字以内"},
        {form->familyNameField(), "一二😀", "家族昵称里不能有表情"},
        {form->familyNameField(), "", "家族昵称不能为空"},
        {form->badgeField(), "星河团", ""},
        {form->badgeField(), "星河团队", "家族徽章必须在3个字以内"},
        {form->badgeField(), "", "家族徽章不能为空"},
        {form->badgeField(), "😀", "家族徽章里不能有表情"},
        {form->phoneField(), "abcdefghijk", ""},
        {form->phoneField(), "1380000000", "家族长电话必须为11位数字"},
        {form->phoneField(), "", "家族长电话不能为空"},
        {form->leaderNameField(), "", "家族长姓名不能为空"},
        {form->qqField(), "", "qq号不能为空"},
    };
    for (const auto& c : cases) {
        c.field->setText(c.text);
        // checkTextField returns nothing for a good field, which value_or turns into the table's
        // empty message.
        EXPECT_EQ(form->checkTextField(*c.field).value_or(""), c.message) << c.text;
    }

    // The badge preview follows the typing up to three characters.
    form->badgeField()->setText("");
    typeInto(form->badgeField(), "星河团");
    EXPECT_EQ(form->badgeNameLabel()->text(), "星河团");
    EXPECT_EQ(form->badgeCheckResultLabel()->text(), "");
    // The field still has the focus, so this adds a fourth character. The preview keeps the last
    // badge that fitted while the error appears beside it.
    touch.type("队");
    settle();
    EXPECT_EQ(form->badgeNameLabel()->text(), "星河团");
    EXPECT_EQ(form->badgeCheckResultLabel()->text(), "家族徽章必须在3个字以内");
}

TEST_F(FamilyEditingFormTest, theFirstFailingFieldInOrderIsToldAndRefocused) {
    logIn("20003");
    const struct {
        const char* broken;
        std::string message;
    } cases[] = {
        {"name", "家族昵称不能为空"},          {"badge", "家族徽章不能为空"},
        {"picture", "请选择家族图片"},         {"leader", "家族长姓名不能为空"},
        {"phone", "家族长电话必须为11位数字"}, {"qq", "qq号不能为空"},
    };
    for (const auto& c : cases) {
        auto form = openCreate();
        fillCreate(*form);
        const std::string broken = c.broken;
        if (broken == "name")
            form->familyNameField()->setText("");
        // The name row empties the badge as well. Only the name's text is expected, which proves
        // that the name is checked first.
        if (broken == "name" || broken == "badge")
            form->badgeField()->setText("");
        // Putting the placeholder back undoes choosePicture, since the form counts that image as
        // no picture.
        if (broken == "picture")
            form->addImageBtn()->setImage(
                UIImage::imageNamed(VLFamilyEditingViewController::kPlaceholderImage), UIControlStateNormal);
        // The picture row spoils the leader's name too, to prove that the picture is checked
        // before it.
        if (broken == "leader" || broken == "picture")
            form->leaderNameField()->setText("");
        if (broken == "phone")
            form->phoneField()->setText("123");
        if (broken == "qq")
            form->qqField()->setText("");
        submit(*form);
        EXPECT_EQ(tip(), c.message) << broken;
        // The form moves the focus, or opens the picture sheet, once the alert is answered, so the
        // checks on both come after this.
        answerAlert(0);
        if (broken == "picture") {
            EXPECT_TRUE(shownSheet()) << "the picture sheet opens";
        } else if (broken == "name") {
            EXPECT_TRUE(form->familyNameField()->isFirstResponder());
        } else if (broken == "phone") {
            EXPECT_TRUE(form->phoneField()->isFirstResponder());
        }
        // Leaves nothing on the stack that the next row could take for its own alert.
        platform::AlertStack::shared().reset();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(requestsTo("/CreateFamily").empty());
}

TEST_F(FamilyEditingFormTest, eachCreateAnswerGivesItsTextAndThePictureArrivesAtQualityOneTenth) {
    logIn("20003");
    seed("DELETE FROM family_members WHERE uid = '20003'");
    // Status 604 shows the service's own msg, while 700, which has no text of its own, gets the
    // general failure text.
    const struct {
        std::string reply, tip;
    } cases[] = {
        {R"({"status":602})", "您已有创建家族的申请，不能重复申请"},
        {R"({"status":603})", "您已加入家族，请退出后再创建"},
        {R"({"status":604,"msg":"审核中"})", "审核中"},
        {R"({"status":605})", "家族名称已经被占用，再想一个新的吧"},
        {R"({"status":606})", "家族徽章已经被占用，再想一个新的吧"},
        {R"({"status":700})", "创建家族失败，请稍后再试"},
    };
    for (const auto& c : cases) {
        auto form = openCreate();
        fillCreate(*form);
        // Each submit uses up its scripted reply, so the submit after the loop meets the service's
        // real answer. The refused forms stored nothing, which is why exactly one family has the
        // name at the end.
        scriptApi("/CreateFamily", 200, c.reply);
        submit(*form);
        ASSERT_TRUE(until([&] { return shownAlert() != nullptr; })) << c.reply;
        EXPECT_EQ(tip(), c.tip);
        EXPECT_TRUE(hud->loadingGone());
        answerAlert(0);
        EXPECT_EQ(top(), form) << "a refusal keeps the form";
        nav->popToRootViewControllerAnimated(false);
        settle();
    }

    auto form = openCreate();
    fillCreate(*form);
    submit(*form);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(tip(), "您已申请成功，请等待系统确认");
    // Encodes the button's image again at the same quality. The same image and quality give the
    // same bytes, so the form's data can be compared whole.
    const auto expected =
        *UIImageJPEGRepresentation(form->addImageBtn()->imageForState(UIControlStateNormal), 0.1);
    EXPECT_EQ(*form->pictureData(), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM families WHERE name = '新家族'"), 1);
    // For text SQLite's length counts characters and stops at the first zero byte. The cast to
    // BLOB makes it count all the bytes of the JPEG.
    EXPECT_EQ(scalar("SELECT length(CAST(picture AS BLOB)) FROM families WHERE name = '新家族'"),
              static_cast<int64_t>(expected.size()))
        << "the stand-in holds the JPEG of quality 0.1";
    answerAlert(0);
    EXPECT_NE(top(), form);
}

TEST_F(FamilyEditingFormTest, badRepliesLeaveTheFormAsTypedWithoutTheLoadingNotice) {
    logIn("20003");
    seed("DELETE FROM family_members WHERE uid = '20003'");
    // The three replies fail at different depths: a body that cannot be parsed, a valid body
    // saying the login is gone, and a connection dropped before the reply is whole.
    const struct {
        const char* what;
        devservice::ScriptedReply reply;
    } cases[] = {{"not json", devservice::ScriptedReply(200, "not json")},
                 {"logged out", devservice::ScriptedReply(200, R"({"status":1002})")},
                 {"cut off", devservice::ScriptedReply::dropped(0, R"({"status":200})")}};
    for (const auto& c : cases) {
        const std::string reply = c.what;
        auto form = openCreate();
        fillCreate(*form);
        service().scriptNext("api", "/nvl/mobile/CreateFamily", c.reply);
        submit(*form);
        // The loading notice is also absent before the request goes out, so a recorded request is
        // asked for as well.
        ASSERT_TRUE(until([&] { return hud->loadingGone() && !requestsTo("/CreateFamily").empty(); }))
            << reply;
        settle(0.5);
        EXPECT_EQ(form->familyNameField()->text(), "新家族") << reply;
        EXPECT_EQ(top(), form);
        nav->popToRootViewControllerAnimated(false);
        settle();
        // The logged out reply can end the session, so each row logs in again for the next.
        logIn("20003");
    }
}

TEST_F(FamilyEditingFormTest, anEditPostsTheNotificationBeforeItsTipAndChecksTheUnchangedName) {
    logIn("20001");
    auto form = openEdit();
    EXPECT_EQ(form->familyNameField()->text(), "星河");
    // In edit mode the badge is locked and passes its check, and there is no field for the
    // leader's name.
    EXPECT_FALSE(form->badgeField()->isEnabled());
    EXPECT_FALSE(form->leaderNameField());
    EXPECT_FALSE(form->checkTextField(*form->badgeField()));

    // The tap gives the name field the focus, and touching the background takes it away, which
    // sends the name to be checked. The unchanged name is sent too, and the service finds it
    // taken, by this very family.
    tap(*form->familyNameField());
    form->touchBackground();
    ASSERT_TRUE(until([&] { return !requestsTo("/CheckFmNameBadge").empty(); }));
    ASSERT_TRUE(until([&] { return form->familyNameCheckResultLabel()->text() == "家族昵称已经存在！"; }));
    EXPECT_TRUE(form->familyNameCheckResultImageView()->isHidden());

    // The picture of the record has not loaded yet: the placeholder counts as none.
    form->addImageBtn()->setImage(UIImage::imageNamed(VLFamilyEditingViewController::kPlaceholderImage),
                                  UIControlStateNormal);
    submit(*form);
    EXPECT_EQ(tip(), "请选择家族图片");
    answerAlert(0);
    platform::AlertStack::shared().reset();

    choosePicture(*form);
    // The codes do not mean the same as for creating: 603 is a missing family here but an existing
    // membership there, and 606 is a missing right here but a taken badge there.
    const struct {
        const char* reply;
        const char* tip;
    } refusals[] = {{R"({"status":601})", "家族正在申请中，信息不能修改"},
                    {R"({"status":603})", "家族不存在"},
                    {R"({"status":605})", "家族名称已经被占用，再想一个新的吧"},
                    {R"({"status":606})", "只有家族长，才能修改家族信息"},
                    {R"({"status":700})", "家族信息修改失败，请稍后再试"}};
    // A refusal keeps the form and its texts, so the same form is submitted again for each row.
    for (const auto& r : refusals) {
        scriptApi("/UpdateFmInfo", 200, r.reply);
        submit(*form);
        ASSERT_TRUE(until([&] { return shownAlert() != nullptr; })) << r.reply;
        EXPECT_EQ(tip(), r.tip);
        answerAlert(0);
        platform::AlertStack::shared().reset();
    }
    form->familyNameField()->setText("星河新");
    // Starts as true so that the test also fails if the notification never comes.
    bool alertUpWhenTold = true;
    // The handler notes whether an alert is up at the moment of the post; looking afterwards could
    // not show the order.
    NSNotificationCenter::defaultCenter().addObserver(
        this, "vlNotificationFamilyInfoChanged",
        [&](const NSNotification&) { alertUpWhenTold = shownAlert() != nullptr; });
    submit(*form);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(tip(), "家族信息修改成功！");
    EXPECT_FALSE(alertUpWhenTold) << "the notification comes before the tip";
    EXPECT_EQ(fetchFamily(kStarRiver)->fname.value_or(""), "星河新");
}

TEST_F(FamilyEditingFormTest, theFoundersPictureComesBackAndAnEditSavesWithIt) {
    logIn("30001");
    auto create = openCreate();
    fillCreate(*create);
    submit(*create);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    ASSERT_EQ(tip(), "您已申请成功，请等待系统确认");
    answerAlert(0);
    const int64_t fid = scalar("SELECT fid FROM families WHERE name = '新家族'");
    // A new family is only an application at first, so it is approved here before its record is
    // fetched and edited.
    ASSERT_TRUE(devservice::FamilyRoutes::approveFamily(service(), fid));

    auto family = fetchFamily(fid);
    ASSERT_TRUE(family);
    const std::string address = family->fpic.value_or("");
    ASSERT_FALSE(address.empty()) << "the record names the picture it was founded with";
    auto form = std::make_shared<VLFamilyEditingViewController>(family);
    nav->pushViewController(form, false);
    const auto placeholder = UIImage::imageNamed(VLFamilyEditingViewController::kPlaceholderImage);
    // The record's picture arrives some time after the push, so the button is polled until the
    // placeholder is gone. The 120 by 120 pixels checked next are the size choosePicture made.
    ASSERT_TRUE(
        until([&] { return form->addImageBtn()->imageForState(UIControlStateNormal) != placeholder; }));
    const auto shown = form->addImageBtn()->imageForState(UIControlStateNormal);
    EXPECT_EQ(shown->pixelWidth(), 120);
    EXPECT_EQ(shown->pixelHeight(), 120);

    // Only the intro changes, so the save passes the picture check with the image loaded from the
    // record.
    form->introField()->setText("改过的简介");
    submit(*form);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(tip(), "家族信息修改成功！");
    auto changed = fetchFamily(fid);
    EXPECT_EQ(changed->intro.value_or(""), "改过的简介");
    EXPECT_NE(changed->fpic.value_or(""), "") << "the picture stays";
}

TEST_F(FamilyEditingFormTest, withoutACameraBothSheetButtonsOpenTheLibrary) {
    logIn("20003");
    for (long button : {0L, 1L}) {
        auto form = openCreate();
        tap(*form->addImageBtn());
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "选取图片");
        answerSheet(sheet->firstOtherButtonIndex() + button);
        // Either the form or the navigation controller may be the one presenting the picker, so
        // both are asked.
        auto presented = form->presentedViewController() ? form->presentedViewController()
                                                         : nav->presentedViewController();
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(presented);
        ASSERT_TRUE(picker) << button;
        EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
        EXPECT_TRUE(picker->allowsEditing());
        auto square = platform::WebImageCoder::decode(content::PictureWriter::jpeg(50, 50, 2));
        // Calls the picker's callback by hand, with the edited image as the only entry, so the
        // form has to take its picture from that key.
        form->didFinishPickingMediaWithInfo(*picker, {{UIImagePickerControllerEditedImage, square}});
        settle(0.5);
        EXPECT_EQ(form->addImageBtn()->imageForState(UIControlStateNormal), square);
        // No result means the picture is accepted, so the chosen image is no longer taken for the
        // placeholder.
        EXPECT_FALSE(form->checkImageData());
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace
