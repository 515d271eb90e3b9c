/*
 * Runs the web screen of an event, from the page's joinMatch command through the sign-up to the
 * list of its songs, and shares the event. signUpToGame stores the match id and asks the service;
 * a signed-up user goes straight to the songs, another one gets a form over the key window, whose
 * submit leads to the same songs. Replies come later, so they hold the screen weakly and pass
 * through screenForReply, which drops them unless m_enableAlert is set. That flag follows the
 * screen's appearing and disappearing, and disappearing also takes down the form and its keyboard
 * observers.
 */
#include "app/Web/VLGameListWebViewController.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLShareClientCheck.h"

namespace {

// The screen a sign-up reply goes on to, its loading panel taken down;
// none when the screen is gone or shows no alerts, when the reply was a
// text (shown as a tip) or not an object.
std::shared_ptr<VLGameListWebViewController> screenForReply(const std::weak_ptr<UIResponder>& weak,
                                                            const std::optional<nlohmann::json>& value) {
    // This test comes before the dismissal, so a late reply does not touch an alert that another
    // screen may be showing by then; viewWillDisappear has already taken down this screen's own
    // panel.
    auto self = std::dynamic_pointer_cast<VLGameListWebViewController>(weak.lock());
    if (!self || !self->enableAlert())
        return nullptr;
    VLAlertView::dismiss();
    if (value && value->is_string())
        VLAlertView::shareAlertView().showTipAlert(value->get<std::string>());
    // A non-null result also promises that value holds a JSON object, so the callers use value->
    // without testing it again.
    return value && value->is_object() ? self : nullptr;
}

// Used both for the label and for measuring its height in layoutForm, so the two cannot drift
// apart.
constexpr const char* kFormText = "为了方便比赛获奖结果公布时，我们能及时的联系到您，请填写以下有效信息：";
constexpr unsigned kFormGray = 0x898C8D;
// The position is the share sheet's index, as shareEvent uses it: choice 2 tags the address with
// "qq", choice 4 with "sinaweibo". Reordering one side without the other would mislabel the
// shares.
constexpr const char* kSourceTags[] = {"WXSceneSession", "WXSceneTimeline", "qq", "qqzone", "sinaweibo"};

std::shared_ptr<UILabel> formLabel(const std::string& text, const UIFont& font, UIColor color) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

std::shared_ptr<UITextField> formField(const std::string& placeholder, UIReturnKeyType returnKey) {
    auto field = std::make_shared<UITextField>();
    field->setPlaceholder(placeholder);
    field->setBackground(UIImage::imageNamed("g_input"));
    field->setTextAlignment(NSTextAlignment::Center);
    field->setReturnKeyType(returnKey);
    return field;
}

// Right-aligned, because the name's error shares its row with the phone caption, which starts at
// the left.
std::shared_ptr<UILabel> errorLabel() {
    auto label = formLabel("", UIFont::systemFontOfSize(12), UIColor::redColor());
    label->setTextAlignment(NSTextAlignment::Right);
    return label;
}

} // namespace

std::shared_ptr<VLGameListWebViewController>
VLGameListWebViewController::initWithGameListInfo(std::shared_ptr<ListInfo> info) {
    // The constructor is private, so make_shared cannot reach it. The shared_ptr must exist before
    // weak_from_this or shared_from_this is used on the screen.
    std::shared_ptr<VLGameListWebViewController> screen(new VLGameListWebViewController());
    screen->m_gameListInfo = info;
    // The item's detail serves as the page address. A null item, or one without detail, gives an
    // empty address.
    screen->setUp(info && info->detail ? *info->detail : std::string(), info ? info->name : std::nullopt);
    screen->m_enableAlert = true;
    return screen;
}

std::shared_ptr<VLGameListWebViewController>
VLGameListWebViewController::initWithUrl(const std::string& url, const std::optional<std::string>& title) {
    std::shared_ptr<VLGameListWebViewController> screen(new VLGameListWebViewController());
    screen->setUp(url, title);
    return screen;
}

