/*
 * Declares a web screen that adds a match sign-up and event sharing to the page handling it
 * inherits. Both factories return a shared_ptr, which the code relies on for weak references and
 * for making the screen the text fields' delegate. m_bid links the steps of a sign-up: it is set
 * at the start and read again by the submit and the song list. The form's views are null until the
 * form is first needed and are then kept for reuse.
 */
#pragma once

#include "app/Web/VLWebViewController.h"
#include "platform/ui/UITextField.h"

#include <memory>
#include <optional>
#include <string>

class ListInfo;
class UIImageView;
class UILabel;
class UITapGestureRecognizer;

// The web screen of a singing match or an activity: a "分享" button that
// shares the event, the bridge command "joinMatch" that signs the user up,
// and the sign-up form (name and mobile number) laid over the key window when
// the service says the user has not signed up yet.
class VLGameListWebViewController : public VLWebViewController, public UITextFieldDelegate {
public:
    // Seconds for the form's fade in and out, also used when submit slides the panel back.
    static constexpr double kFormFadeSeconds = 0.35;
    // Space left between the panel's bottom edge and the top of the keyboard.
    static constexpr double kKeyboardGap = 10;

    // Keeps the item, which sharing needs for the name, address and picture.
    static std::shared_ptr<VLGameListWebViewController> initWithGameListInfo(std::shared_ptr<ListInfo> info);
    // Leaves gameListInfo() null, so shareEvent returns without sharing on such a screen.
    static std::shared_ptr<VLGameListWebViewController> initWithUrl(const std::string& url,
                                                                    const std::optional<std::string>& title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBtnClick(UIButton& sender) override;

    void webViewRunActionWithParam(VLWebView& webView, const std::string& action,
                                   const std::map<std::string, std::string>& parameter) override;
    void didSelectItem(VLActionSheet& sheet, long index) override;

    bool textFieldShouldReturn(UITextField& field) override;
    void textFieldDidEndEditing(UITextField& field) override;

    void signUpToGame(const std::string& matchId);
    void showFillNameAndPhoneInfoView();
    // May be called when no form was ever made; it then only removes the observers.
    void removeFillNameAndPhoneInfoView();
    // Call it only once the form has been made, since it uses both fields directly.
    void submitBtnClicked();
    // Returns the message to show, or nullopt when the field passes; the error label is updated
    // either way.
    std::optional<std::string> checkNameField();
    std::optional<std::string> checkPhoneField();
    void gotoMusicResultPage();
    // The event's address with the destination's tag: "?source=" or "&source=".
    static std::string taggedAddress(const std::string& address, const std::string& tag);

    const std::shared_ptr<ListInfo>& gameListInfo() const { return m_gameListInfo; }
    const std::string& bid() const { return m_bid; }
    bool enableAlert() const { return m_enableAlert; }
    void setEnableAlert(bool on) { m_enableAlert = on; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIImageView>& infoView() const { return m_infoView; }
    const std::shared_ptr<UITextField>& nameField() const { return m_nameField; }
    const std::shared_ptr<UITextField>& phoneField() const { return m_phoneField; }
    const std::shared_ptr<UILabel>& nameErrorLabel() const { return m_nameErrorLabel; }
    const std::shared_ptr<UILabel>& phoneErrorLabel() const { return m_phoneErrorLabel; }
    const std::shared_ptr<UIButton>& submitBtn() const { return m_submitBtn; }

private:
    VLGameListWebViewController() = default;
    void setupNavBar();
    void makeForm();
    void layoutForm();
    void keyboardWillShow(CGRect keyboardFrame, double duration);
    void keyboardWillHide(double duration);
    void shareEvent(long index);
    std::string eventShareText(const std::string& address) const;
    std::shared_ptr<UIImage> eventSharePicture() const;

    std::shared_ptr<ListInfo> m_gameListInfo;
    std::string m_bid;
    // While false, sign-up replies are ignored and the login question is not asked.
    bool m_enableAlert = true;
    bool m_clientAlertShown = false;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIImageView> m_infoView;
    std::shared_ptr<UILabel> m_infoLabel;
    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_phoneLabel;
    std::shared_ptr<UITextField> m_nameField;
    std::shared_ptr<UITextField> m_phoneField;
    std::shared_ptr<UILabel> m_nameErrorLabel;
    std::shared_ptr<UILabel> m_phoneErrorLabel;
    std::shared_ptr<UIButton> m_submitBtn;
    std::shared_ptr<UITapGestureRecognizer> m_tapGesture;
};
