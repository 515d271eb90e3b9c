/*
 * Builds and runs the form with which a family's leader applies to pass the leadership on. Loading
 * the view lays out a scroll view of titled fields, a reason box and a button, then starts
 * following the keyboard, whose handlers resize that scroll view. Each edit goes through one
 * shared check that writes the field's fault beneath it, and then the button's state is worked out
 * again from what the fields hold. A press repeats the checks from the top, stops at the first
 * fault, and otherwise sends the request; a successful reply announces the change and closes the
 * screen.
 */
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLPhoneNumberPattern.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/family/VLFamilyFormTouches.h"
#include "ui/family/VLFamilyPrompts.h"

#include <any>

namespace {

// The margin on both sides, so titles, boxes and button are the view's width less 40: a 375 point
// view gives 335.
constexpr double kX = 20;
constexpr double kHandOverTitleHeight = 20;
constexpr double kBoxHeight = 40;
constexpr double kReasonHeight = 100;
// The gap between a box's edge and its text on every side, which leaves a text field 20 high in a
// box of 40 and the reason 80 high in its box of 100.
constexpr double kInset = 10;

} // namespace

// Only the id is stored here. The views stay null until viewDidLoad, because building them calls
// self(), which needs a shared_ptr to own the object already.
VLFamilyHomeLeaderHandOverViewController::VLFamilyHomeLeaderHandOverViewController(std::string fid)
    : m_fid(std::move(fid)) {}

VLFamilyHomeLeaderHandOverViewController::~VLFamilyHomeLeaderHandOverViewController() {
    // The keyboard handlers hold a bare this, so they must be gone before the object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLFamilyHomeLeaderHandOverViewController> VLFamilyHomeLeaderHandOverViewController::self() {
    // The downcast holds because the pointer comes from this very object. Calling it from the
    // constructor or destructor would fail, as no shared_ptr owns the object then.
    return std::static_pointer_cast<VLFamilyHomeLeaderHandOverViewController>(shared_from_this());
}

void VLFamilyHomeLeaderHandOverViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("申请移交家族长");
    // Must come before observeKeyboard, whose handlers use the scroll view made here.
    setupSubviews();
    addBackBottomBtn();
    observeKeyboard();
    // Held weakly because the view keeps the recognizer and the controller keeps the view; a
    // strong pointer would close a ring and the form would not be freed.
    std::weak_ptr<VLFamilyHomeLeaderHandOverViewController> weak = self();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto form = weak.lock())
            form->touchBackground();
    });
    // Lets touches still reach the views beneath once the tap is recognized, so the recognizer
    // does not take them from the controls.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self()));
    view()->addGestureRecognizer(tap);
}

bool VLFamilyHomeLeaderHandOverViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                                   UITouch* touch) {
    // A tap counts only when the touch test takes it for the background; a null touch is refused
    // before it is dereferenced.
    return touch && VLFamilyFormTouches::touchesBackground(*touch);
}

void VLFamilyHomeLeaderHandOverViewController::touchBackground() {
    view()->endEditing(true);
}

double VLFamilyHomeLeaderHandOverViewController::restingScrollHeight() {
    // The space between the navigation bar and the bottom bar. It is worked out on each call, so
    // the keyboard handlers go by the view's present bounds, not by those at loading.
    return view()->bounds().size.height - kNavBarHeight - kBottomBarHeight;
}

// The form shrinks above the keyboard at once and grows back with it.
void VLFamilyHomeLeaderHandOverViewController::observeKeyboard() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        // The type is tested first because any_cast throws on a mismatch; without a usable frame
        // the form keeps its height.
        if (end == note.userInfo.end() || end->second.type() != typeid(CGRect))
            return;
        CGRect frame = m_scrollView->frame();
        // Starts from the resting height, not the current one, so repeated notices don't add up.
        // With 600 at rest, a keyboard of 250 gives 350, and one that then grows to 300 gives 300,
        // not 50.
        frame.size.height = restingScrollHeight() - std::any_cast<CGRect>(end->second).size.height;
        m_scrollView->setFrame(frame);
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [this](const NSNotification& note) {
        // Used when the notice carries no duration, or one that is not exactly a double.
        double duration = 0.25;
        auto found = note.userInfo.find(UIKeyboardAnimationDurationUserInfoKey);
        if (found != note.userInfo.end() && found->second.type() == typeid(double))
            duration = std::any_cast<double>(found->second);
        // The animation block gets its own copy of the pointer and the height, so it does not
        // reach back into the controller.
        auto scroll = m_scrollView;
        const double height = restingScrollHeight();
        UIView::animateWithDuration(duration, [scroll, height] {
            CGRect frame = scroll->frame();
            frame.size.height = height;
            scroll->setFrame(frame);
        });
    });
}

