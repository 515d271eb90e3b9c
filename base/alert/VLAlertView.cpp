/*
 * Puts up alerts, HUD messages and loading views for the screens above it, and routes alert taps
 * back to the callers. The choice overloads all end in showChoice(), which keeps one completion in
 * the shared instance; a tap comes back through clickedButtonAtIndex(), which calls and clears it.
 * Text entry takes the same path with a completion of its own, so one alert of each kind can wait
 * at the same time. The HUD methods are static and pass their message to the installed presenter.
 * The presenter, the record of messages and the dismissal count are shared state behind one mutex,
 * while the completions and views have no lock and rely on the main thread.
 */
#include "base/alert/VLAlertView.h"

#include "base/Tools/VLLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kTitle = "提示";
const std::string kConfirm = "确定";
const std::string kCancel = "取消";
constexpr double kLoadingSide = 110;
constexpr double kIndicatorSide = 50;

// Guards the three variables below. It is not recursive, so no function may call presenter() or
// record() while holding it.
std::mutex g_mutex;
std::shared_ptr<VLAlertView::Presenter> g_presenter;
std::vector<VLAlertView::Shown> g_shown;
int g_dismissals = 0;

// Hands out a copy, so the lock is free again before the presenter is called. The copy also keeps
// that presenter alive until the call ends, even if setPresenter() replaces it meanwhile.
std::shared_ptr<VLAlertView::Presenter> presenter() {
    std::lock_guard lock(g_mutex);
    return g_presenter;
}

// The animated loading picture of the bundle; nothing when it is missing or
// cannot be read.
std::shared_ptr<UIImage> loadingPicture() {
    auto path = std::filesystem::path(platform::Sandbox::bundleResources()) / "common_loading.gif";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a vector.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return UIImage::animatedImageWithGIFData(bytes);
}

} // namespace

// The picture is read from disk once, when the instance is built. If it cannot be loaded the view
// still exists, only without an image.
VLAlertView::VLAlertView() {
    m_lodingImageView = std::make_shared<UIImageView>(CGRectMake(0, 0, kLoadingSide, kLoadingSide));
    m_lodingImageView->setImage(loadingPicture());
}

VLAlertView::~VLAlertView() = default;

// Alerts take their delegate as a weak pointer, so the instance has to be owned by a shared_ptr;
// this static one lives until the process exits.
std::shared_ptr<VLAlertView> VLAlertView::sharedPointer() {
    static std::shared_ptr<VLAlertView> instance = std::make_shared<VLAlertView>();
    return instance;
}

VLAlertView& VLAlertView::shareAlertView() {
    return *sharedPointer();
}

void VLAlertView::showTipAlert(const std::string& message) {
    record(Shown::Kind::TipAlert, message);
    // No delegate: a plain tip is always shown and never blocks another alert.
    auto alert = std::make_shared<UIAlertView>(kTitle, message, std::weak_ptr<UIAlertViewDelegate>(), kConfirm);
    alert->show();
}

// Unlike the plain tip, this one is not recorded and is refused while another choice is pending.
// Its only button sits in the cancel position, so the completion gets 0.
bool VLAlertView::showTipAlert(const std::string& message, ChoiceCompletion completion) {
    return showChoice(kTitle, message, kConfirm, {}, std::move(completion));
}

bool VLAlertView::showChoiceAlert(const std::string& message, ChoiceCompletion completion) {
    return showChoiceAlert(message, kConfirm, std::move(completion));
}

// The second string is the done title here, but the alert's title in the overload with three
// strings.
bool VLAlertView::showChoiceAlert(const std::string& message, const std::string& doneTitle,
                                  ChoiceCompletion completion) {
    return showChoiceAlert(message, kTitle, doneTitle, std::move(completion));
}

// Cancel answers 0 and the done button 1. Note that showChoice() takes the title before the
// message, the reverse of this signature.
bool VLAlertView::showChoiceAlert(const std::string& message, const std::string& title,
                                  const std::string& doneTitle, ChoiceCompletion completion) {
    return showChoice(title, message, kCancel, {doneTitle}, std::move(completion));
}

bool VLAlertView::showChoiceAlertWithButtons(const std::string& message, const std::string& button1Title,
                                             const std::string& button2Title, ChoiceCompletion completion) {
    return showChoiceAlertWithTitle(message, kTitle, button1Title, button2Title, std::move(completion));
}

