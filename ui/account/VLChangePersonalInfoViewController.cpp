/*
 * Edits the user's profile in a form that is filled from the login data and read back from its own
 * controls, so button titles and field texts hold the pending values. The picture and the region
 * are sent as soon as they are chosen, while nickname, gender, signature and birthday wait for the
 * save button. Each successful request writes its result into the login data. The views must be
 * built before initData fills them. Keyboard and date picker exclude each other: opening one puts
 * the other away.
 */
#include "ui/account/VLChangePersonalInfoViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Views/VLRadioBtn.h"

#include <cmath>

namespace {

constexpr double kBoxX = 20;
constexpr double kBoxY = 20;
// The sum of the rows in the box: 52 for the picture and 4 × 44 = 176 for the others. It is not
// computed, so a new row or a changed row height has to be added here too.
constexpr double kBoxHeight = 228;
constexpr double kPictureRowHeight = 52;
constexpr double kInfoRowHeight = 44;
// Covers the caption and the text box together, which leaves 160 - 30 = 130 for the box.
constexpr double kSignatureHeight = 160;
constexpr double kSignatureLabelHeight = 30;
// How far the form moves up while the signature is edited. The text box starts at 20 + 228 + 20 +
// 30 = 298, so an offset of 270 brings it to 28 below the top of the visible area.
constexpr double kSignatureOffset = 270;
constexpr double kDatePickerHeight = 240;
// The kit's picker style with both "取消" and "完成" in its bar.
constexpr int kPickerWithCancel = 2;
constexpr double kJpegQuality = 0.1;
// takeDateFromPicker writes the birthday title in this format and getBirthdaySecond parses it
// back, so both have to use the same one.
constexpr const char* kDayFormat = "yyyy-MM-dd";
// These two are the sheet's button titles and also the keys by which clickedButtonAtIndex
// recognises the choice.
constexpr const char* kTakePhoto = "拍照";
constexpr const char* kLocalPicture = "选择本地图片";

double boxWidth() {
    return screenSize().width - 2 * kBoxX;
}

// The area between the navigation bar and the bottom bar.
double formHeight() {
    return screenSize().height - BaseViewController::kNavBarHeight - BaseViewController::kBottomBarHeight;
}

void styleBox(UIView& view) {
    view.setBackgroundColor(HexColor(0xF5F3EF));
    view.layer()->setBorderWidth(0.5);
    view.layer()->setBorderColor(HexColor(0xC0BBA7));
    view.layer()->setCornerRadius(3);
}

// Cuts a birthday with a time down to its day: "1990-05-17 00:00:00" becomes "1990-05-17", which
// fits kDayFormat. Text without a blank comes back whole.
std::string textBeforeFirstBlank(const std::string& text) {
    auto blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}

} // namespace

VLChangePersonalInfoViewController::VLChangePersonalInfoViewController() = default;

// Gives delegates and request callbacks a shared pointer of this class. The screen must already be
// owned by a shared_ptr, so this cannot be used in the constructor.
std::shared_ptr<VLChangePersonalInfoViewController> VLChangePersonalInfoViewController::self() {
    return std::static_pointer_cast<VLChangePersonalInfoViewController>(shared_from_this());
}

void VLChangePersonalInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("修改资料");
    view()->setBackgroundColor(UIColor::whiteColor());
    addBackBottomBtn();
    initBottomButton();
    initSubViews();
    initData();
}

void VLChangePersonalInfoViewController::initBottomButton() {
    // The button ends 26 from the right edge: on a screen 320 wide it starts at 320 - 26 - 69 =
    // 225. The corner radius of 15 is half its height, which makes the ends round.
    m_saveBtn = std::make_shared<UIButton>(CGRectMake(screenSize().width - 26 - 69, 10, 69, 30));
    m_saveBtn->setTitle("保存", UIControlStateNormal);
    m_saveBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_saveBtn->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    m_saveBtn->layer()->setCornerRadius(15);
    m_saveBtn->layer()->setBorderWidth(1);
    m_saveBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_saveBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { saveBtnClicked(); }, UIControlEventTouchUpInside);
    bottomBarView()->addSubview(m_saveBtn);
}

