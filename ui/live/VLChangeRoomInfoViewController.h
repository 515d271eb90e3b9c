/*
 * Declares the room settings screen, its limits and texts, and the views it keeps hold of. The
 * information reply supplies the record and the administrators, and the views then hold the
 * entries until they are saved: there is no separate copy of an edited name, notice or limit. The
 * handlers are public and can be called directly, but those that touch views need viewDidLoad to
 * have run, since the view members are null before it.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "ui/Common/Controls/VLTextView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UIImageView;
class UILabel;
class UIScrollView;
class UISwitch;
class UITextField;
class VLChatMsgInfo;
class VLRoomInfo;
class VLWebImageView;

// One room's settings: picture, number, name, the microphone time limit, the
// notice and the first three administrators. The owner edits and saves them
// (a new picture is uploaded first); anybody else only looks. The
// administrators' panel opens the list of all of them.
class VLChangeRoomInfoViewController : public BaseViewController,
                                       public VLTextViewDelegate,
                                       public UIActionSheetDelegate,
                                       public UIImagePickerControllerDelegate {
public:
    // Counted in UTF-16 units and inclusive, so 16 passes and 17 is refused. The number also
    // stands in the text of kNameRefused; change both together.
    static constexpr unsigned long kNameLimit = 16;
    // Both ends are permitted, and they are checked only while the switch is on. kLimitRefused
    // spells out the same range.
    static constexpr long kLimitMinutesMin = 1;
    static constexpr long kLimitMinutesMax = 10;
    // Put into the field when the room has no limit. It must lie between the two bounds above, or
    // turning the switch on and saving would be refused at once.
    static constexpr long kDefaultLimitMinutes = 3;
    static constexpr long kNoticeLimit = 100;
    static constexpr double kJpegQuality = 1.0;
    static constexpr double kRowHeight = 50;
    static constexpr double kMicPanelFolded = 50;
    // Two rows of 50 and one point for the line between them. The folded height is the first row
    // alone, so both values depend on kRowHeight.
    static constexpr double kMicPanelUnfolded = 101;
    static constexpr double kUnfoldSeconds = 0.25;
    static constexpr double kFoldSeconds = 0.35;
    static constexpr double kFieldFadeSeconds = 0.1;
    static constexpr const char* kNameRefused = "房间名称不能超过16个字";
    static constexpr const char* kLimitRefused = "限制时间必须为1-10分钟";
    static constexpr const char* kSaveFailed = "保存失败，请稍后再试";

    // The way to make this screen: the result is owned by a shared_ptr from the start, which the
    // delegates, the weak callbacks and the animations all build on.
    static std::shared_ptr<VLChangeRoomInfoViewController> initWithRid(const std::string& rid, bool isOwener);
    // The administrators of an information reply: one per object of its "admin" array, in order.
    static std::vector<std::shared_ptr<VLChatMsgInfo>> administratorsInReply(const nlohmann::json& reply);
    ~VLChangeRoomInfoViewController() override;

    void viewDidLoad() override;
    // The information request; a screenshot scene stands in for the service here.
    virtual void fetchRoomInfo();
    // Brings the panel in line with the switch's present state. Code that sets the switch itself
    // calls this afterwards, as showRoomInfo does.
    void switchClick();
    void showOnMicLimitView();
    void hideOnMicLimitView();
    void limitFieldChanged();
    // What is wrong with the entries, when something is.
    std::optional<std::string> checkTextField() const;
    void rightBtnClick(UIButton& sender) override;
    void roomPicBtnClick();
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void managerViewClick();
    void keyboardWillShow(double keyboardHeight);
    void keyboardWillHide();

    bool isOwner() const { return m_isOwner; }
    bool isChangeImage() const { return m_isChangeImage; }
    const std::shared_ptr<VLRoomInfo>& roomInfo() const { return m_roomInfo; }
    const std::vector<std::shared_ptr<VLChatMsgInfo>>& adminArray() const { return m_adminArray; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIButton>& roomPicBtn() const { return m_roomPicBtn; }
    const std::shared_ptr<UILabel>& roomIDLabel() const { return m_roomIDLabel; }
    const std::shared_ptr<UITextField>& roomNameField() const { return m_roomNameField; }
    const std::shared_ptr<UIView>& onMicLimitBgView() const { return m_onMicLimitBgView; }
    const std::shared_ptr<UISwitch>& onMicLimitSwith() const { return m_onMicLimitSwith; }
    const std::shared_ptr<UITextField>& onMicLimitField() const { return m_onMicLimitField; }
    const std::shared_ptr<UILabel>& onMicLimitLabel() const { return m_onMicLimitLabel; }
    const std::shared_ptr<VLTextView>& introField() const { return m_introField; }
    const std::shared_ptr<UIView>& managerBgView() const { return m_managerBgView; }
    // The administrators' pictures from the right: the first administrator's, the second's, the third's.
    std::vector<std::shared_ptr<VLWebImageView>> managerPicViews() const;
    const std::shared_ptr<UIActionSheet>& pictureSheet() const { return m_pictureSheet; }

protected:
    // Protected, so that a derived screen can replace fetchRoomInfo and hand a reply of its own to
    // showRoomInfo.
    VLChangeRoomInfoViewController(std::string rid, bool isOwner);
    // What the screen does with the information reply.
    void showRoomInfo(const nlohmann::json& reply);

private:
    std::shared_ptr<VLChangeRoomInfoViewController> self();
    void initScrollView();
    void initBaseInfoView(double top);
    void initOnMicLimitView(double top);
    void initIntroView();
    void initManagerView();
    std::shared_ptr<UIView> makePanel(double top, double height);
    // Needs the microphone, notice and administrator panels and the notice title to exist; it
    // moves them but does not adjust the content height.
    void layoutPanelsBelowMic();
    void updateContentHeight();
    void showAdministrators();
    void observeKeyboard();
    void uploadPictureThenSave(const std::string& name, const std::string& notice, int64_t minutes);
    void saveRoomInfo(const std::string& name, const std::string& notice, const std::string& logo,
                      int64_t minutes);

    std::string m_rid;
    bool m_isOwner = false;
    // Set once an edited picture has been picked and not cleared again, so saving after a failed
    // attempt uploads the picture anew.
    bool m_isChangeImage = false;
    // Null until the information reply has been shown.
    std::shared_ptr<VLRoomInfo> m_roomInfo;
    // All administrators of the reply, also those beyond the three pictures; empty means a tap on
    // their panel does nothing.
    std::vector<std::shared_ptr<VLChatMsgInfo>> m_adminArray;
    // The scroll view's height to return to when the keyboard hides, and the base from which the
    // reduced height is computed.
    double m_scrollViewNormalHeight = 0;

    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIView> m_baseInfoBgView;
    std::shared_ptr<UIButton> m_roomPicBtn;
    std::shared_ptr<UILabel> m_roomIDLabel;
    std::shared_ptr<UITextField> m_roomNameField;
    std::shared_ptr<UIView> m_onMicLimitBgView;
    std::shared_ptr<UILabel> m_onMicSwitchLabel;
    std::shared_ptr<UISwitch> m_onMicLimitSwith;
    std::shared_ptr<UIView> m_line3View;
    std::shared_ptr<UILabel> m_onMicLimitLabel;
    std::shared_ptr<UITextField> m_onMicLimitField;
    std::shared_ptr<UILabel> m_limitUnitLabel;
    std::shared_ptr<UILabel> m_roomAffiche;
    std::shared_ptr<UIView> m_introFieldBgView;
    std::shared_ptr<VLTextView> m_introField;
    std::shared_ptr<UIView> m_managerBgView;
    std::shared_ptr<VLWebImageView> m_manager1PicView;
    std::shared_ptr<VLWebImageView> m_manager2PicView;
    std::shared_ptr<VLWebImageView> m_manager3PicView;
    std::shared_ptr<UIActionSheet> m_pictureSheet;
};
