/*
 * Composes a message to a whole family and sends it after a confirmation. The text view holds both
 * the hint and the typed text, so the hint is told apart by comparing with kHint when editing
 * begins and again when sending. Typing only updates the counter; the length is enforced in
 * sendGroupingMessage, which then asks the user and hands the text to send. A successful reply
 * closes the screen, while a missing one leaves it open with the text still there.
 */
#include "ui/family/VLFamilyGroupSendingViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/family/VLFamilyFormTouches.h"
#include "ui/family/VLFamilyPrompts.h"

VLFamilyGroupSendingViewController::VLFamilyGroupSendingViewController(int64_t fid) : m_fid(fid) {}

// Needs a shared_ptr that already owns the controller, so it must not be called from the
// constructor.
std::shared_ptr<VLFamilyGroupSendingViewController> VLFamilyGroupSendingViewController::self() {
    return std::static_pointer_cast<VLFamilyGroupSendingViewController>(shared_from_this());
}

void VLFamilyGroupSendingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("群发家族消息");
    const double width = view()->bounds().size.width - 30;
    m_textView = std::make_shared<UITextView>(CGRectMake(10, 84, width, 150));
    m_textView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    m_textView->layer()->setCornerRadius(3);
    m_textView->layer()->setBorderWidth(0.5);
    m_textView->layer()->setBorderColor(VLColorConfig::colorWithLine());
    m_textView->setFont(UIFont::systemFontOfSize(14));
    m_textView->setReturnKeyType(UIReturnKeyType::Done);
    m_textView->setTextColor(HexColor(0x9F9B91));
    // The hint is real content of the text view, not an overlay. Any new code that reads the text
    // must rule out kHint, as sendGroupingMessage does.
    m_textView->setText(kHint);
    m_textView->setTextViewDelegate(std::static_pointer_cast<UITextViewDelegate>(self()));
    view()->addSubview(m_textView);

    const CGRect text = m_textView->frame();
    m_textTipLabel = std::make_shared<UILabel>(CGRectMake(text.origin.x, CGRectGetMaxY(text) + 3, width, 20));
    // Written by hand as 0 because the text view contains the hint at this point, whose length
    // must not be counted.
    m_textTipLabel->setText(platform::FormatString("%d/%d", 0, static_cast<int>(kMaxLength)));
    m_textTipLabel->setTextAlignment(NSTextAlignment::Right);
    m_textTipLabel->setFont(UIFont::systemFontOfSize(13));
    m_textTipLabel->setTextColor(VLColorConfig::colorWithFont());
    view()->addSubview(m_textTipLabel);

    auto rule = std::make_shared<UILabel>(CGRectMake(text.origin.x, CGRectGetMaxY(text) + 20, width, 80));
    rule->setText("为避免给家族成员带来不必要的干扰，每人每天最多群发三条消息");
    rule->setNumberOfLines(0);
    rule->setFont(UIFont::systemFontOfSize(15));
    rule->setTextColor(UIColor::grayColor());
    view()->addSubview(rule);

    addbackGroundTouchTap();
    addBackBottomBtn();
    addRightBtn("发送", "");
    // Picked up only after addRightBtn, which is expected to have set the item. Without an item,
    // or with a custom view that is not a button, m_sendButton stays null.
    if (auto item = navItem() ? navItem()->rightBarButtonItem() : nullptr)
        m_sendButton = std::dynamic_pointer_cast<UIButton>(item->customView());
}

// Closing after a send typed to the end, the keyboard of the text view would
// stay over the family's home and cover its bottom bar.
void VLFamilyGroupSendingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

// A tap anywhere beside the text view closes the keyboard.
void VLFamilyGroupSendingViewController::addbackGroundTouchTap() {
    // The controller's view owns the recognizer, so a strong pointer in the closure would form a
    // cycle and the screen would not be freed.
    std::weak_ptr<VLFamilyGroupSendingViewController> weak = self();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto composer = weak.lock())
            composer->touchBackground();
    });
    // Lets the touch travel on to the views below even when the tap is recognized.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self()));
    view()->addGestureRecognizer(tap);
}

bool VLFamilyGroupSendingViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                             UITouch* touch) {
    // Refusing touches on controls and text views keeps a tap into the text from closing the
    // keyboard it has just opened. A null touch is refused too.
    return touch && VLFamilyFormTouches::touchesBackground(*touch);
}

void VLFamilyGroupSendingViewController::touchBackground() {
    view()->endEditing(true);
}

void VLFamilyGroupSendingViewController::rightBtnClick(UIButton&) {
    sendGroupingMessage();
}

void VLFamilyGroupSendingViewController::textViewDidBeginEditing(UITextView& textView) {
    if (textView.text() == kHint)
        textView.setText("");
}

bool VLFamilyGroupSendingViewController::shouldChangeTextInRange(UITextView& textView, NSRange,
                                                                 const std::string& text) {
    // The Done key arrives as a lone line break, which closes the keyboard and is kept out of the
    // text. A pasted text that merely contains line breaks is not equal to it and goes in
    // unchanged.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void VLFamilyGroupSendingViewController::textViewDidChange(UITextView& textView) {
    // Counts UTF-16 units rather than the bytes of the string, so a common Chinese character
    // counts as 1 and an emoji outside the basic plane as 2. sendGroupingMessage must measure the
    // same way, or the red counter and the refusal would disagree.
    const long length = static_cast<long>(platform::Utf16::length(textView.text()));
    m_textTipLabel->setText(platform::FormatString("%ld/%d", length, static_cast<int>(kMaxLength)));
    m_textTipLabel->setTextColor(length > kMaxLength ? UIColor::redColor() : VLColorConfig::colorWithFont());
}

void VLFamilyGroupSendingViewController::sendGroupingMessage() {
    // This copy is what the alert's closure carries to send, so the message sent is the one that
    // was checked, whatever the text view holds by then.
    const std::string text = m_textView->text();
    if (text.empty() || text == kHint) {
        VLAlertView::showErrorHUD("输入不能为空");
        return;
    }
    // A text of exactly kMaxLength units still passes, matching the counter, which turns red only
    // above it.
    if (static_cast<long>(platform::Utf16::length(text)) > kMaxLength) {
        VLAlertView::showErrorHUD("文本长度超出限制");
        return;
    }
    // Captured strongly, so the controller lives until the alert lets go of its callback.
    auto composer = self();
    VLAlertView::shareAlertView().showChoiceAlert("确认向所有家族成员发送此消息？发送后将无法撤回。",
                                                  [composer, text](long index) {
                                                      // Only index 1 sends; any other answer leaves the
                                                      // text as it was.
                                                      if (index == 1)
                                                          composer->send(text);
                                                  });
}

void VLFamilyGroupSendingViewController::send(const std::string& text) {
    VLAlertView::showLoadingHUD("消息发送中...");
    auto composer = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyGroupSendingWithFid(
        platform::FormatString("%ld", m_fid), text,
        [composer](const std::optional<nlohmann::json>& reply) {
            // Without a reply only the loading display is taken down, and the screen stays for
            // another try.
            if (!reply) {
                VLAlertView::dismiss();
                return;
            }
            VLAlertView::showSuccessHUD("消息发送成功");
            // The navigation controller is looked up when the reply arrives, since the screen may
            // have left it in the meantime; then there is nothing to pop.
            if (auto navigation = composer->navigationController())
                navigation->popViewControllerAnimated(true);
        },
        nullptr);
}