// Adds only the caption, in the left half, and the separating line. The caller places the value
// control in the right half at the same y. The last row gets no line because the border of the box
// closes it.
void VLChangePersonalInfoViewController::addRow(const std::string& title, double y, double height,
                                                bool lastRow) {
    double half = boxWidth() / 2;
    auto label = std::make_shared<UILabel>(CGRectMake(20, y, half - 20, height));
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(15));
    m_userBaseInfoBGView->addSubview(label);
    if (lastRow)
        return;
    auto line = std::make_shared<UIView>(CGRectMake(0, y + height - 0.5, boxWidth(), 0.5));
    line->setBackgroundColor(UIColor::lightGrayColor());
    m_userBaseInfoBGView->addSubview(line);
}

std::shared_ptr<UIButton> VLChangePersonalInfoViewController::makeRowButton(double y, double height,
                                                                            double fontSize,
                                                                            const UIColor& color) {
    // The right margin of 20 mirrors the one left of the captions. On a screen 320 wide the box is
    // 280, half is 140, and the button runs from 140 to 260.
    double half = boxWidth() / 2;
    auto button = std::make_shared<UIButton>(CGRectMake(half, y, half - 20, height));
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    button->setTitleColor(color, UIControlStateNormal);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
    m_userBaseInfoBGView->addSubview(button);
    return button;
}

