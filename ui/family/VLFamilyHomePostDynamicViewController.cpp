/*
 * Lets a user write a family post and sends it with any chosen pictures. viewDidLoad builds the
 * text box, picker, send button and full-screen preview, then empties the folder that later sends
 * copy their pictures from. While the user edits, the text view and picker call back into the
 * screen to update the counter and open the preview. A tap on send runs the text check, the login
 * check, the picture copy and the request in that order, and each step can end the send. The send
 * button stays disabled until the request answers; success announces the post and closes the
 * screen a moment later, while failure leaves it open.
 */
#include "ui/family/VLFamilyHomePostDynamicViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLFileManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPBaseModel.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

namespace {

constexpr double kPostBottomHeight = 48;
constexpr double kPreviewFade = 0.3;
// Seconds the success notice stays up before the screen closes.
constexpr double kPopDelay = 1.0;
constexpr const char* kSendFailed = "发送失败，请检查网络后重试";

// Also true for empty text, because find_first_not_of finds nothing there either. Only the ASCII
// space counts as blank, so a tab, a line break or a full-width space makes the text count as
// content.
bool onlySpaces(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

VLFamilyHomePostDynamicViewController::VLFamilyHomePostDynamicViewController(int64_t fid) : m_fid(fid) {}

VLFamilyHomePostDynamicViewController::~VLFamilyHomePostDynamicViewController() = default;

// shared_from_this needs a shared_ptr that already owns the object, so this cannot be called from
// the constructor. That is why the views, which take the screen as their delegate, are built in
// viewDidLoad.
std::shared_ptr<VLFamilyHomePostDynamicViewController> VLFamilyHomePostDynamicViewController::self() {
    return std::static_pointer_cast<VLFamilyHomePostDynamicViewController>(shared_from_this());
}

// The order matters: buildPicker reads the frame of the counter label that buildTextView creates,
// and buildPreview comes last so that its view lies over the other subviews and can cover them.
void VLFamilyHomePostDynamicViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("发表帖子");
    const double width = UIScreen::mainScreen().bounds().size.width;
    buildTextView(width);
    buildPicker();
    buildSendButton(width);
    buildPreview();
    view()->setBackgroundColor(HexColor(0xEDEAE2));
    deleteOldTheme();
}

void VLFamilyHomePostDynamicViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
}

void VLFamilyHomePostDynamicViewController::buildTextView(double width) {
    m_textView = std::make_shared<UITextView>(CGRectMake(10, 74, width - 20, 150));
    m_textView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    m_textView->layer()->setCornerRadius(3);
    m_textView->layer()->setBorderWidth(0.5);
    m_textView->layer()->setBorderColor(VLColorConfig::colorWithLine());
    m_textView->setFont(UIFont::systemFontOfSize(12));
    m_textView->setTextColor(HexColor(0x9F9B91));
    m_textView->setReturnKeyType(UIReturnKeyType::Done);
    m_textView->setTextViewDelegate(std::static_pointer_cast<UITextViewDelegate>(self()));
    // The placeholder is real text in the view, not a separate hint. Code that reads the text
    // therefore has to compare it with kPlaceholder and treat a match as nothing typed.
    m_textView->setText(kPlaceholder);
    view()->addSubview(m_textView);

    // The counter and the picture caption share this frame, which starts at y = 74 + 150 + 3 =
    // 227. They don't collide because the counter is aligned right and the caption keeps the
    // default alignment.
    const CGRect tip = CGRectMake(10, m_textView->frame().origin.y + 150 + 3, width - 20, 20);
    m_textTipLabel = std::make_shared<UILabel>(tip);
    m_textTipLabel->setTextAlignment(NSTextAlignment::Right);
    m_textTipLabel->setFont(UIFont::systemFontOfSize(13));
    m_textTipLabel->setTextColor(VLColorConfig::colorWithFont());
    m_textTipLabel->setText(
        platform::FormatString("%d/%d", static_cast<int>(kMaxLength), static_cast<int>(kMaxLength)));
    view()->addSubview(m_textTipLabel);

    m_imageTipLabel = std::make_shared<UILabel>(tip);
    m_imageTipLabel->setFont(UIFont::systemFontOfSize(13));
    m_imageTipLabel->setTextColor(VLColorConfig::colorWithFont());
    m_imageTipLabel->setText("添加图片:");
    view()->addSubview(m_imageTipLabel);
}

void VLFamilyHomePostDynamicViewController::buildPicker() {
    const CGRect tip = m_textTipLabel->frame();
    // Placed from the counter's frame, so it follows when the text box moves: 227 + 20 + 5 puts
    // its top at 252.
    m_pickerView = std::make_shared<VLPicturePickerView>(
        CGRectMake(tip.origin.x, tip.origin.y + tip.size.height + 5, tip.size.width, 82));
    m_pickerView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    m_pickerView->layer()->setCornerRadius(3);
    m_pickerView->layer()->setBorderWidth(0.5);
    m_pickerView->layer()->setBorderColor(VLColorConfig::colorWithLine());
    m_pickerView->setIsMultipleSelection(true);
    m_pickerView->setMaxImagesNum(9);
    m_pickerView->setDelegate(std::static_pointer_cast<VLImageSelectedDelegate>(self()));
    view()->addSubview(m_pickerView);
}