// Layout.

void VLFamilyHomeLeaderHandOverViewController::setupSubviews() {
    const double width = view()->bounds().size.width;
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, kNavBarHeight, width, restingScrollHeight()));
    m_scrollView->setBackgroundColor(HexColor(0xEDEAE1));
    view()->addSubview(m_scrollView);

    auto notice = std::make_shared<UILabel>(CGRectMake(kX, 20, width - 2 * kX, 60));
    notice->setText(
        "移交家族长要先申请，申请成功后你将失去该家族的家族长权限，成为普通家族成员。请慎重考虑并认真填写移交"
        "申请。");
    notice->setFont(UIFont::systemFontOfSize(12));
    notice->setNumberOfLines(0);
    notice->setTextColor(HexColor(0x0091FF));
    m_scrollView->addSubview(notice);

    // The notice ends at 80, so the first title starts at 100. From here each addField call moves
    // y down, which makes the order of the calls the order on screen.
    double y = CGRectGetMaxY(notice->frame()) + 20;
    // The last argument is filled in by addField; checkLabelOf later pairs this field with that
    // label.
    m_newLeaderIDField = addField(y, "新家族长ID号", "请输入新家族长的ID", m_idCheckLabel);
    m_newLeaderIDField->setKeyboardType(UIKeyboardType::NumberPad);
    m_newLeaderNameField = addField(y, "新家族长真实姓名", "请输入新家族长的姓名", m_nameCheckLabel);
    m_newLeaderNameField->setReturnKeyType(UIReturnKeyType::Next);
    m_newLeaderPhoneField = addField(y, "新家族长手机号", "请输入新家族长的手机号", m_phoneCheckLabel);
    m_newLeaderPhoneField->setKeyboardType(UIKeyboardType::NumberPad);
    m_newLeaderQQField = addField(y, "新家族长qq号", "请输入新家族长的QQ号", m_qqCheckLabel);
    m_newLeaderQQField->setKeyboardType(UIKeyboardType::NumberPad);

    auto reasonBox = addBox(addTitle(y, "移交原因"), kReasonHeight);
    m_handOverReasonField = std::make_shared<VLTextView>(
        CGRectMake(kInset, kInset, reasonBox->bounds().size.width - 2 * kInset, kReasonHeight - 2 * kInset));
    m_handOverReasonField->setPlaceholder("请输入移交原因，字数在80字以内");
    // Length is left to the text view; the check on pressing the button only asks that the reason
    // is not empty.
    m_handOverReasonField->setCharNumLimits(kReasonLimit);
    m_handOverReasonField->setFont(UIFont::systemFontOfSize(14));
    m_handOverReasonField->setTextColor(HexColor(0x262626));
    m_handOverReasonField->setDelegate(std::static_pointer_cast<VLTextViewDelegate>(self()));
    reasonBox->addSubview(m_handOverReasonField);

    m_handOverBtn = std::make_shared<UIButton>(
        CGRectMake(kX, CGRectGetMaxY(reasonBox->frame()) + 20, width - 2 * kX, kBoxHeight));
    m_handOverBtn->setTitle("确定申请移交家族长", UIControlStateNormal);
    if (auto image = UIImage::imageNamed("loginBtn"))
        m_handOverBtn->setBackgroundImage(image->stretchableImageWithLeftCapWidth(2, 20),
                                          UIControlStateNormal);
    // The form opens empty, so the button starts disabled; updateButton turns it on after an edit
    // has left no field empty.
    m_handOverBtn->setEnabled(false);
    std::weak_ptr<VLFamilyHomeLeaderHandOverViewController> weak = self();
    m_handOverBtn->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto form = weak.lock())
                form->handOverBtnClick();
        },
        UIControlEventTouchUpInside);
    m_scrollView->addSubview(m_handOverBtn);
    // Scrolling reaches 30 below the button. Four fields bring y from 100 to 420, the reason box
    // spans 450 to 550 and the button 570 to 610, so the content is 640 high.
    m_scrollView->setContentSize(CGSizeMake(width, CGRectGetMaxY(m_handOverBtn->frame()) + 30));
}