void VLChangePersonalInfoViewController::initSubViews() {
    CGSize screen = screenSize();
    m_bgScrollView = std::make_shared<UIScrollView>(CGRectMake(0, kNavBarHeight, screen.width, formHeight()));
    // Twice the visible height gives setContentOffset room to move the form up by
    // kSignatureOffset. Dragging is switched off, so the editing methods below do the scrolling.
    m_bgScrollView->setContentSize(CGSizeMake(screen.width, formHeight() * 2));
    m_bgScrollView->setScrollEnabled(false);
    view()->addSubview(m_bgScrollView);
    m_backgroundControl = std::make_shared<UIControl>(CGRectMake(0, 0, screen.width, formHeight() * 2));
    m_backgroundControl->addTarget(
        this, [this](UIControl&, UIEvent*) { touchBackgroundView(); }, UIControlEventTouchUpInside);
    // Added before the other views and therefore beneath them, so it gets the taps that land
    // outside them. It is as tall as the content, which makes this work while the form is scrolled
    // up as well.
    m_bgScrollView->addSubview(m_backgroundControl);

    m_userBaseInfoBGView = std::make_shared<UIView>(CGRectMake(kBoxX, kBoxY, boxWidth(), kBoxHeight));
    styleBox(*m_userBaseInfoBGView);
    m_bgScrollView->addSubview(m_userBaseInfoBGView);
    double half = boxWidth() / 2;

    addRow("头像", 0, kPictureRowHeight, false);
    m_userPhotoBtn = std::make_shared<UIButton>(CGRectMake(boxWidth() - 20 - 50, 1, 50, 50));
    m_userPhotoBtn->layer()->setCornerRadius(5);
    // Without clipping, the picture would cover the rounded corners.
    m_userPhotoBtn->layer()->setMasksToBounds(true);
    m_userPhotoBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { headBtnClicked(); }, UIControlEventTouchUpInside);
    m_userBaseInfoBGView->addSubview(m_userPhotoBtn);

    double y = kPictureRowHeight;
    addRow("昵称", y, kInfoRowHeight, false);
    m_nickNameField = std::make_shared<UITextField>(CGRectMake(half, y, half - 20, kInfoRowHeight));
    m_nickNameField->setPlaceholder("请输入昵称");
    m_nickNameField->setFont(UIFont::systemFontOfSize(13));
    m_nickNameField->setTextAlignment(NSTextAlignment::Right);
    m_nickNameField->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self()));
    m_userBaseInfoBGView->addSubview(m_nickNameField);

    y += kInfoRowHeight;
    addRow("性别", y, kInfoRowHeight, false);
    // "男" has to stay the first choice, because getGender and getGenderString both read index 0 as
    // that one.
    m_sexRadioBtn = std::make_shared<VLRadioBtn>(
        CGRectMake(boxWidth() - 20 - 80, y + 12, 80, 20),
        std::vector<std::shared_ptr<UIImage>>{imageFromCacheWithName("sex_select"),
                                              imageFromCacheWithName("sex_unselect")},
        std::vector<std::string>{"男", "女"});
    for (const auto& caption : {m_sexRadioBtn->onTitleLabel(), m_sexRadioBtn->offTitleLabel()})
        caption->setFont(UIFont::systemFontOfSize(13));
    m_sexRadioBtn->setSelectState(true);
    m_userBaseInfoBGView->addSubview(m_sexRadioBtn);

    y += kInfoRowHeight;
    addRow("所在地区", y, kInfoRowHeight, false);
    m_addressButton = makeRowButton(y, kInfoRowHeight, 15, UIColor::blackColor());
    m_addressButton->addTarget(
        this, [this](UIControl&, UIEvent*) { addressButtonClick(); }, UIControlEventTouchUpInside);

    y += kInfoRowHeight;
    addRow("生日", y, kInfoRowHeight, true);
    m_birthdayBtn = makeRowButton(y, kInfoRowHeight, 13, UIColor::redColor());
    m_birthdayBtn->setTitle("1990年01月01日", UIControlStateNormal);
    m_birthdayBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { birthdayBtnClicked(); }, UIControlEventTouchUpInside);

    double boxBottom = kBoxY + kBoxHeight;
    auto line = std::make_shared<UIView>(CGRectMake(0, boxBottom + 10, screen.width, 0.5));
    line->setBackgroundColor(HexColor(0xC0BBA7));
    m_bgScrollView->addSubview(line);
    auto signatureLabel =
        std::make_shared<UILabel>(CGRectMake(kBoxX, boxBottom + 20, boxWidth(), kSignatureLabelHeight));
    signatureLabel->setText("个性签名(50字以内)");
    signatureLabel->setFont(UIFont::systemFontOfSize(15));
    m_bgScrollView->addSubview(signatureLabel);
    m_signatureView = std::make_shared<UITextView>(CGRectMake(
        kBoxX, boxBottom + 20 + kSignatureLabelHeight, boxWidth(), kSignatureHeight - kSignatureLabelHeight));
    m_signatureView->setFont(UIFont::systemFontOfSize(13));
    styleBox(*m_signatureView);
    m_signatureView->setDelegate(std::static_pointer_cast<UITextViewDelegate>(self()));
    m_bgScrollView->addSubview(m_signatureView);
}

// Missing values have fallbacks: no familyID counts as region 0, any gender other than "女" selects
// "男", and a missing birthday or signature gives empty text.
void VLChangePersonalInfoViewController::initData() {
    auto& manager = LoginManager::defaultManager();
    const auto& info = manager.loginDataInfo();
    sd_setImageWithURL(m_userPhotoBtn, manager.getPicUrl(), UIControlStateNormal,
                       imageFromCacheWithName("defaultImage"));
    m_nickNameField->setText(manager.getNickName());
    int64_t regionId = std::atoll(info.familyID.value_or("0").c_str());
    m_addressButton->setTitle(VLNeighbours::shared().regionStringWithID(regionId), UIControlStateNormal);
    m_sexRadioBtn->setSelectState(info.gender.value_or("") != "女");
    m_birthdayBtn->setTitle(textBeforeFirstBlank(info.birthday.value_or("")), UIControlStateNormal);
    m_signatureView->setText(info.signature.value_or(""));
}

// The service is sent this number, while the login data keeps the text from getGenderString. Both
// read the same index, so the two agree.
int64_t VLChangePersonalInfoViewController::getGender() const {
    return m_sexRadioBtn->selectIndex() == 0 ? 1 : 2;
}