void VLGameListWebViewController::viewDidLoad() {
    VLWebViewController::viewDidLoad();
    setupNavBar();
}

void VLGameListWebViewController::setupNavBar() {
    if (VLConfig::isShareEnabled())
        addRightBtn("分享", "");
}

void VLGameListWebViewController::viewWillAppear(bool animated) {
    VLWebViewController::viewWillAppear(animated);
    m_enableAlert = true;
}

// The flag goes down first, so replies still on their way are ignored from here on. The form hangs
// on the key window and not on this screen's view, so it would stay above the next screen if it
// were not removed here.
void VLGameListWebViewController::viewWillDisappear(bool animated) {
    VLWebViewController::viewWillDisappear(animated);
    m_enableAlert = false;
    VLAlertView::dismiss();
    VLAlertView::shareAlertView().removeActivityIndicatorView();
    removeFillNameAndPhoneInfoView();
}

void VLGameListWebViewController::rightBtnClick(UIButton&) {
    if (checkLoginState())
        shareBtnClick();
}

void VLGameListWebViewController::webViewRunActionWithParam(
    VLWebView& webView, const std::string& action, const std::map<std::string, std::string>& parameter) {
    // The inherited handling sees every command first; joinMatch is then handled in addition.
    VLWebViewController::webViewRunActionWithParam(webView, action, parameter);
    if (action == "joinMatch") {
        // A missing id becomes an empty string. The service is still asked, but
        // gotoMusicResultPage opens nothing for an empty id.
        auto id = parameter.find("id");
        signUpToGame(id == parameter.end() ? std::string() : id->second);
    }
}

void VLGameListWebViewController::signUpToGame(const std::string& matchId) {
    // Kept in the screen because submitBtnClicked and gotoMusicResultPage need the id after this
    // call has returned.
    m_bid = matchId;
    auto& login = LoginManager::defaultManager();
    if (!login.isLogin()) {
        if (!m_enableAlert)
            return;
        std::weak_ptr<UIResponder> weak = weak_from_this();
        // Button 1 opens the login screen and any other answer just closes the question. The match
        // is not asked about again from here; that takes another joinMatch.
        VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，现在去登录?", [weak](long button) {
            auto self = std::dynamic_pointer_cast<VLGameListWebViewController>(weak.lock());
            if (button == 1 && self)
                if (auto navigation = self->navigationController())
                    navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
        });
        return;
    }
    VLAlertView::showLoadingModelHUD(std::string("正在加载"));
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VLHTTPFactory::defaultMatchAndTaskModel().fetchGameIsSignUpWithUid(
        login.getUID(), login.getSID(), m_bid,
        [weak](const std::optional<nlohmann::json>& value) {
            auto self = screenForReply(weak, value);
            if (!self)
                return;
            // The service's flag is accepted as the number 1 or the text "1". A missing sign, 0,
            // "0" or a JSON true all count as not signed up and bring up the form.
            const auto sign = value->find("sign");
            bool signedUp = sign != value->end() && ((sign->is_number() && sign->get<double>() == 1) ||
                                                     (sign->is_string() && sign->get<std::string>() == "1"));
            if (signedUp)
                self->gotoMusicResultPage();
            else
                self->showFillNameAndPhoneInfoView();
        },
        [](const NSErrorPtr&) {});
}

