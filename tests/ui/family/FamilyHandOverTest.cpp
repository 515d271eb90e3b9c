/*
 * Fills in the form by which a leader applies to hand the family over, and checks its field
 * messages, its button and what becomes of the application. Entries are made by taps and keys as a
 * person would make them, so the keyboard is closed before the next field or the button is
 * touched. A press either names a fault, with no request sent, or sends the application. A
 * successful one closes the form after its tip and makes the home below reload; a failed one
 * leaves the form and its entries in place.
 */
#include "FamilyAdminFixture.h"

#include "platform/ui/InputEvent.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"

namespace {

class FamilyHandOverTest : public FamilyAdminFixture {
protected:
    // The leader is logged in before the form exists. No family home is opened below it, so the
    // test that needs one pushes the form itself.
    std::shared_ptr<VLFamilyHomeLeaderHandOverViewController> openForm() {
        logIn(kLeader);
        auto form = std::make_shared<VLFamilyHomeLeaderHandOverViewController>("1");
        nav->pushViewController(form, false);
        settle();
        return form;
    }
    // The keyboard of the field before goes first, so that it covers no field.
    void closeKeyboard() {
        top()->view()->endEditing(true);
        settle(0.5);
    }
    // Types into a field in place of what it held, as a person does.
    void fill(UITextField& field, const std::string& text) {
        closeKeyboard();
        tap(field);
        touch.pressKey(platform::Key::End);
        // The size is in bytes while Backspace removes whole characters, so there are at least as
        // many presses as needed. For 王小明 that is nine presses: three delete, and six fall on an
        // empty field.
        for (size_t left = field.text().size(); left > 0; --left)
            touch.pressKey(platform::Key::Backspace);
        touch.type(text);
        settle();
    }
    // Blanks reach a number pad only by pasting.
    void pasteInto(UITextField& field, const std::string& text) {
        // What the field held is not deleted, unlike in fill, so this is meant for a field that is
        // still empty.
        closeKeyboard();
        tap(field);
        UIPasteboard::generalPasteboard().setString(text);
        touch.pressKey('v', platform::Modifier::Ctrl);
        settle();
    }
    // The reason is a text view inside its own field view, so fill, which takes a text field,
    // cannot serve it. The text is typed without clearing what is there.
    void fillReason(VLFamilyHomeLeaderHandOverViewController& form, const std::string& text) {
        closeKeyboard();
        tap(*form.handOverReasonField()->textView());
        touch.type(text);
        settle();
    }
    // Enters values that pass the form's checks, with an existing member as the new leader. Tests
    // start from here when they are about what happens after the press.
    void fillAll(VLFamilyHomeLeaderHandOverViewController& form) {
        fill(*form.newLeaderIDField(), kMember);
        fill(*form.newLeaderNameField(), "王小明");
        fill(*form.newLeaderPhoneField(), "13800138000");
        fill(*form.newLeaderQQField(), "12345");
        fillReason(form, "工作太忙");
    }
    // The button lies below the fold: the form is scrolled to it first.
    void press(VLFamilyHomeLeaderHandOverViewController& form) {
        closeKeyboard();
        form.scrollView()->scrollRectToVisible(form.handOverBtn()->frame(), false);
        settle();
        tap(*form.handOverBtn());
    }
    // Needed for characters of several bytes, since the repeating constructor of std::string takes
    // a single char.
    static std::string repeat(const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }
};

// The name may take 64 bytes. 王 has three in UTF-8, so 21 of them make 63 and pass while 22 make
// 66 and fail; for plain letters the edge lies between 64 and 65. For the phone the length is
// judged before the pattern: ten or twelve digits get the length message, and eleven digits
// starting with 2 get the pattern message.
TEST_F(FamilyHandOverTest, theNameCountsBytesAndThePhoneItsDigitsAndPattern) {
    auto form = openForm();
    const struct {
        std::string name;
        const char* message;
    } names[] = {
        {repeat("王", 21), ""},
        {repeat("王", 22), "新家族长姓名过长，请修改"},
        {repeat("a", 64), ""},
        {repeat("a", 65), "新家族长姓名过长，请修改"},
    };
    // One form serves all the cases, so an accepted name after a refused one also shows that the
    // old message is cleared.
    for (const auto& n : names) {
        fill(*form->newLeaderNameField(), n.name);
        EXPECT_EQ(form->nameCheckLabel()->text(), n.message) << n.name.size() << " bytes";
    }
    const struct {
        const char* phone;
        const char* message;
    } phones[] = {
        {"1380013800", "请输入11位电话号码"},
        {"138001380000", "请输入11位电话号码"},
        {"23800138000", "新家族长电话格式不正确"},
        {"12012345678", ""},
        {"13800138000", ""},
    };
    for (const auto& p : phones) {
        fill(*form->newLeaderPhoneField(), p.phone);
        EXPECT_EQ(form->phoneCheckLabel()->text(), p.message) << p.phone;
    }
    // An empty phone has a message of its own and is not reported as a wrong length.
    fill(*form->newLeaderPhoneField(), "");
    EXPECT_EQ(form->phoneCheckLabel()->text(), "新家族长电话不能为空");
}

// The button asks only whether the fields hold something; whether the entries are right is decided
// at the press. Blanks in the ID and QQ fields therefore count, and the ten-digit phone is the
// first fault to be named.
TEST_F(FamilyHandOverTest, theButtonFollowsFilledFieldsAndAPressNamesTheFirstFault) {
    auto form = openForm();
    EXPECT_FALSE(form->handOverBtn()->isEnabled());
    pasteInto(*form->newLeaderIDField(), "   ");
    fill(*form->newLeaderNameField(), "王小明");
    fill(*form->newLeaderPhoneField(), "1380013800");
    pasteInto(*form->newLeaderQQField(), " ");
    EXPECT_EQ(form->newLeaderIDField()->text(), "   ");
    EXPECT_FALSE(form->handOverBtn()->isEnabled()) << "the reason is empty";
    fillReason(*form, "累了");
    EXPECT_TRUE(form->handOverBtn()->isEnabled()) << "blanks count as filled, a faulty phone too";
    EXPECT_EQ(form->idCheckLabel()->text(), "");
    EXPECT_EQ(form->qqCheckLabel()->text(), "");

    press(*form);
    EXPECT_EQ(alertMessage(), "请输入11位电话号码");
    answerAlert(0);
    EXPECT_TRUE(form->newLeaderPhoneField()->isFirstResponder()) << "the cursor goes back to the phone";
    EXPECT_TRUE(requestsTo("/FmTransfer").empty());

    // Emptying either field must disable the button again, and one character must bring it back,
    // while the other fields stay filled.
    for (auto field : {form->newLeaderIDField(), form->newLeaderQQField()}) {
        fill(*field, "");
        EXPECT_FALSE(form->handOverBtn()->isEnabled());
        fill(*field, "1");
        EXPECT_TRUE(form->handOverBtn()->isEnabled());
    }
    closeKeyboard();
    tap(*form->handOverReasonField()->textView());
    touch.pressKey(platform::Key::End);
    // The reason 累了 has two characters, so two presses empty it.
    touch.pressKey(platform::Key::Backspace);
    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_FALSE(form->handOverBtn()->isEnabled()) << "clearing the reason disables it";
}

TEST_F(FamilyHandOverTest, anApplicationPopsTheFormAndTheHomeReloadsItsRecord) {
    int changed = 0;
    count("vlNotificationFamilyInfoChanged", changed);
    logIn(kLeader);
    auto home = openHome();
    // The number of record requests is taken once the home is open, so that a single further one
    // can be put down to the hand-over.
    const size_t records = requestsTo("/GetFamilyInfo").size();
    auto form = std::make_shared<VLFamilyHomeLeaderHandOverViewController>("1");
    nav->pushViewController(form, false);
    settle();
    fillAll(*form);
    press(*form);
    // The change is announced while the success tip is still open; the form is popped after the
    // tip is answered.
    ASSERT_TRUE(until([&] { return changed == 1; }));
    EXPECT_EQ(alertMessage(), "申请提交成功");
    EXPECT_EQ(top(), form) << "the form waits for the tip";
    answerAlert(0);
    settle(0.5);
    EXPECT_EQ(top(), home);
    ASSERT_TRUE(until(
        [&] { return requestsTo("/GetFamilyInfo").size() == records + 1 && !home->familyInfo()->transfer; }));
    // The new leader's ID and name are matched in the stored row, so a row with mixed-up fields
    // would not count.
    EXPECT_EQ(
        scalar(
            "SELECT COUNT(*) FROM family_transfers WHERE fid = 1 AND to_uid = '10001' AND name = '王小明'"),
        1);
    ASSERT_EQ(requestsTo("/FmTransfer").size(), 1u);
    EXPECT_TRUE(hud->has("loading:正在处理..."));
    EXPECT_TRUE(hud->loadingGone());
}

// Covers a refusal with an empty message, a server error, an answer that is not JSON and a status
// without a message. After each of them the same form must be ready for the next press, with its
// name still filled in.
TEST_F(FamilyHandOverTest, refusalsAndTransportFailuresKeepTheFormAndItsEntries) {
    auto form = openForm();
    fillAll(*form);
    form->view()->endEditing(true);
    settle(0.5);
    const struct {
        int http;
        const char* body;
    } failures[] = {
        {200, R"({"status":204,"msg":""})"}, {500, "down"}, {200, "<html>"}, {200, R"({"status":1003})"}};
    for (const auto& f : failures) {
        // Clears the record of earlier rounds, so that the loading check speaks of this press
        // alone.
        hud->calls.clear();
        scriptApi("/FmTransfer", f.http, f.body);
        const size_t sent = requestsTo("/FmTransfer").size();
        press(*form);
        ASSERT_TRUE(until([&] { return requestsTo("/FmTransfer").size() == sent + 1; })) << f.body;
        EXPECT_TRUE(until([&] { return hud->loadingGone(); })) << f.body;
        settle(0.5);
        // Some failures may show an alert and others not; one that is open would cover the form in
        // the next round.
        if (auto alert = shownAlert())
            answerAlert(0);
        EXPECT_EQ(top(), form) << f.body;
        EXPECT_EQ(form->newLeaderNameField()->text(), "王小明");
        // The message runs out before the next press, whose loading HUD it would close.
        settle(2);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_transfers"), 0);
}

// The login is lost after the form was filled in, as when a session ends while someone types. The
// press must then report the expired login once and send nothing.
TEST_F(FamilyHandOverTest, loggedOutTheApplicationIsNotSent) {
    int timedOut = 0;
    count("vlNotificationLoginOutTime", timedOut);
    auto form = openForm();
    fillAll(*form);
    LoginManager::defaultManager().resetForTesting();
    press(*form);
    EXPECT_EQ(timedOut, 1);
    EXPECT_TRUE(requestsTo("/FmTransfer").empty());
}

} // namespace