// Answers where the box under the title goes.
double VLFamilyHomeLeaderHandOverViewController::addTitle(double y, const char* text) {
    auto title =
        std::make_shared<UILabel>(CGRectMake(kX, y, view()->bounds().size.width - 2 * kX, kHandOverTitleHeight));
    title->setText(text);
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(HexColor(0x6B675B));
    m_scrollView->addSubview(title);
    return y + kHandOverTitleHeight + 10;
}

std::shared_ptr<UIView> VLFamilyHomeLeaderHandOverViewController::addBox(double y, double height) {
    auto box = std::make_shared<UIView>(CGRectMake(kX, y, view()->bounds().size.width - 2 * kX, height));
    box->layer()->setCornerRadius(3);
    box->layer()->setBorderWidth(0.5);
    box->layer()->setBorderColor(HexColor(0xC0BBA7));
    box->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_scrollView->addSubview(box);
    return box;
}

// A titled field with its check label; y moves to where the next title goes.
std::shared_ptr<UITextField>
VLFamilyHomeLeaderHandOverViewController::addField(double& y, const char* title, const char* placeholder,
                                                   std::shared_ptr<UILabel>& checkLabel) {
    auto box = addBox(addTitle(y, title), kBoxHeight);
    const CGRect frame = box->frame();
    auto field = std::make_shared<UITextField>(
        CGRectMake(kInset, kInset, frame.size.width - 2 * kInset, kBoxHeight - 2 * kInset));
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(14));
    field->setTextColor(HexColor(0x262626));
    field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self()));
    // The downcast in the handler holds because this handler is attached to text fields alone.
    field->addTarget(
        this,
        [this](UIControl& control, UIEvent*) { textFieldEditingChanged(static_cast<UITextField&>(control)); },
        UIControlEventEditingChanged);
    box->addSubview(field);

    checkLabel = std::make_shared<UILabel>(CGRectMake(kX, CGRectGetMaxY(frame) + 5, frame.size.width, 20));
    checkLabel->setTextAlignment(NSTextAlignment::Right);
    checkLabel->setFont(UIFont::systemFontOfSize(10));
    checkLabel->setTextColor(HexColor(0xE13138));
    checkLabel->setText("");
    m_scrollView->addSubview(checkLabel);
    // The check label shares its band with the next title: it is aligned right, the title starts
    // at the left. With y at 100 the box spans 130 to 170, the label 175 to 195, and the next
    // title starts at 180, so each field takes 80.
    y = CGRectGetMaxY(frame) + 10;
    return field;
}

// Checks.

std::shared_ptr<UILabel>
VLFamilyHomeLeaderHandOverViewController::checkLabelOf(const UITextField& field) const {
    // Fields are told apart by address, so one that is not part of this form gets no label.
    if (&field == m_newLeaderIDField.get())
        return m_idCheckLabel;
    if (&field == m_newLeaderNameField.get())
        return m_nameCheckLabel;
    if (&field == m_newLeaderPhoneField.get())
        return m_phoneCheckLabel;
    if (&field == m_newLeaderQQField.get())
        return m_qqCheckLabel;
    return nullptr;
}

// The name counts bytes, as the service stores it; the phone counts
// characters, then must match the mobile pattern.
std::optional<std::string> VLFamilyHomeLeaderHandOverViewController::faultOf(const UITextField& field) const {
    const std::string& text = field.text();
    if (&field == m_newLeaderIDField.get()) {
        if (text.empty())
            return "新家族长ID号不能为空";
    } else if (&field == m_newLeaderNameField.get()) {
        if (text.empty())
            return "新家族长名称不能为空";
        // At three bytes a character, as most Chinese characters take in UTF-8, 21 characters make
        // 63 bytes and pass, while 22 make 66 and fail.
        if (text.size() > kNameBytes)
            return "新家族长姓名过长，请修改";
    } else if (&field == m_newLeaderPhoneField.get()) {
        if (text.empty())
            return "新家族长电话不能为空";
        // Length comes before the pattern, so a half-typed number is told how many digits are
        // wanted, not that its format is wrong.
        if (platform::Utf16::length(text) != kPhoneLength)
            return "请输入11位电话号码";
        if (!VLPhoneNumberPattern::matches(text))
            return "新家族长电话格式不正确";
    } else if (&field == m_newLeaderQQField.get()) {
        if (text.empty())
            return "新家族长QQ不能为空";
    }
    // Reached by a field that passes and also by one this form does not know.
    return std::nullopt;
}

