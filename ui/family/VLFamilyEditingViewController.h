/*
 * Declares the controller behind one form with two modes, told apart by a flag and by the
 * constructor used. The private builders cover the form row by row, and the controls stay in
 * shared pointers, so the checks, the delegate callbacks and the two submitting methods all work
 * on the same objects instead of passing values along. The controller is itself the delegate type
 * for text fields, the text view, the image label, the action sheet, the image picker and gesture
 * recognizers, so input from all of them comes back to this one object.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Controls/VLTextView.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here because these types appear only behind shared_ptr or
// references. Code that calls into one of them, even through a getter below, needs that type's own
// header.
class UIImage;
class UIImageView;
class UILabel;
class UIScrollView;
class VLFamilyInfo;

// The form that applies for a new family (name, picture, badge, introduction
// and the founder's contacts) or, for the leader, changes an existing one
// (name, picture, introduction; the badge stays). Fields are checked as they
// are typed and left, and again in a fixed order at submission, where the
// first failing field is told and gets the cursor back.
class VLFamilyEditingViewController : public BaseViewController,
                                      public UITextFieldDelegate,
                                      public VLTextViewDelegate,
                                      public VLImageLabelDelegate,
                                      public UIActionSheetDelegate,
                                      public UIImagePickerControllerDelegate,
                                      public UIGestureRecognizerDelegate {
public:
    // A static constexpr member is implicitly inline since C++17, so these limits can be passed by
    // reference, to std::min for instance, without a separate definition in a source file.
    static constexpr long kNameLimit = 8;
    static constexpr long kBadgeLimit = 3;
    static constexpr long kIntroLimit = 100;
    static constexpr long kPhoneLength = 11;
    static constexpr const char* kPlaceholderImage = "family_edit_add_image";

    // Create mode.
    VLFamilyEditingViewController();
    // Edit mode for the family of the record.
    explicit VLFamilyEditingViewController(std::shared_ptr<VLFamilyInfo> familyInfo);
    // The callbacks arrive through several base classes, and the override makes the compiler
    // confirm that the base destructor is virtual, so deleting through a BaseViewController
    // pointer runs this one too.
    ~VLFamilyEditingViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The message of the field's first failing check, written into its check
    // label too; none when it passes or for a control without checks.
    std::optional<std::string> checkTextField(UITextField& field);
    // The picture needs a check of its own because it is the image of a button, which
    // checkTextField, taking a UITextField, cannot be given. Being const, it cannot replace any of
    // the control pointers.
    std::optional<std::string> checkImageData() const;
    void rightBtnClick(UIButton& sender) override;
    void createFamily();
    void updateFamilyInfo();
    void addImageBtnClick();
    void touchBackground();
    // The picture the form sends: the button's image as a JPEG of quality 0.1.
    std::optional<std::string> pictureData() const;

    // There is no setter, so code outside can read the mode but cannot switch a form that is
    // already open.
    bool isEditing() const { return m_isEditing; }
    // The getters return references to the member pointers, not copies. A caller that must keep a
    // control beyond the controller's life has to copy the shared_ptr. Before a control has been
    // created its pointer is null, so test it when the view may not be loaded.
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UITextField>& familyNameField() const { return m_familyNameField; }
    const std::shared_ptr<UILabel>& familyNameCheckResultLabel() const {
        return m_familyNameCheckResultLabel;
    }
    const std::shared_ptr<UIImageView>& familyNameCheckResultImageView() const {
        return m_familyNameCheckResultImageView;
    }
    const std::shared_ptr<UIButton>& addImageBtn() const { return m_addImageBtn; }
    const std::shared_ptr<UITextField>& badgeField() const { return m_badgeField; }
    const std::shared_ptr<UILabel>& badgeCheckResultLabel() const { return m_badgeCheckResultLabel; }
    const std::shared_ptr<VLImageLabel>& badgeRightImageLabel() const { return m_badgeRightImageLabel; }
    const std::shared_ptr<UILabel>& badgeNameLabel() const { return m_badgeNameLabel; }
    const std::shared_ptr<VLTextView>& introField() const { return m_introField; }
    const std::shared_ptr<UITextField>& leaderNameField() const { return m_leaderNameField; }
    const std::shared_ptr<UILabel>& leaderNameCheckLabel() const { return m_leaderNameCheckLabel; }
    const std::shared_ptr<UITextField>& phoneField() const { return m_phoneField; }
    const std::shared_ptr<UILabel>& phoneFieldCheckLabel() const { return m_phoneFieldCheckLabel; }
    const std::shared_ptr<UITextField>& qqField() const { return m_qqField; }
    const std::shared_ptr<UILabel>& qqFieldCheckLabel() const { return m_qqFieldCheckLabel; }
    const std::shared_ptr<UIActionSheet>& pictureSheet() const { return m_pictureSheet; }

    // Text fields.
    void textFieldDidEndEditing(UITextField& field) override;
    bool textFieldShouldReturn(UITextField& field) override;
    // Carries no override, unlike the callbacks around it, so the compiler does not match it
    // against a delegate interface and a changed signature would go unnoticed here.
    void textFieldTextDidChange(UITextField& field);
    bool textViewShouldBeginEditing(UITextView& textView) override;
    void layoutSubviewsDidFinished() override;

    // Picture.
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;

    // The background tap leaves the fields and buttons their own touches.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;

private:
    std::shared_ptr<VLFamilyEditingViewController> self();
    void initSubViews();
    double addNameRow(double y);
    double addPictureRow(double y);
    double addBadgeRow(double y);
    double addIntroRow(double y);
    double addContactRows(double y);
    std::shared_ptr<UIView> addRow(double y, double height, const std::string& title);
    std::shared_ptr<UITextField> addField(UIView& row, double x, double width, const std::string& placeholder,
                                          UIReturnKeyType returnKey);
    std::shared_ptr<UILabel> addCheckLabel(const UIView& row);
    std::shared_ptr<UILabel> addSectionTitle(double y, const std::string& text, long boldCharacters);
    std::shared_ptr<UILabel> checkLabelOf(const UITextField& field) const;
    std::optional<std::string> firstFailure(const UITextField& field) const;
    // Returns nothing, unlike submitCheck, so a caller cannot branch on its outcome directly after
    // the call.
    void checkUniqueness(UITextField& field);
    bool submitCheck(const std::shared_ptr<UITextField>& field);
    void submitDone(const std::string& tip, bool pop);
    void observeKeyboard();
    void openPicker(UIImagePickerControllerSourceType source);
    std::shared_ptr<UIImage> placeholderImage() const;

    // Both flags start false in the class itself, so a constructor that does not mention them
    // still leaves a defined state.
    bool m_isEditing = false;
    bool m_submitting = false;
    // Ownership is shared: the record stays alive while the form holds it, and a change made
    // through this pointer is seen by every other holder of the same record.
    std::shared_ptr<VLFamilyInfo> m_familyInfo;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UITextField> m_familyNameField;
    std::shared_ptr<UILabel> m_familyNameCheckResultLabel;
    std::shared_ptr<UIImageView> m_familyNameCheckResultImageView;
    std::shared_ptr<UIButton> m_addImageBtn;
    std::shared_ptr<UITextField> m_badgeField;
    std::shared_ptr<UILabel> m_badgeCheckResultLabel;
    std::shared_ptr<VLImageLabel> m_badgeRightImageLabel;
    std::shared_ptr<UILabel> m_badgeNameLabel;
    std::shared_ptr<VLTextView> m_introField;
    // Has no getter, unlike the text view declared before it, so it can be changed without
    // touching outside code.
    std::shared_ptr<UIView> m_introRow;
    std::shared_ptr<UITextField> m_leaderNameField;
    std::shared_ptr<UILabel> m_leaderNameCheckLabel;
    std::shared_ptr<UITextField> m_phoneField;
    std::shared_ptr<UILabel> m_phoneFieldCheckLabel;
    std::shared_ptr<UITextField> m_qqField;
    std::shared_ptr<UILabel> m_qqFieldCheckLabel;
    std::shared_ptr<UIActionSheet> m_pictureSheet;
};
