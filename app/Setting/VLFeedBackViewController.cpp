/*
 * Lays out the feedback form at fixed heights and posts what was typed. The hint label imitates a
 * placeholder for the comment box: the text delegate hides it while there is text. Pressing the
 * button checks the comment, compares it with the remembered payload, and then sends the form
 * built from the fields, the app version, the device and the network. The payload is the state
 * that ties presses to answers: it is set before sending, kept on success and cleared on a
 * matching failure.
 */
#include "app/Setting/VLFeedBackViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPManager.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/Reachability.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"

namespace {

// Taken off both sides of the width: on a screen 320 wide the entries and the button are 300 wide.
constexpr double kMargin = 10;
constexpr double kHintLineSpacing = 3;

// Borders and the hint are a light grey.
UIColor lightGrey() {
    return UIColor::colorWithRed(2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
}

} // namespace

// The maker builds a new screen at each call, so a reopened form starts with empty fields and no
// remembered payload.
void VLFeedBackViewController::installInNeighbours() {
    VLNeighbours::shared().setFeedBackViewControllerMaker(
        [] { return std::make_shared<VLFeedBackViewController>(); });
}

VLFeedBackViewController::VLFeedBackViewController() {
    setTitle("反馈建议");
}

void VLFeedBackViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("反馈建议");
    // Weak, because the screen's view holds the recognizer and the recognizer holds this closure;
    // a strong capture would close the circle.
    std::weak_ptr<VLFeedBackViewController> weak =
        std::static_pointer_cast<VLFeedBackViewController>(shared_from_this());
    auto backgroundTap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& tap) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // A tap on an entry starts editing there; only the background puts the keyboard away.
        CGPoint point = tap.locationInView(screen->view().get());
        // Both entries are direct subviews of view(), so their frames share the coordinates the
        // point was taken in.
        if (!CGRectContainsPoint(screen->m_feedBackTextView->frame(), point) &&
            !CGRectContainsPoint(screen->m_contactTextField->frame(), point))
            screen->backgroundClickEvent();
    });
    // The entries and the button still take their own taps.
    backgroundTap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(backgroundTap);
    addBackBottomBtn();
    initFeedBackTextViewWithFrame(CGRectMake(kMargin, 84, screenWidth() - 2 * kMargin, 100));
    initContactViews();
    initSendFeedBackBtn();
}

void VLFeedBackViewController::initFeedBackTextViewWithFrame(CGRect frame) {
    m_feedBackTextView = std::make_shared<UITextView>(frame);
    m_feedBackTextView->setReturnKeyType(UIReturnKeyType::Default);
    m_feedBackTextView->setFont(UIFont::systemFontOfSize(16));
    m_feedBackTextView->layer()->setBorderColor(lightGrey());
    m_feedBackTextView->layer()->setBorderWidth(2);
    m_feedBackTextView->layer()->setCornerRadius(4);
    m_feedBackTextView->setClipsToBounds(true);
    // The delegate reports edits to textViewDidChange, which shows and hides the hint created
    // below.
    m_feedBackTextView->setTextViewDelegate(std::static_pointer_cast<UITextViewDelegate>(
        std::static_pointer_cast<VLFeedBackViewController>(shared_from_this())));
    view()->addSubview(m_feedBackTextView);

    // The hint sits over the empty comment, as high as its wrapped text.
    double width = screenWidth() - 28;
    // Set 4 right of and 4 below the corner of the comment box at (10, 84). The height starts at 0
    // because the measurement below needs the label's font first.
    m_feedBackTipLabel = std::make_shared<UILabel>(CGRectMake(14, 88, width, 0));
    m_feedBackTipLabel->setText(kHint);
    m_feedBackTipLabel->setTextColor(lightGrey());
    m_feedBackTipLabel->setNumberOfLines(0);
    // The huge height leaves the width as the limit that matters: on a screen 320 wide the text
    // wraps at 292 and the measured height becomes the label's.
    CGRect needed =
        boundingRectWithSize(kHint, CGSizeMake(width, 1e6), m_feedBackTipLabel->font(), kHintLineSpacing);
    m_feedBackTipLabel->setFrame(CGRectMake(14, 88, width, needed.size.height));
    view()->addSubview(m_feedBackTipLabel);
}