bool VLAlertView::showChoiceAlertWithTitle(const std::string& message, const std::string& title,
                                           const std::string& button1Title, const std::string& button2Title,
                                           ChoiceCompletion completion) {
    return showChoice(title, message, "", {button1Title, button2Title}, std::move(completion));
}

// The completion gets 0, 1 or 2 in the order of the titles, so a test for 1, right for the done
// button of showChoiceAlert(), means the second button here.
bool VLAlertView::showChoiceAlertWithButtons(const std::string& message, const std::string& button1Title,
                                             const std::string& button2Title, const std::string& button3Title,
                                             ChoiceCompletion completion) {
    return showChoice(kTitle, message, "", {button1Title, button2Title, button3Title}, std::move(completion));
}

// Taps are delivered to the shared instance, whatever object this runs on, so call it through
// shareAlertView() or the completion stored here is not the one looked up. An empty completion
// leaves nothing pending and does not hold back the next alert.
bool VLAlertView::showChoice(const std::string& title, const std::string& message, const std::string& cancelTitle,
                             const std::vector<std::string>& otherTitles, ChoiceCompletion completion) {
    // The pending completion would otherwise be lost or answered by the wrong alert.
    if (m_choiceCompletion)
        return false;
    auto alert = std::make_shared<UIAlertView>(title, message, sharedPointer(), cancelTitle, otherTitles);
    alert->show();
    m_choiceCompletion = std::move(completion);
    return true;
}

bool VLAlertView::showTextFiledAlert(const std::string& prompt, const std::string& defaultText,
                                     TextCompletion completion) {
    return showTextFiledAlert(prompt, kConfirm, defaultText, std::move(completion));
}

bool VLAlertView::showTextFiledAlert(const std::string& prompt, const std::string& doneTitle,
                                     const std::string& defaultText, TextCompletion completion) {
    if (m_textCompletion)
        return false;
    auto alert = std::make_shared<UIAlertView>("", prompt, sharedPointer(), kCancel, std::vector<std::string>{doneTitle});
    // The style comes first because the alert has a text field to pre-fill only in this style.
    alert->setAlertViewStyle(UIAlertViewStyle::PlainTextInput);
    if (auto field = alert->textFieldAtIndex(0))
        field->setText(defaultText);
    alert->show();
    m_textCompletion = std::move(completion);
    return true;
}

// Example: with a text entry pending, its done button (index 1) passes the field's text on and
// clears the completion, while its cancel button (index 0) clears it without a call. The text
// completion is also cleared only after it returns, so a text alert requested from inside it is
// refused.
void VLAlertView::clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
    if (m_textCompletion) {
        // Only an alert with a text field answers the entry: the done button of
        // another alert leaves it waiting for its own alert's tap.
        auto field = alertView.alertViewStyle() == UIAlertViewStyle::PlainTextInput ? alertView.textFieldAtIndex(0)
                                                                                    : nullptr;
        if (buttonIndex == 1 && field)
            m_textCompletion(field->text());
        if (buttonIndex != 1 || field)
            m_textCompletion = nullptr;
    }
    if (m_choiceCompletion) {
        // Cleared only after the call, so an alert asked for from inside it is refused.
        m_choiceCompletion(buttonIndex);
        m_choiceCompletion = nullptr;
    }
}

void VLAlertView::showLoadingPageInView(const std::shared_ptr<UIView>& view) {
    if (!m_lodingImageView)
        return;
    // There is a single picture, so showing it in a new view takes it out of the old one; a null
    // view just hides it.
    m_lodingImageView->removeFromSuperview();
    if (!view)
        return;
    CGRect frame = view->frame();
    // The center is in the view's own coordinates, so only the size counts: a 300 by 400 view
    // gives (150, 200) wherever it lies.
    m_lodingImageView->setCenter({frame.size.width / 2, frame.size.height / 2});
    view->addSubview(m_lodingImageView);
}

void VLAlertView::hideLoadingPage() {
    if (m_lodingImageView)
        m_lodingImageView->removeFromSuperview();
}