void VLFamilyHomePostDynamicViewController::buildSendButton(double width) {
    m_sendButton = std::make_shared<UIButton>(CGRectMake(0, 0, 100, kPostBottomHeight));
    m_sendButton->setTitle("发送", UIControlStateNormal);
    m_sendButton->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_sendButton->setCenter(CGPointMake(width / 2, kPostBottomHeight / 2));
    // The action holds a plain pointer because the screen owns the button; a shared_ptr here would
    // make the two keep each other alive.
    m_sendButton->addTarget(
        this, [this](UIControl&, UIEvent*) { rightButtonClick(); }, UIControlEventTouchUpInside);
    // Without a bottom bar the button exists but is not shown, so later setEnabled calls still
    // have an object to work on.
    if (bottomBarView())
        bottomBarView()->addSubview(m_sendButton);
}

void VLFamilyHomePostDynamicViewController::buildPreview() {
    m_displayView = std::make_shared<UIImageView>(view()->bounds());
    m_displayView->setBackgroundColor(UIColor::blackColor());
    m_displayView->setContentMode(UIViewContentMode::ScaleAspectFit);
    // Hidden keeps the view from taking touches meant for the controls below it, and alpha 0 is
    // the starting point of the fade in imageSelectClick.
    m_displayView->setHidden(true);
    m_displayView->setAlpha(0);
    // Image views ignore touches by default, so the tap that closes the preview would not arrive
    // without this.
    m_displayView->setUserInteractionEnabled(true);
    // The screen owns the view, which holds the recognizer and its closure. A strong pointer in
    // the closure would close that ring and the screen would not be freed.
    std::weak_ptr<VLFamilyHomePostDynamicViewController> weak = self();
    m_displayView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->hidePreview();
        }));
    view()->addSubview(m_displayView);
}

void VLFamilyHomePostDynamicViewController::deleteOldTheme() {
    // The same folder rightButtonClick copies as a whole, so a file left here would go out with
    // the next post. It has to run before the user picks anything, or it would delete the new
    // pictures.
    const std::string pending = VLFileManager::getPathWithType(9);
    if (auto names = VLFileManager::findFiles(pending))
        for (const auto& name : *names)
            VLFileManager::deleteFile(pending + "/" + name);
}

// Text.

void VLFamilyHomePostDynamicViewController::textViewDidBeginEditing(UITextView& textView) {
    // Clears only the placeholder; text from an earlier edit stays when the user returns to the
    // box.
    if (textView.text() == kPlaceholder)
        textView.setText("");
}

bool VLFamilyHomePostDynamicViewController::shouldChangeTextInRange(UITextView& textView, NSRange,
                                                                    const std::string& text) {
    // The Done key arrives as a lone line break, which closes the keyboard and is not inserted.
    // Pasted text that merely contains line breaks is let through. Length is not limited here:
    // overlong text can be typed and is stopped at sending.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void VLFamilyHomePostDynamicViewController::textViewDidChange(UITextView&) {
    updateCounter();
}

void VLFamilyHomePostDynamicViewController::updateCounter() {
    // Counts the same units as checkTextViewText, so the counter turns red exactly when the send
    // would be refused for length. 139 letters and an emoji that takes two units make 141 and show
    // red; 140 is still allowed.
    const unsigned long length = platform::Utf16::length(m_textView->text());
    m_textTipLabel->setText(platform::FormatString("%lu/%d", length, static_cast<int>(kMaxLength)));
    m_textTipLabel->setTextColor(length > static_cast<unsigned long>(kMaxLength)
                                     ? UIColor::redColor()
                                     : VLColorConfig::colorWithFont());
}

void VLFamilyHomePostDynamicViewController::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    BaseViewController::touchesBegan(touches, event);
    m_textView->resignFirstResponder();
}

// Pictures.

void VLFamilyHomePostDynamicViewController::didAddImageButton() {
    m_textView->resignFirstResponder();
}

void VLFamilyHomePostDynamicViewController::imageSelectClick(const std::shared_ptr<UIImage>& image) {
    m_displayView->setImage(image);
    // Made visible before the fade starts, since a hidden view would not show the animation.
    m_displayView->setHidden(false);
    auto preview = m_displayView;
    UIView::animateWithDuration(kPreviewFade, [preview] { preview->setAlpha(1); });
}

