#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITextField.h"
#include "ui/live/IVLRoomCreationScreens.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImage;
class UILabel;

// The form that opens the user's room: a name of at most 16 characters,
// checked while it is typed, and an optional picture, uploaded before the
// room is created. The new room opens a second after the service made it.
// Main thread.
class VLRegisterRoomViewController : public BaseViewController,
                                     public IVLRegisterRoomViewController,
                                     public UITextFieldDelegate,
                                     public UIImagePickerControllerDelegate,
                                     public UIActionSheetDelegate {
public:
    static constexpr unsigned long kNameLimit = 16;
    static constexpr double kJpegQuality = 1.0;
    static constexpr double kEnterDelaySeconds = 1.0;
    static constexpr const char* kNameEmpty = "房间名称不能为空";
    static constexpr const char* kNameTooLong = "房间名称不能超过16个字";
    static constexpr const char* kNoReply = "操作失败请稍后再试";

    void viewDidLoad() override;

    void rightBtnClick(UIButton& sender) override;
    void textDidChanged();
    // The verdict on the name, when it is not acceptable.
    std::optional<std::string> checkRoomName() const;
    bool hasChosenPicture() const;
    void roomPicBtnClick();
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void touchBackground();
    void gotoLiveRoom(const std::string& rid);

    const std::shared_ptr<UITextField>& roomNameField() const { return m_roomNameField; }
    const std::shared_ptr<UILabel>& roomNameCheckLabel() const { return m_roomNameCheckLabel; }
    const std::shared_ptr<UIButton>& roomPicBtn() const { return m_roomPicBtn; }
    const std::shared_ptr<UIActionSheet>& pictureSheet() const { return m_pictureSheet; }

private:
    std::shared_ptr<VLRegisterRoomViewController> self();
    void uploadPictureThenCreate(const std::string& name);
    void createRoom(const std::string& name, const std::string& logo);
    std::shared_ptr<UIView> makeBox(double top, double height);

    std::shared_ptr<UITextField> m_roomNameField;
    std::shared_ptr<UILabel> m_roomNameCheckLabel;
    std::shared_ptr<UIButton> m_roomPicBtn;
    std::shared_ptr<UIImage> m_roomPicImage;
    std::shared_ptr<UIActionSheet> m_pictureSheet;
};
