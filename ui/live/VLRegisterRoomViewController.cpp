/*
 * Builds the room form, validates the name, and on save runs up to two requests in sequence before
 * opening the new room. A chosen picture is uploaded first and the text the upload returns becomes
 * the logo argument of createRoom; without a picture createRoom runs at once with an empty logo.
 * There is no separate field for the chosen picture: the image on the button is the state,
 * compared with the placeholder. viewDidLoad creates the field, label and button that the other
 * handlers use. Request callbacks hold the screen weakly, so a pending request does not keep it
 * alive.
 */
#include "ui/live/VLRegisterRoomViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/model/ModelReader.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/live/VLLiveRoomViewController.h"

namespace {

// These titles are also the keys by which clickedButtonAtIndex tells the choices apart, so the
// sheet and the comparison have to use the same constants.
constexpr const char* kRegisterTakePhoto = "立刻拍照";
constexpr const char* kRegisterFromAlbum = "从相册中选择";
// Margin on both sides: on a screen 320 wide the boxes get 320 - 2 * 20 = 280.
constexpr double kLeft = 20;

std::shared_ptr<UILabel> makeLabel(CGRect frame, const std::string& text, double fontSize) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    return label;
}

} // namespace

// Works only while a shared_ptr already owns the controller, so it can't be called from a
// constructor. The cast yields null if the object is not of this type.
std::shared_ptr<VLRegisterRoomViewController> VLRegisterRoomViewController::self() {
    return std::dynamic_pointer_cast<VLRegisterRoomViewController>(shared_from_this());
}

// The box is already in the view when it is returned. Children are placed in its own coordinates,
// starting at 0, not in those of the screen.
std::shared_ptr<UIView> VLRegisterRoomViewController::makeBox(double top, double height) {
    auto box = std::make_shared<UIView>(CGRectMake(kLeft, top, screenWidth() - 2 * kLeft, height));
    box->layer()->setCornerRadius(5);
    box->layer()->setBorderWidth(0.5);
    box->layer()->setBorderColor(VLColorConfig::colorWithLine());
    box->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    view()->addSubview(box);
    return box;
}

void VLRegisterRoomViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("开通房间");
    addBackBottomBtn();
    addRightBtn("保存", "");
    auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { touchBackground(); });
    // Lets a tap that closes the keyboard still reach the button or field under it; otherwise the
    // recognizer would cancel that touch.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    const double width = screenWidth() - 2 * kLeft;
    // Running vertical position: each block adds its own height plus the gap below it. The name
    // box lands at 84 + 30 = 114, the verdict at 162, the picture title at 192, its box at 222 and
    // the note at 324. Changing one height moves everything below it.
    double top = 84;
    view()->addSubview(makeLabel(CGRectMake(kLeft, top, width, 20), "房间名称（最长16个字）", 15));
    top += 20 + 10;
    auto nameBox = makeBox(top, 43);
    // The field starts 10 inside the box and is 20 narrower, which leaves 10 free on each side.
    m_roomNameField = std::make_shared<UITextField>(CGRectMake(10, 0, width - 20, 43));
    m_roomNameField->setPlaceholder("请输入房间名称");
    m_roomNameField->setFont(UIFont::systemFontOfSize(14));
    m_roomNameField->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self()));
    m_roomNameField->addTarget(
        this, [this](UIControl&, UIEvent*) { textDidChanged(); }, UIControlEventEditingChanged);
    nameBox->addSubview(m_roomNameField);
    top += 43 + 5;

    m_roomNameCheckLabel = makeLabel(CGRectMake(kLeft, top, width, 20), "", 11);
    m_roomNameCheckLabel->setTextColor(UIColor::redColor());
    m_roomNameCheckLabel->setTextAlignment(NSTextAlignment::Right);
    view()->addSubview(m_roomNameCheckLabel);
    top += 20 + 10;

    view()->addSubview(makeLabel(CGRectMake(kLeft, top, width, 20), "房间头像（选填）", 15));
    top += 20 + 10;
    auto pictureBox = makeBox(top, 70);
    // Kept in a member because hasChosenPicture later compares the button's image with this very
    // object.
    m_roomPicImage = UIImage::imageNamed("family_edit_add_image");
    m_roomPicBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_roomPicBtn->setFrame(CGRectMake(5, 5, 60, 60));
    m_roomPicBtn->setImage(m_roomPicImage, UIControlStateNormal);
    m_roomPicBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { roomPicBtnClick(); }, UIControlEventTouchUpInside);
    pictureBox->addSubview(m_roomPicBtn);
    top += 70 + 32;

    auto note = makeLabel(CGRectMake(0, top, screenWidth(), 20), "以上资料可以再次修改", 15);
    note->setTextColor(UIColor::grayColor());
    note->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(note);
}

// The name: counted in UTF-16 code units, not trimmed, so blanks count.
std::optional<std::string> VLRegisterRoomViewController::checkRoomName() const {
    // Before viewDidLoad there is no field yet, and the name then counts as empty.
    const std::string name = m_roomNameField ? m_roomNameField->text() : "";
    if (name.empty())
        return kNameEmpty;
    // Exactly 16 units still pass. A character outside the Basic Multilingual Plane takes two, so
    // eight such emoji fill the limit and a ninth, making 18, is refused.
    if (platform::Utf16::length(name) > kNameLimit)
        return kNameTooLong;
    return std::nullopt;
}