// Creates the form's views once, without their final frames; layoutForm places them at each
// showing. Since the fields are kept, text typed earlier is still there when the form is shown
// again.
void VLGameListWebViewController::makeForm() {
    double width = screenWidth();
    m_infoLabel = formLabel(kFormText, UIFont::systemFontOfSize(15), HexColor(kFormGray));
    m_infoLabel->setNumberOfLines(0);
    m_lineView = std::make_shared<UIView>();
    m_lineView->setBackgroundColor(HexColor(0xD8D8D8));
    m_nameLabel = formLabel("姓名：", UIFont::boldSystemFontOfSize(17), HexColor(kFormGray));
    m_nameField = formField("请填写您的姓名", UIReturnKeyType::Next);
    m_nameErrorLabel = errorLabel();
    m_phoneLabel = formLabel("手机号：", UIFont::boldSystemFontOfSize(17), HexColor(kFormGray));
    m_phoneField = formField("请填写手机号码", UIReturnKeyType::Done);
    m_phoneField->setKeyboardType(UIKeyboardType::NumberPad);
    m_phoneErrorLabel = errorLabel();
    m_submitBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_submitBtn->setTitle("提交资料", UIControlStateNormal);
    m_submitBtn->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    m_submitBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_submitBtn->setBackgroundImage(UIImage::imageNamed("g_btn_normal"), UIControlStateNormal);
    m_submitBtn->setBackgroundImage(UIImage::imageNamed("g_btn_clicked"), UIControlStateHighlighted);
    m_submitBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { submitBtnClicked(); }, UIControlEventTouchUpInside);
    // The cast goes sideways from the responder base to the text field delegate base of the same
    // object. It needs the screen to be owned by a shared_ptr already, which both factories see
    // to.
    auto delegate = std::dynamic_pointer_cast<UITextFieldDelegate>(shared_from_this());
    m_nameField->setDelegate(delegate);
    m_phoneField->setDelegate(delegate);

    m_backgroundView = std::make_shared<UIView>(view()->bounds());
    m_backgroundView->setBackgroundColor(UIColor::blackColor());
    // A tap outside the panel closes the form. The panel is a sibling laid above this view, not
    // its child, so taps on the panel do not reach this recognizer.
    m_tapGesture = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer&) { removeFillNameAndPhoneInfoView(); });
    m_backgroundView->addGestureRecognizer(m_tapGesture);
    // The height is 0 until layoutForm has placed the submit button and can derive it. On a screen
    // 375 wide the panel is 335 wide with 20 left free on each side.
    m_infoView = std::make_shared<UIImageView>(CGRectMake(20, 0, width - 40, 0));
    m_infoView->layer()->setCornerRadius(4);
    m_infoView->setBackgroundColor(HexColor(0xFBF8F1));
    // Image views ignore touches by default, which would leave the fields and the button inside
    // dead.
    m_infoView->setUserInteractionEnabled(true);
}

// Stacks the parts from top to bottom, each from the frame of one above it, so the order of these
// lines matters. Taking RectBelow's numbers as height and gap, a text 54 high ends at 84, the name
// field spans 135 to 170, the phone field 200 to 235 and its error 237 to 257; the button then
// starts at 267 and ends at 307, and the panel becomes 347 high.
void VLGameListWebViewController::layoutForm() {
    double width = screenWidth();
    CGRect measured = boundingRectWithSize(kFormText, {width - 80, 100000}, UIFont::systemFontOfSize(15), 0);
    m_infoLabel->setFrame(CGRectMake(20, 30, measured.size.width, measured.size.height));
    m_lineView->setFrame(RectBelow(m_infoLabel->frame(), 1, 10));
    m_nameLabel->setFrame(RectBelow(m_lineView->frame(), 30, 10));
    m_nameField->setFrame(RectBelow(m_nameLabel->frame(), 35, 0));
    m_nameErrorLabel->setFrame(RectBelow(m_nameField->frame(), 20, 2));
    // Starts from the name field and not from its error label, so the form keeps its height
    // whether or not an error is shown.
    m_phoneLabel->setFrame(RectBelow(m_nameField->frame(), 30, 0));
    m_phoneField->setFrame(RectBelow(m_phoneLabel->frame(), 35, 0));
    m_phoneErrorLabel->setFrame(RectBelow(m_phoneField->frame(), 20, 2));
    CGRect error = m_phoneErrorLabel->frame();
    m_submitBtn->setFrame(CGRectMake(20, error.origin.y + error.size.height + 10, width - 80, 40));
    CGRect panel = m_infoView->frame();
    CGRect submit = m_submitBtn->frame();
    panel.size.height = submit.origin.y + submit.size.height + 40;
    m_infoView->setFrame(panel);
    // Runs at each showing. Adding a view to the parent it already has only moves it to the front,
    // so nothing is doubled.
    for (const auto& part : std::initializer_list<std::shared_ptr<UIView>>{
             m_infoLabel, m_lineView, m_nameLabel, m_nameField, m_nameErrorLabel, m_phoneLabel, m_phoneField,
             m_phoneErrorLabel, m_submitBtn})
        m_infoView->addSubview(part);
}