void VLFeedBackViewController::initContactViews() {
    double width = screenWidth() - 2 * kMargin;
    m_contactTextField = std::make_shared<UITextField>(CGRectMake(kMargin, 214, width, 35));
    m_contactTextField->setPlaceholder(" 您的QQ号码/手机号");
    m_contactTextField->setBackgroundColor(UIColor::whiteColor());
    m_contactTextField->layer()->setCornerRadius(4);
    m_contactTextField->setClipsToBounds(true);
    m_contactTextField->layer()->setBorderColor(lightGrey());
    m_contactTextField->layer()->setBorderWidth(1);
    // An empty view 5 wide keeps the typed text off the border; it shows because the mode below is
    // set to Always.
    m_contactTextField->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 5, 35)));
    m_contactTextField->setLeftViewMode(UITextFieldViewMode::Always);
    view()->addSubview(m_contactTextField);

    std::string group = ServiceProfile::current()->constant("feedback_qq_group");
    double y = 269;
    // The two lines land at y 269 and 314: each is 35 high, and the step of 45 leaves a gap of 10.
    for (const std::string& text : {std::string("您还可以通过以下方式反馈"), "官方QQ群:" + group}) {
        auto label = std::make_shared<UILabel>(CGRectMake(kMargin, y, width, 35));
        label->setText(text);
        label->setTextColor(UIColor::blackColor());
        label->setBackgroundColor(UIColor::clearColor());
        view()->addSubview(label);
        y += 45;
    }
}

void VLFeedBackViewController::initSendFeedBackBtn() {
    m_sendFeedBackBtn = UIButton::buttonWithType(UIButtonType::System);
    m_sendFeedBackBtn->setFrame(CGRectMake(kMargin, 399, screenWidth() - 2 * kMargin, 55));
    m_sendFeedBackBtn->setTitle("提交", UIControlStateNormal);
    m_sendFeedBackBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_sendFeedBackBtn->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
    m_sendFeedBackBtn->setBackgroundColor(UIColor::redColor());
    m_sendFeedBackBtn->titleLabel()->setFont(UIFont::systemFontOfSize(18));
    m_sendFeedBackBtn->layer()->setCornerRadius(4);
    m_sendFeedBackBtn->setClipsToBounds(true);
    m_sendFeedBackBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { sendFeedBackBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_sendFeedBackBtn);
}

// Both entries are told to resign, so it doesn't matter which of them is being edited.
void VLFeedBackViewController::backgroundClickEvent() {
    m_feedBackTextView->resignFirstResponder();
    m_contactTextField->resignFirstResponder();
}

// Clearing the comment brings the hint back, since the test is made on the current text at each
// change.
void VLFeedBackViewController::textViewDidChange(UITextView& textView) {
    m_feedBackTipLabel->setHidden(!textView.text().empty());
}

// Any mobile connection is reported as 3G, whatever its real generation; having no connection
// falls under the default name.
std::string VLFeedBackViewController::networkName() {
    switch (VLHTTPManager::defaultManager().getCurrentReachabilityStatus()) {
    case platform::Reachability::kViaWWAN:
        return "3G";
    case platform::Reachability::kViaWiFi:
        return "WIFI";
    default:
        return "UnknownNetWork";
    }
}

// Read from the fields at the moment of the call. A version of 1.2 gives the boxVersion
// lyrano_1.2_ip, and a bundle without a version gives lyrano__ip. The contact goes out as typed,
// even when empty.
std::map<std::string, std::string> VLFeedBackViewController::feedBackForm() const {
    std::string version = NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
    return {{"detailDes", m_feedBackTextView->text()},
            {"userQq", m_contactTextField->text()},
            {"userId", LoginManager::defaultManager().getUID()},
            {"boxVersion", "lyrano_" + version + "_ip"},
            {"userEnvi", std::string("apple; ") + GetDevicePlatformString() + "; " +
                             GetSystemVersionString() + "; " + networkName() + ";"},
            {"picName", ""}};
}

void VLFeedBackViewController::sendFeedBackBtnClick() {
    const std::string comment = m_feedBackTextView->text();
    if (isEmpty(comment)) {
        VLAlertView::showTextHUD("亲, 填写内容才能再提交哦~");
        return;
    }
    // Just the comment is compared: changing the contact number alone sends nothing new, while an
    // edited comment goes out as a fresh one.
    if (!m_payload.empty() && m_payload == comment) {
        VLAlertView::showTextHUD(kThanks);
        return;
    }
    // Set before sending, so that a second press while this one travels sends nothing.
    m_payload = comment;
    std::weak_ptr<VLFeedBackViewController> weak =
        std::static_pointer_cast<VLFeedBackViewController>(shared_from_this());
    // The success answer needs no screen, as it merely shows the thanks; leaving the payload set
    // is what makes later presses repeat them.
    VLHTTPOtherModel::defaultModel().fetchFeedBackWithDictionary(
        feedBackForm(), [](const std::string&) { VLAlertView::showTextHUD(kThanks); },
        [weak, comment](const NSErrorPtr&) {
            VLAlertView::showErrorHUD("反馈失败!");
            // What failed to arrive may be sent again.
            auto screen = weak.lock();
            // The comparison protects a newer comment: if A is under way and B is sent after it, a
            // failure of A leaves B remembered and B isn't sent twice.
            if (screen && screen->m_payload == comment)
                screen->m_payload.clear();
        });
}