std::optional<std::string> VLFamilyHomeLeaderHandOverViewController::checkTextField(UITextField& field) {
    auto fault = faultOf(field);
    // A passing field writes an empty string, which wipes the fault left by an earlier edit.
    if (auto label = checkLabelOf(field))
        label->setText(fault.value_or(""));
    return fault;
}

bool VLFamilyHomeLeaderHandOverViewController::isAllFieldNotBlank() const {
    // Only presence is tested here, so the button can be enabled while a field still has a fault,
    // such as a phone number of five digits; the press catches that.
    for (const auto& field :
         {m_newLeaderIDField, m_newLeaderQQField, m_newLeaderPhoneField, m_newLeaderNameField})
        if (field->text().empty())
            return false;
    return !m_handOverReasonField->text().empty();
}

void VLFamilyHomeLeaderHandOverViewController::updateButton() {
    m_handOverBtn->setEnabled(isAllFieldNotBlank());
}

void VLFamilyHomeLeaderHandOverViewController::textFieldEditingChanged(UITextField& field) {
    checkTextField(field);
    updateButton();
}

void VLFamilyHomeLeaderHandOverViewController::textViewDidChange(UITextView&) {
    // The reason has no check label, so an edit to it only affects the button.
    updateButton();
}

bool VLFamilyHomeLeaderHandOverViewController::textFieldShouldReturn(UITextField& field) {
    // Only the name moves the focus on, matching its Next key; the other fields are set to number
    // pads.
    if (&field == m_newLeaderNameField.get())
        m_newLeaderPhoneField->becomeFirstResponder();
    return true;
}

// Submitting.

void VLFamilyHomeLeaderHandOverViewController::handOverBtnClick() {
    // Goes in screen order, so the topmost fault is the one reported. Labels below it are not
    // refreshed, since the loop ends there.
    for (const auto& field :
         {m_newLeaderIDField, m_newLeaderNameField, m_newLeaderPhoneField, m_newLeaderQQField}) {
        if (auto fault = checkTextField(*field)) {
            // The alert's callback holds the field weakly, so an open alert does not keep it
            // alive; closing the alert puts the cursor back where the fault is.
            std::weak_ptr<UITextField> faulty = field;
            VLAlertView::shareAlertView().showTipAlert(*fault, [faulty](long) {
                if (auto back = faulty.lock())
                    back->becomeFirstResponder();
            });
            return;
        }
    }
    if (m_handOverReasonField->text().empty()) {
        std::weak_ptr<VLTextView> reason = m_handOverReasonField;
        VLAlertView::shareAlertView().showTipAlert("移交原因不能为空", [reason](long) {
            if (auto back = reason.lock())
                back->becomeFirstResponder();
        });
        return;
    }
    familyLeaderHandOver();
}

void VLFamilyHomeLeaderHandOverViewController::familyLeaderHandOver() {
    // Tested before the loading display goes up, so this way out has nothing to dismiss.
    if (!LoginManager::defaultManager().isLogin()) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
        return;
    }
    VLAlertView::showLoadingHUD("正在处理...");
    // Held strongly on purpose, here and in the alert below: the form lives until the reply has
    // been handled and the alert closed, even if the user has left the screen.
    auto form = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyLeaderTransferWithFid(
        m_fid, m_newLeaderIDField->text(), m_newLeaderNameField->text(), m_newLeaderPhoneField->text(),
        m_newLeaderQQField->text(), m_handOverReasonField->text(),
        [form](const std::optional<nlohmann::json>& reply) {
            // Comes before the reply is looked at, so the loading display also goes away when
            // there is none. In that case the form stays open with what was typed.
            VLAlertView::dismiss();
            if (!reply)
                return;
            // Posted as soon as the reply arrives, without waiting for the alert to be closed;
            // leaving the screen does wait for that.
            NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationFamilyInfoChanged");
            VLAlertView::shareAlertView().showTipAlert("申请提交成功", [form](long) {
                if (auto navigation = form->navigationController())
                    navigation->popViewControllerAnimated(true);
            });
        },
        nullptr);
}