void VLGameListWebViewController::showFillNameAndPhoneInfoView() {
    if (!m_infoView)
        makeForm();
    layoutForm();
    // Without a key window the form stays built but unshown, and no keyboard observer is
    // registered.
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    // An earlier keyboard shift may still be in the transform and would show the panel off centre.
    m_infoView->setTransform(CGAffineTransformIdentity);
    // The dimming view goes in first so that the panel lies above it.
    window->addSubview(m_backgroundView);
    window->addSubview(m_infoView);
    CGRect bounds = window->bounds();
    m_infoView->setCenter(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    m_backgroundView->setAlpha(0);
    m_infoView->setAlpha(0);
    // The animation blocks hold the views themselves, so they stay alive even if the screen goes
    // away during the fade.
    auto background = m_backgroundView;
    auto panel = m_infoView;
    UIView::animateWithDuration(kFormFadeSeconds, [background, panel] {
        background->setAlpha(0.5);
        panel->setAlpha(1);
    });
    // Both handlers capture the bare this, so they must be gone before the screen is;
    // removeFillNameAndPhoneInfoView removes them by the same observer pointer.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        // The user info holds untyped values, and any_cast throws on a wrong type, hence the
        // checks. Without a frame there is nothing to align to; without a double for the duration
        // the default one is used.
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        auto duration = note.userInfo.find(UIKeyboardAnimationDurationUserInfoKey);
        if (end == note.userInfo.end() || end->second.type() != typeid(CGRect))
            return;
        double seconds = duration != note.userInfo.end() && duration->second.type() == typeid(double)
                             ? std::any_cast<double>(duration->second)
                             : platform::KeyboardPresenter::kAnimationDuration;
        keyboardWillShow(std::any_cast<CGRect>(end->second), seconds);
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [this](const NSNotification& note) {
        auto duration = note.userInfo.find(UIKeyboardAnimationDurationUserInfoKey);
        keyboardWillHide(duration != note.userInfo.end() && duration->second.type() == typeid(double)
                             ? std::any_cast<double>(duration->second)
                             : platform::KeyboardPresenter::kAnimationDuration);
    });
}

// Moves the panel so that its bottom edge sits kKeyboardGap above the keyboard. With the
// keyboard's top at 350 and the panel's bottom at 500 the shift is 350 - 500 - 10 = -160, and the
// bottom lands at 340.
void VLGameListWebViewController::keyboardWillShow(CGRect keyboardFrame, double duration) {
    if (!m_infoView || !m_infoView->superview())
        return;
    CGRect panel = m_infoView->frame();
    double shift = keyboardFrame.origin.y - (panel.origin.y + panel.size.height) - kKeyboardGap;
    auto view = m_infoView;
    // The shift is added to the current transform, because the frame it was computed from already
    // includes that transform. A second notification with the same keyboard frame gives a shift of
    // 0.
    CGAffineTransform moved = CGAffineTransformTranslate(view->transform(), 0, shift);
    UIView::animateWithDuration(duration, [view, moved] { view->setTransform(moved); });
}

void VLGameListWebViewController::keyboardWillHide(double duration) {
    if (!m_infoView || !m_infoView->superview())
        return;
    auto view = m_infoView;
    UIView::animateWithDuration(duration, [view] { view->setTransform(CGAffineTransformIdentity); });
}