void VLAlertView::showActivityIndicatorViewInView(const std::shared_ptr<UIView>& view) {
    if (!m_activityView) {
        m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
        m_activityView->setFrame(CGRectMake(0, 0, kIndicatorSide, kIndicatorSide));
    }
    if (!view)
        return;
    m_activityView->setCenter(view->center());
    view->addSubview(m_activityView);
    m_activityView->startAnimating();
}

// The other overload attaches and starts the indicator first; its default position is then
// overwritten. The center is in the view's own coordinates.
void VLAlertView::showActivityIndicatorViewInView(const std::shared_ptr<UIView>& view, CGPoint center) {
    showActivityIndicatorViewInView(view);
    if (m_activityView)
        m_activityView->setCenter(center);
}

void VLAlertView::removeActivityIndicatorView() {
    // The stopped indicator hides itself and stays where it was; the next show makes a new one.
    if (m_activityView)
        m_activityView->stopAnimating();
    m_activityView.reset();
}

void VLAlertView::showLoadingHUD(const std::optional<std::string>& text) {
    if (auto target = presenter())
        target->showLoadingHUD(text);
}

void VLAlertView::showLoadingHUD(const std::optional<std::string>& text, const std::shared_ptr<UIView>& view) {
    if (auto target = presenter())
        target->showLoadingHUDInView(text, view);
}

void VLAlertView::showLoadingModelHUD(const std::optional<std::string>& text) {
    if (auto target = presenter())
        target->showLoadingModelHUD(text);
}

void VLAlertView::showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) {
    if (auto target = presenter())
        target->showLoadingModelHUD(text, rect);
}

// Not recorded: only showErrorHUD() and the plain showTipAlert() add to the list that
// shownForTesting() returns.
void VLAlertView::showSuccessHUD(const std::string& text) {
    if (auto target = presenter())
        target->showTextHUD(text);
}

void VLAlertView::showErrorHUD(const std::string& text) {
    record(Shown::Kind::ErrorHUD, text);
    if (auto target = presenter())
        target->showTextHUD(text);
}

void VLAlertView::showTextHUD(const std::string& text) {
    if (auto target = presenter())
        target->showTextHUD(text);
}

void VLAlertView::dismissWithAnimated(bool animated) {
    {
        std::lock_guard lock(g_mutex);
        ++g_dismissals;
    }
    if (auto target = presenter())
        target->dismissHUD(animated);
}

void VLAlertView::dismiss() {
    dismissWithAnimated(true);
}

void VLAlertView::showFetchError() {
    auto target = presenter();
    // With no presenter the network counts as reachable, so the fetch message is chosen; a status
    // of 0 selects the network message.
    bool reachable = !target || target->currentReachabilityStatus() != 0;
    showErrorHUD(reachable ? "数据获取失败" : "网络连接异常,请检查网络");
}

// A null pointer uninstalls the presenter, after which the HUD methods show nothing.
void VLAlertView::setPresenter(std::shared_ptr<Presenter> presenter) {
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

std::vector<VLAlertView::Shown> VLAlertView::shownForTesting() {
    std::lock_guard lock(g_mutex);
    return g_shown;
}

int VLAlertView::dismissCountForTesting() {
    std::lock_guard lock(g_mutex);
    return g_dismissals;
}

void VLAlertView::resetForTesting() {
    {
        std::lock_guard lock(g_mutex);
        g_shown.clear();
        g_dismissals = 0;
    }
    // Runs outside the lock and builds the instance if none exists yet. Pending completions are
    // dropped without being called, so a later tap on an alert still on screen does nothing. The
    // presenter stays installed.
    auto& front = shareAlertView();
    front.m_choiceCompletion = nullptr;
    front.m_textCompletion = nullptr;
    front.hideLoadingPage();
    if (front.m_activityView)
        front.m_activityView->removeFromSuperview();
    front.m_activityView.reset();
}

void VLAlertView::record(Shown::Kind kind, const std::string& text) {
    // The log line is written before the lock is taken, so logging never runs under the mutex. The
    // line number logged is the one in this function, not the caller's.
    if (VLLog::shouldWriteLog())
        VLLog::writeLine(kind == Shown::Kind::ErrorHUD ? "VLAlertView::showErrorHUD" : "VLAlertView::showTipAlert",
                         __LINE__, text);
    std::lock_guard lock(g_mutex);
    g_shown.push_back({kind, text});
}