void VLFamilyHomePostDynamicViewController::hidePreview() {
    auto preview = m_displayView;
    // The view is hidden only once the fade has ended; doing it earlier would cut the animation
    // off.
    UIView::animateWithDuration(
        kPreviewFade, [preview] { preview->setAlpha(0); }, [preview](bool) { preview->setHidden(true); });
}

// Sending.

bool VLFamilyHomePostDynamicViewController::checkTextViewText() {
    const std::string text = m_textView->text();
    const bool pictures = !m_pickerView->imageList().empty();
    // Length is tested first and applies with or without pictures, while the two tests below let
    // pictures stand in for text.
    if (platform::Utf16::length(text) > static_cast<unsigned long>(kMaxLength)) {
        VLAlertView::showErrorHUD("发帖的内容不能超过140字");
        return false;
    }
    if ((text.empty() || text == kPlaceholder) && !pictures) {
        VLAlertView::showErrorHUD("请输入要发表的内容");
        return false;
    }
    // Empty text has already been turned away above, so this message is reached only by text made
    // of one or more spaces.
    if (onlySpaces(text) && !pictures) {
        VLAlertView::showErrorHUD("请输入要发表的内容,内容不能全是空格");
        return false;
    }
    return true;
}

// A post with pictures may pass the check with the placeholder or only spaces in the box; both are
// sent as empty text. Other text goes out unchanged, including spaces at its ends.
std::string VLFamilyHomePostDynamicViewController::textToSend() const {
    const std::string text = m_textView->text();
    return text == kPlaceholder || onlySpaces(text) ? "" : text;
}

std::string VLFamilyHomePostDynamicViewController::pictureFolderFor(const std::string& parent,
                                                                    const std::string& currentTime) {
    std::string digits;
    std::copy_if(currentTime.begin(), currentTime.end(), std::back_inserter(digits),
                 [](char c) { return c != ':' && c != '-'; });
    std::string folder = parent + "/" + digits;
    // Each round rebuilds the name from the digits, so suffixes don't pile up:
    // "2024-03-05-09-07-02" gives 20240305090702, then 20240305090702_1, then 20240305090702_2.
    // The folder is only named here; the copy in rightButtonClick fills it.
    for (int n = 1; VLFileManager::fileIsExit(folder); ++n)
        folder = parent + "/" + digits + "_" + std::to_string(n);
    return folder;
}

// A picture folder that cannot be written stops the send: the post would
// otherwise go out without its pictures. Logged out, the request model sends
// nothing, so the screen says so as the other family screens do.
void VLFamilyHomePostDynamicViewController::rightButtonClick() {
    // The text check shows its own message, whereas a family id of zero or less ends the send
    // silently.
    if (!checkTextViewText() || m_fid <= 0)
        return;
    if (!LoginManager::defaultManager().isLogin()) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime", nullptr);
        return;
    }
    // Stays empty for a post without pictures, and the request is then given an empty path.
    std::string folder;
    if (!m_pickerView->imageList().empty()) {
        folder = pictureFolderFor(VLFileManager::getPathWithType(11), CurrentTimeString());
        if (!VLFileManager::CopyDir(VLFileManager::getPathWithType(9), folder)) {
            // Removes whatever part of the copy was written before it failed.
            VLFileManager::deleteFile(folder);
            VLAlertView::showErrorHUD("图片保存失败");
            return;
        }
    }
    // Blocks a second send while this one is under way. The early returns all come before this
    // point, so only the two reply handlers have to enable the button again.
    m_sendButton->setEnabled(false);
    VLAlertView::showLoadingHUD("发送中");
    // The handlers hold the screen strongly, so it outlives the request even if the user leaves
    // before the reply.
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().postFamilyDynamicWithfid(
        m_fid, textToSend(), folder, [screen](const std::optional<nlohmann::json>&) { screen->sendDone(); },
        [screen](const NSErrorPtr& error) {
            // The picture upload's failures come without a notice of the
            // request layer: the server's text replaces the loading one, and
            // a reply that never came says so, since the request layer only
            // logs it. The text and the pictures stay for another send.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD(kSendFailed);
            else if (error->domain && !error->domain->empty())
                VLAlertView::showErrorHUD(*error->domain);
            else
                VLAlertView::dismiss();
            screen->m_sendButton->setEnabled(true);
        });
}

void VLFamilyHomePostDynamicViewController::sendDone() {
    VLAlertView::showSuccessHUD("发送成功");
    // Sent at once rather than after the delay, so observers can react while the success notice is
    // still showing.
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationFamilyPostMessageSuccess",
                                                               nullptr);
    auto screen = self();
    DispatchQueue::main()->after(kPopDelay, [screen] { screen->popViewController(); });
    m_sendButton->setEnabled(true);
}

void VLFamilyHomePostDynamicViewController::popViewController() {
    // During the delay the user may have gone back or opened another screen. Popping without this
    // test would then remove a screen other than this one.
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->popViewControllerAnimated(true);
}