void VLGameListWebViewController::removeFillNameAndPhoneInfoView() {
    // Done before the null check, so the observers go even when the form was never made.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (!m_backgroundView || !m_infoView)
        return;
    auto background = m_backgroundView;
    auto panel = m_infoView;
    UIView::animateWithDuration(
        kFormFadeSeconds,
        [background, panel] {
            background->setAlpha(0);
            panel->setAlpha(0);
        },
        [background, panel](bool) {
            background->removeFromSuperview();
            panel->removeFromSuperview();
        });
}

// Returns the message and writes it under the field as well; a valid name clears an earlier error.
// Only emptiness is tested, so a single space passes.
std::optional<std::string> VLGameListWebViewController::checkNameField() {
    std::optional<std::string> message;
    if (!m_nameField || m_nameField->text().empty())
        message = "姓名不能为空";
    if (m_nameErrorLabel)
        m_nameErrorLabel->setText(message.value_or(""));
    return message;
}

// Works like checkNameField but tests the length alone. Eleven full-width digits would be 33 bytes
// in UTF-8, so a byte count would reject them here.
std::optional<std::string> VLGameListWebViewController::checkPhoneField() {
    std::optional<std::string> message;
    // Counted in characters: a number typed in full-width digits is 11 long
    // too, and it is the service that refuses it.
    if (!m_phoneField || platform::Utf16::length(m_phoneField->text()) != 11)
        message = "电话号码必须为11位数字";
    if (m_phoneErrorLabel)
        m_phoneErrorLabel->setText(message.value_or(""));
    return message;
}