std::string VLChangePersonalInfoViewController::getGenderString() const {
    return m_sexRadioBtn->selectIndex() == 0 ? "男" : "女";
}

// Reads the birthday back from the button's title; a title that does not parse as kDayFormat gives
// 0. Days before 1970 are negative, and floor takes them to the whole second below instead of
// towards zero.
double VLChangePersonalInfoViewController::getBirthdaySecond() const {
    auto date =
        NSDateFormatter(kDayFormat).dateFromString(m_birthdayBtn->titleForState(UIControlStateNormal));
    return date ? std::floor(date->timeIntervalSince1970()) : 0;
}

// Head picture.

void VLChangePersonalInfoViewController::headBtnClicked() {
    std::vector<std::string> titles;
    // The camera entry is there only if the device offers one, so the position of the other button
    // varies. That is why the choice is later told by title and not by index.
    if (UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera))
        titles.push_back(kTakePhoto);
    titles.push_back(kLocalPicture);
    m_headSheet = std::make_shared<UIActionSheet>(
        "选择", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "", titles);
    m_headSheet->setTag(kHeadSheetTag);
    m_headSheet->showInView(view());
}

void VLChangePersonalInfoViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (sheet.tag() != kHeadSheetTag || buttonIndex == sheet.cancelButtonIndex())
        return;
    std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    auto picker = std::make_shared<UIImagePickerController>();
    if (title == kTakePhoto)
        picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    else if (title == kLocalPicture)
        picker->setSourceType(UIImagePickerControllerSourceType::PhotoLibrary);
    else
        return;
    // didFinishPickingMediaWithInfo uses only the edited picture, which the picker supplies when
    // editing is allowed.
    picker->setAllowsEditing(true);
    updateNavgationBarUI(*picker);
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(self()));
    presentViewController(picker, true);
}

void VLChangePersonalInfoViewController::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                       const UIImagePickerInfo& info) {
    // The picker closes whether or not there is an edited picture; without one nothing is
    // uploaded.
    picker.dismissViewControllerAnimated(true);
    auto edited = info.find(UIImagePickerControllerEditedImage);
    if (edited != info.end() && edited->second)
        uploadAvatar(edited->second);
}

// The loading notice goes up only after the encoding has worked, so a picture that cannot be
// encoded leaves no notice behind. From then on either avatarUploaded or the failure callback
// replaces or removes it.
void VLChangePersonalInfoViewController::uploadAvatar(const std::shared_ptr<UIImage>& image) {
    auto jpeg = UIImageJPEGRepresentation(image, kJpegQuality);
    if (!jpeg)
        return;
    VLAlertView::showLoadingModelHUD(std::string("正在上传用户照片，请骚等..."));
    auto screen = self();
    VLHTTPUserModel::defaultModel().uploadUserAvatarWithData(
        std::string(jpeg->begin(), jpeg->end()),
        [screen](const std::optional<nlohmann::json>& reply) { screen->avatarUploaded(reply); },
        [](const NSErrorPtr&) { VLAlertView::showFetchError(); });
}

void VLChangePersonalInfoViewController::avatarUploaded(const std::optional<nlohmann::json>& reply) {
    std::string url;
    // The type is checked before reading because get throws on a value that is not a string. A
    // reply without a usable "msg" counts as a failed upload.
    if (reply && reply->is_object() && reply->contains("msg") && (*reply)["msg"].is_string())
        url = (*reply)["msg"].get<std::string>();
    if (url.empty()) {
        VLAlertView::showFetchError();
        return;
    }
    sd_setImageWithURL(m_userPhotoBtn, url, UIControlStateNormal, imageFromCacheWithName("defaultImage"));
    auto& manager = LoginManager::defaultManager();
    // The new address is stored and saved before the notification goes out, so that observers who
    // ask LoginManager find it there.
    manager.setPicUrl(url);
    manager.saveLoginInfoToDB();
    NSNotificationCenter::defaultCenter().postNotificationName(kHeadPicChanged);
    VLAlertView::dismiss();
}

