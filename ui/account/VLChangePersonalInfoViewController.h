/*
 * Declares the profile form as a screen that is its own delegate for the text field, the signature
 * view, the action sheet, the image picker, the date picker and the region choice, so their
 * answers come back to it through the overridden callbacks. Of the chosen values, the region's
 * number has a member of its own, while the birthday is read back from its button's text. The
 * login screen shows the order of use: make the screen with make_shared, set the pop target if
 * there is one, then push it.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLLocationViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLDatePicker.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here because these views are held only through shared_ptr. The
// delegate interfaces above need their full headers, since the class derives from them. A source
// file that calls into one of these views must include its header.
class UIButton;
class UIControl;
class UIScrollView;
class VLRadioBtn;

// Edits the logged-in user's profile: head picture, nickname, sex, region,
// birthday (with its zodiac sign) and signature. The picture and the region
// reach the service as soon as they are chosen; "保存" sends the rest. Leaving
// returns to the pop target, or to the root screen without one. Main thread.
class VLChangePersonalInfoViewController : public BaseViewController,
                                           public UITextFieldDelegate,
                                           public UITextViewDelegate,
                                           public UIActionSheetDelegate,
                                           public UIImagePickerControllerDelegate,
                                           public VLDatePickerDelegate,
                                           public VLSelectRegionDelegate {
public:
    static constexpr const char* kUserInfoChanged = "vlNotificationUserInfoChanged";
    static constexpr const char* kHeadPicChanged = "vlNotificationLoginUserHeadPicChanged";
    static constexpr const char* kSaveFailed = "保存失败，请稍后再试";
    static constexpr int kHeadSheetTag = 255;

    VLChangePersonalInfoViewController();

    void viewDidLoad() override;

    // Gives null when no target was set and also when the target has since been freed, so the
    // result must be tested before use.
    std::shared_ptr<UIViewController> popToViewController() const { return m_popToViewController.lock(); }
    // The login screen passes the screen just below itself in the stack, and only when it stands
    // at index 2 or higher. In other cases the target stays unset.
    void setPopToViewController(std::weak_ptr<UIViewController> controller) {
        m_popToViewController = std::move(controller);
    }

    void initData();
    void saveBtnClicked();
    void headBtnClicked();
    // The uploaded picture's reply: its "msg" is the picture's new address, shown and stored.
    void avatarUploaded(const std::optional<nlohmann::json>& reply);
    void addressButtonClick();
    void birthdayBtnClicked();
    void touchBackgroundView();
    void backBtnItemClick() override;

    // 1 for "男", 2 for "女".
    int64_t getGender() const;
    std::string getGenderString() const;
    // The birthday button's "yyyy-MM-dd" in the device's time zone; 0 when it does not parse.
    double getBirthdaySecond() const;

    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void didSelectRegion(int64_t regionId, const std::string& regionString) override;
    void datePickerOkBtnClick(VLDatePicker& picker) override;
    void datePickerCancelBtnClick(VLDatePicker& picker) override;
    void textFieldDidBeginEditing(UITextField& field) override;
    void textFieldDidEndEditing(UITextField& field) override;
    // The returned bool decides whether the signature view may start editing; the other editing
    // callbacks here only report what happened.
    bool textViewShouldBeginEditing(UITextView& view) override;
    void textViewDidEndEditing(UITextView& view) override;

    // The views as made (tests, scenes).
    const std::shared_ptr<UIButton>& saveBtn() const { return m_saveBtn; }
    // These getters return references to the members, which are null until the views are made.
    // Copy the shared_ptr to hold a view beyond the screen's life.
    const std::shared_ptr<UIButton>& userPhotoBtn() const { return m_userPhotoBtn; }
    const std::shared_ptr<UITextField>& nickNameField() const { return m_nickNameField; }
    const std::shared_ptr<VLRadioBtn>& sexRadioBtn() const { return m_sexRadioBtn; }
    const std::shared_ptr<UIButton>& addressButton() const { return m_addressButton; }
    const std::shared_ptr<UIButton>& birthdayBtn() const { return m_birthdayBtn; }
    const std::shared_ptr<VLDatePicker>& datePicker() const { return m_datePicker; }
    const std::shared_ptr<UITextView>& signatureView() const { return m_signatureView; }
    const std::shared_ptr<UIScrollView>& bgScrollView() const { return m_bgScrollView; }
    const std::shared_ptr<UIActionSheet>& headSheet() const { return m_headSheet; }
    int64_t selectRegionID() const { return m_selectRegionID; }

private:
    void initBottomButton();
    void initSubViews();
    // The caller supplies each row's y and height, so moving or resizing one row means adjusting
    // the rows placed below it.
    void addRow(const std::string& title, double y, double height, bool lastRow);
    std::shared_ptr<UIButton> makeRowButton(double y, double height, double fontSize, const UIColor& color);
    void uploadAvatar(const std::shared_ptr<UIImage>& image);
    void removeDatePicker();
    void takeDateFromPicker();
    void leave();
    // A shared_ptr to the screen can exist only when a shared_ptr already owns it, so make the
    // screen with make_shared and don't call this from the constructor.
    std::shared_ptr<VLChangePersonalInfoViewController> self();

    bool m_clickEnabled = true;
    // Weak, so this screen does not keep the screen it returns to alive.
    std::weak_ptr<UIViewController> m_popToViewController;
    std::shared_ptr<UIScrollView> m_bgScrollView;
    std::shared_ptr<UIControl> m_backgroundControl;
    std::shared_ptr<UIView> m_userBaseInfoBGView;
    std::shared_ptr<UIButton> m_saveBtn;
    std::shared_ptr<UIButton> m_userPhotoBtn;
    std::shared_ptr<UITextField> m_nickNameField;
    std::shared_ptr<VLRadioBtn> m_sexRadioBtn;
    std::shared_ptr<UIButton> m_addressButton;
    std::shared_ptr<UIButton> m_birthdayBtn;
    std::shared_ptr<VLDatePicker> m_datePicker;
    std::shared_ptr<UITextView> m_signatureView;
    std::shared_ptr<UIActionSheet> m_headSheet;
    // Stays 0 until a region's number is stored, so selectRegionID() giving 0 means that none has
    // been set yet.
    int64_t m_selectRegionID = 0;
};