bool VLGameListWebViewController::textFieldShouldReturn(UITextField& field) {
    if (&field == m_nameField.get())
        m_phoneField->becomeFirstResponder();
    else if (&field == m_phoneField.get())
        m_submitBtn->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

// Checks a field as soon as it is left, so an error shows before the user submits.
void VLGameListWebViewController::textFieldDidEndEditing(UITextField& field) {
    if (&field == m_nameField.get())
        checkNameField();
    else if (&field == m_phoneField.get())
        checkPhoneField();
}

void VLGameListWebViewController::submitBtnClicked() {
    // With no field being edited, no keyboard will hide and keyboardWillHide will not run, so the
    // panel is moved back here. Otherwise that handler does it when the fields resign below.
    if (!m_nameField->isEditing() && !m_phoneField->isEditing()) {
        auto view = m_infoView;
        UIView::animateWithDuration(kFormFadeSeconds,
                                    [view] { view->setTransform(CGAffineTransformIdentity); });
    }
    m_nameField->resignFirstResponder();
    m_phoneField->resignFirstResponder();
    // Both checks run before either result is tested, so both error labels are up to date. They
    // also cover a field the user never entered, for which no editing end was reported.
    auto nameMessage = checkNameField();
    auto phoneMessage = checkPhoneField();
    std::weak_ptr<UIResponder> weak = weak_from_this();
    if (nameMessage || phoneMessage) {
        bool name = nameMessage.has_value();
        // One alert is shown, and the name goes first: with an empty name and a five-digit number
        // it speaks of the name, and closing it puts the cursor in the name field.
        VLAlertView::shareAlertView().showTipAlert(name ? *nameMessage : *phoneMessage, [weak, name](long) {
            auto self = std::dynamic_pointer_cast<VLGameListWebViewController>(weak.lock());
            if (self)
                (name ? self->m_nameField : self->m_phoneField)->becomeFirstResponder();
        });
        return;
    }
    auto& login = LoginManager::defaultManager();
    VLAlertView::showLoadingModelHUD(std::string("正在加载"));
    VLHTTPFactory::defaultMatchAndTaskModel().fetchGameSignUpWithUid(
        login.getUID(), login.getSID(), m_bid, m_nameField->text(), m_phoneField->text(),
        [weak](const std::optional<nlohmann::json>& value) {
            auto self = screenForReply(weak, value);
            if (!self)
                return;
            self->removeFillNameAndPhoneInfoView();
            // The default turns a missing status into a JSON null, where a plain lookup would have
            // to deal with the absent key.
            if (isEqualToNumber("200", value->value("status", nlohmann::json())))
                VLAlertView::shareAlertView().showTipAlert("报名成功", [weak](long) {
                    if (auto screen = std::dynamic_pointer_cast<VLGameListWebViewController>(weak.lock()))
                        screen->gotoMusicResultPage();
                });
        },
        [](const NSErrorPtr&) {});
}

void VLGameListWebViewController::gotoMusicResultPage() {
    if (m_bid.empty())
        return;
    auto songs = VLNeighbours::shared().makeMusicResultViewController();
    songs->setTitle("比赛曲目");
    // strtoll reads the leading digits and gives 0 when there are none. A screen without this
    // interface is still pushed, with its title only.
    if (auto list = std::dynamic_pointer_cast<IVLMusicResultViewController>(songs))
        list->setTypeGameListWithId(std::strtoll(m_bid.c_str(), nullptr, 10));
    if (auto navigation = navigationController())
        navigation->pushViewController(songs, true);
}

void VLGameListWebViewController::didSelectItem(VLActionSheet& sheet, long index) {
    VLWebViewController::didSelectItem(sheet, index);
    // Other sheets may report here too; the tag keeps their choices from being taken for a share.
    if (sheet.tag() == kShareSheetTag)
        shareEvent(index);
}

// For the tag "qq", "page" becomes "page?source=qq" and "page?id=3" becomes "page?id=3&source=qq".
std::string VLGameListWebViewController::taggedAddress(const std::string& address, const std::string& tag) {
    return address + (address.find('?') == std::string::npos ? "?source=" : "&source=") + tag;
}

// Reads m_gameListInfo without a test, as eventSharePicture does; shareEvent has ruled out null
// before it calls them.
std::string VLGameListWebViewController::eventShareText(const std::string& address) const {
    return "我参加了 #澜韵# 举办的活动:\"" + m_gameListInfo->name.value_or("") + "\"。链接地址:" + address +
           "。下载澜韵，一起参见比赛吧！";
}

// Looks only in the disk cache and starts no download, so the share does not wait for the network;
// a picture not cached yet is replaced by the default one.
std::shared_ptr<UIImage> VLGameListWebViewController::eventSharePicture() const {
    if (m_gameListInfo->imageUrl && !m_gameListInfo->imageUrl->empty())
        if (auto cached =
                platform::WebImageCache::sharedImageCache().imageFromDiskCache(*m_gameListInfo->imageUrl))
            return cached;
    return imageFromCacheWithName("defaultImage");
}

// The inherited handling has just run the same client check on this choice
// and shown its alert, so a missing client is not announced twice.
void VLGameListWebViewController::shareEvent(long index) {
    // The range is tested first, since the index then goes to the client check and into
    // kSourceTags, which has five entries.
    if (index < 0 || index > 4 || !VLShareClientCheck::ready(index) || !m_gameListInfo)
        return;
    std::string address = taggedAddress(m_gameListInfo->detail.value_or(""), kSourceTags[index]);
    std::string text = eventShareText(address);
    std::string name = m_gameListInfo->name.value_or("");
    auto shares = VLNeighbours::shared().shareManager();
    switch (index) {
    case 0:
    case 1:
        // Index 0 shares to a chat and index 1 to the timeline, as their tags say; the flag is the
        // only difference between the two calls.
        shares->shareWeiXinInAPP(2, name, address, address, text, eventSharePicture(), index == 0,
                                 [](bool) {});
        break;
    case 2:
    case 3:
        // Takes the picture's address where the WeChat call takes the image itself. The flag is
        // true for index 3, tagged "qqzone".
        shares->shareQQInAPP(2, name, address, text, m_gameListInfo->imageUrl.value_or(""), index == 3,
                             [](bool) {});
        break;
    case 4:
        // Gets no separate link, because the text already contains the tagged address.
        shares->shareWeiBoInAPPWithText(text, eventSharePicture(), [](bool success) {
            if (!success)
                VLLOG("分享失败!");
        });
        break;
    default:
        break;
    }
}