// Region.

void VLChangePersonalInfoViewController::addressButtonClick() {
    auto chooser = VLNeighbours::shared().makeLocationViewController(false);
    // The chooser comes as a plain screen, and the cast finds out whether it can report a region.
    // If so, the choice comes back through didSelectRegion.
    if (auto region = std::dynamic_pointer_cast<IVLLocationViewController>(chooser))
        region->setSelectRegionDelegate(std::static_pointer_cast<VLSelectRegionDelegate>(self()));
    if (auto navigation = navigationController(); navigation && chooser)
        navigation->pushViewController(chooser, true);
}

// The title changes at once, whereas familyID is set only after the service has accepted the
// region. The callback captures the number alone and so does not keep the screen alive.
void VLChangePersonalInfoViewController::didSelectRegion(int64_t regionId, const std::string& regionString) {
    m_selectRegionID = regionId;
    m_addressButton->setTitle(regionString, UIControlStateNormal);
    VLAlertView::showLoadingModelHUD(std::string("正在更新用户的地区信息..."));
    VLHTTPUserModel::defaultModel().updateRegionOfUserWithRegionID(
        regionId,
        [regionId](const std::optional<nlohmann::json>&) {
            // Kept as text; initData turns it back into a number with atoll.
            LoginManager::defaultManager().loginDataInfo().familyID = std::to_string(regionId);
            VLAlertView::dismiss();
        },
        [](const NSErrorPtr&) { VLAlertView::showFetchError(); });
}

// Birthday.

void VLChangePersonalInfoViewController::birthdayBtnClicked() {
    // Made on the first tap and then reused. removeDatePicker only takes it off the form, so a set
    // m_datePicker does not mean it is showing; saveBtnClicked looks at its superview for that.
    if (!m_datePicker) {
        m_datePicker = std::make_shared<VLDatePicker>(
            CGRectMake(0, formHeight() - kDatePickerHeight, screenSize().width, kDatePickerHeight),
            kPickerWithCancel);
        m_datePicker->setBackgroundColor(HexColor(0xF5F3EF));
        m_datePicker->setDelegate(std::static_pointer_cast<VLDatePickerDelegate>(self()));
    }
    std::string title = m_birthdayBtn->titleForState(UIControlStateNormal);
    if (!title.empty()) {
        auto date = NSDateFormatter(kDayFormat).dateFromString(title);
        // The title can also have the form set in initSubViews: "1990年01月01日" fails the first
        // format and parses with the second. If neither fits, the picker keeps the date it has.
        if (!date)
            date = NSDateFormatter("yyyy年MM月dd日").dateFromString(title);
        if (date)
            m_datePicker->setDefaultDate(*date);
    }
    // Ending the edit also scrolls the form back to 0 through the delegate methods below. The
    // picker needs that, because its frame is placed for the unscrolled form and would sit 270 too
    // high after a signature edit.
    m_nickNameField->resignFirstResponder();
    m_signatureView->resignFirstResponder();
    m_bgScrollView->addSubview(m_datePicker);
}

void VLChangePersonalInfoViewController::takeDateFromPicker() {
    m_birthdayBtn->setTitle(NSDateFormatter(kDayFormat).stringFromDate(m_datePicker->getSelectDate()),
                            UIControlStateNormal);
}

void VLChangePersonalInfoViewController::datePickerOkBtnClick(VLDatePicker&) {
    takeDateFromPicker();
    removeDatePicker();
}

// The title is left alone, so the birthday stays as it was before the picker opened.
void VLChangePersonalInfoViewController::datePickerCancelBtnClick(VLDatePicker&) {
    removeDatePicker();
}

void VLChangePersonalInfoViewController::removeDatePicker() {
    // Editing and background taps call this too, when the picker may not have been made yet.
    if (m_datePicker)
        m_datePicker->removeFromSuperview();
}

// Saving and leaving.