void VLRegisterRoomViewController::textDidChanged() {
    // An acceptable name gives no verdict, and the empty text then wipes the message left by an
    // earlier keystroke.
    m_roomNameCheckLabel->setText(checkRoomName().value_or(""));
}

// A picture counts as chosen once the button shows anything but its placeholder.
bool VLRegisterRoomViewController::hasChosenPicture() const {
    // Compares image objects, not their contents: loading the placeholder again into a new object
    // and setting it on the button would count as a choice.
    return m_roomPicBtn && m_roomPicBtn->imageForState(UIControlStateNormal) != m_roomPicImage;
}

void VLRegisterRoomViewController::touchBackground() {
    view()->endEditing(true);
}

void VLRegisterRoomViewController::roomPicBtnClick() {
    view()->endEditing(true);
    m_pictureSheet =
        std::make_shared<UIActionSheet>("选取图片", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{kRegisterTakePhoto, kRegisterFromAlbum});
    m_pictureSheet->showInView(view());
}

void VLRegisterRoomViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex())
        return;
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    // Past this check the title is one of two, so the choice of source below needs to test only
    // for the camera one.
    if (title != kRegisterTakePhoto && title != kRegisterFromAlbum)
        return;
    const bool camera =
        UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera);
    auto picker = std::make_shared<UIImagePickerController>();
    // The camera is used only when it is both available and asked for. On a device without one,
    // choosing to take a photo opens the photo library instead.
    picker->setSourceType(camera && title == kRegisterTakePhoto ? UIImagePickerControllerSourceType::Camera
                                                        : UIImagePickerControllerSourceType::PhotoLibrary);
    // Editing has to be on because didFinishPickingMediaWithInfo reads only the edited image; a
    // pick without one would leave the button unchanged.
    picker->setAllowsEditing(true);
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(self()));
    updateNavgationBarUI(*picker);
    presentViewController(picker, true);
}

void VLRegisterRoomViewController::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                 const UIImagePickerInfo& info) {
    // The picker closes whatever it delivers. If the edited image is absent or null, the button
    // keeps the picture it had.
    picker.dismissViewControllerAnimated(true);
    auto edited = info.find(UIImagePickerControllerEditedImage);
    if (edited != info.end() && edited->second)
        m_roomPicBtn->setImage(edited->second, UIControlStateNormal);
}

// Saving.

void VLRegisterRoomViewController::rightBtnClick(UIButton&) {
    // Checked again here because the label is filled only on edits: a form nobody typed into shows
    // no message, yet its name is empty.
    if (auto verdict = checkRoomName()) {
        VLAlertView::showErrorHUD(*verdict);
        return;
    }
    VLAlertView::showLoadingModelHUD("正在处理...");
    // Copied before the upload starts, so the room gets the name that was checked even if the
    // field is edited meanwhile.
    const std::string name = m_roomNameField->text();
    if (hasChosenPicture())
        uploadPictureThenCreate(name);
    else
        createRoom(name, "");
}

void VLRegisterRoomViewController::uploadPictureThenCreate(const std::string& name) {
    // The picture is taken from the button itself. If it can't be encoded, no request is sent and
    // the error replaces the loading message.
    auto jpeg = UIImageJPEGRepresentation(m_roomPicBtn->imageForState(UIControlStateNormal), kJpegQuality);
    if (!jpeg) {
        VLAlertView::showErrorHUD(kNoReply);
        return;
    }
    std::weak_ptr<VLRegisterRoomViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchUploadPicWithPicData(
        std::string(jpeg->begin(), jpeg->end()),
        [weak, name](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // A reply that is no JSON object counts as none.
            if (!reply || !reply->is_object()) {
                VLAlertView::showErrorHUD(kNoReply);
                return;
            }
            // The msg text has two uses: under status 200 it is handed on as the logo, under
            // another status it is the error shown, with kNoReply standing in when it is empty.
            const std::string message = ModelReader::text(*reply, "msg").value_or("");
            if (ModelReader::integer(*reply, "status") != 200) {
                VLAlertView::showErrorHUD(message.empty() ? kNoReply : message);
                return;
            }
            screen->createRoom(name, message);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD(kNoReply); });
}

void VLRegisterRoomViewController::createRoom(const std::string& name, const std::string& logo) {
    std::weak_ptr<VLRegisterRoomViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchCreateRoomWithName(
        name, logo,
        [weak](const nlohmann::json& reply) {
            // Shown before the weak pointer is consulted, so the user learns of the new room even
            // if this screen has gone.
            VLAlertView::showSuccessHUD("操作成功");
            const std::string rid = ModelReader::text(reply, "rid").value_or("");
            // The delayed block holds the screen weakly as well: if it is released during that
            // second, no room is pushed.
            DispatchQueue::main()->after(kEnterDelaySeconds, [weak, rid] {
                if (auto screen = weak.lock())
                    screen->gotoLiveRoom(rid);
            });
        },
        [](const NSErrorPtr& error) {
            VLLOG("失败");
            // A refusal was shown by the request layer; without any reply the
            // loading message would stay, so it gives way to a message.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD(kNoReply);
        });
}

void VLRegisterRoomViewController::gotoLiveRoom(const std::string& rid) {
    auto room = VLLiveRoomViewController::initWithRid(rid);
    // Set before the push, so the room screen already has the flag when it is put on the stack.
    // Without a navigation controller the new screen is simply dropped on return.
    room->setFromRegisterPage(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(room, true);
}