void VLChangePersonalInfoViewController::saveBtnClicked() {
    // Ignores further taps while a save is under way. Both callbacks below set the flag again, so
    // a failed save can be repeated.
    if (!m_clickEnabled)
        return;
    // A picker still open counts as confirmed. Its date must reach the title before
    // getBirthdaySecond reads it below.
    if (m_datePicker && m_datePicker->superview()) {
        takeDateFromPicker();
        removeDatePicker();
    }
    m_clickEnabled = false;
    // Nickname, gender, address and signature are captured by value, so the login data receives
    // the texts that were sent, even if the form is edited during the request.
    std::string nickName = m_nickNameField->text();
    std::string gender = getGenderString();
    std::string address = m_addressButton->titleForState(UIControlStateNormal);
    std::string signature = m_signatureView->text();
    auto birthday = static_cast<int64_t>(getBirthdaySecond());
    // Derived from the birthday, so it has no control of its own in the form.
    int64_t constellation = VLNeighbours::shared().getConstellationIntegerWithTimeInterval(birthday);
    VLAlertView::showLoadingHUD(std::string("正在保存..."));
    auto screen = self();
    VLHTTPUserModel::defaultModel().updateUserInfoWithNickName(
        nickName, getGender(), address, signature, birthday, constellation,
        [screen, nickName, gender, address, signature](const std::optional<nlohmann::json>&) {
            auto& manager = LoginManager::defaultManager();
            auto& info = manager.loginDataInfo();
            info.nickName = nickName;
            info.address = address;
            info.signature = signature;
            info.gender = gender;
            info.birthday = screen->m_birthdayBtn->titleForState(UIControlStateNormal);
            // Saved before the notification, so observers find the new values, and before leave,
            // which takes the screen away.
            manager.saveLoginInfoToDB();
            screen->m_clickEnabled = true;
            VLAlertView::showSuccessHUD("保存成功");
            NSNotificationCenter::defaultCenter().postNotificationName(kUserInfoChanged);
            screen->leave();
        },
        [screen](const NSErrorPtr&) {
            // The screen stays open with its entries untouched, ready for another try.
            screen->m_clickEnabled = true;
            VLAlertView::showErrorHUD(kSaveFailed);
        });
}

void VLChangePersonalInfoViewController::backBtnItemClick() {
    leave();
}

// Shared by the back button and a successful save. A screen set as the target is returned to
// directly; without one the way leads to the root.
void VLChangePersonalInfoViewController::leave() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (auto target = popToViewController())
        navigation->popToViewController(target, true);
    else
        navigation->popToRootViewControllerAnimated(true);
}

// Editing.

void VLChangePersonalInfoViewController::touchBackgroundView() {
    m_nickNameField->resignFirstResponder();
    m_signatureView->resignFirstResponder();
    removeDatePicker();
}

void VLChangePersonalInfoViewController::textFieldDidBeginEditing(UITextField&) {
    // The nickname is near the top of the form, so a switch straight from the signature has to
    // scroll back.
    m_bgScrollView->setContentOffset(CGPointMake(0, 0), true);
    removeDatePicker();
}

void VLChangePersonalInfoViewController::textFieldDidEndEditing(UITextField&) {
    m_bgScrollView->setContentOffset(CGPointMake(0, 0), true);
}

// Runs before editing starts, so the form is already moving up as the keyboard appears. Returning
// true lets the edit begin.
bool VLChangePersonalInfoViewController::textViewShouldBeginEditing(UITextView&) {
    m_bgScrollView->setContentOffset(CGPointMake(0, kSignatureOffset), true);
    removeDatePicker();
    return true;
}

// Undoes the scroll made in textViewShouldBeginEditing. The edits ended by touchBackgroundView and
// birthdayBtnClicked come through here as well, so neither has to scroll by itself.
void VLChangePersonalInfoViewController::textViewDidEndEditing(UITextView&) {
    m_bgScrollView->setContentOffset(CGPointMake(0, 0), true);
}
