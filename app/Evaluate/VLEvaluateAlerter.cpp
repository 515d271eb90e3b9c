/*
 * Decides whether to ask for a store rating and deals with the answer. A check tests the time in
 * use and the login first, then the stored settings. The alert's callback stores the running
 * version, and that record stops later checks from asking again. appLaunch has to run before the
 * first check, because the time in use is counted from its stamp.
 */
#include "app/Evaluate/VLEvaluateAlerter.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UIApplication.h"

namespace {

constexpr const char* kMessage = "喜欢澜韵么？喜欢的话，小编跪求您给个好评鼓励一下我们吧^_^";
constexpr const char* kRateTitle = "现在就去评价";
constexpr const char* kDeclineTitle = "残忍的拒绝";
constexpr long kRateIndex = 0;

struct AlerterState {
    double launchTime = 0;
    bool showing = false;
};

AlerterState& state() {
    static AlerterState values;
    return values;
}

double now() {
    return platform::RunLoop::main().clock().now();
}

std::string runningVersion() {
    return NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
}

} // namespace

void VLEvaluateAlerter::appLaunch() {
    state().launchTime = now();
}

void VLEvaluateAlerter::checkShowEvaluateAlert() {
    if (shouldShowAlert())
        showEvaluateAlert();
}

bool VLEvaluateAlerter::shouldShowAlert() {
    // Exactly 180 s is still too early: with a launch at 10, a check at 190 is refused and one at
    // 190.5 goes on.
    if (now() - state().launchTime <= kMinimumUseSeconds)
        return false;
    if (!LoginManager::defaultManager().isLogin())
        return false;
    auto settings = ConfigDBManager::sharedManager();
    if (!settings || settings->continuousLoginTimes() < kMinimumLoginDays)
        return false;
    // The versions are compared for equality, not order, so a stored version blocks only itself.
    return settings->lastShowEvaluateAlertVersion() != runningVersion();
}

void VLEvaluateAlerter::showEvaluateAlert() {
    if (state().showing)
        return;
    bool shown = VLAlertView::shareAlertView().showChoiceAlertWithButtons(
        kMessage, kRateTitle, kDeclineTitle, [](long index) {
            state().showing = false;
            if (index == kRateIndex)
                goToAppStore();
            // Reached for both buttons, so a refusal also ends the asking for this version.
            if (auto settings = ConfigDBManager::sharedManager())
                settings->setLastShowEvaluateAlertVersion(runningVersion());
        });
    // The alert front shows nothing while another choice waits for its tap;
    // the prompt then stays offerable instead of counting as up for the run.
    state().showing = shown;
}

std::string VLEvaluateAlerter::appStoreURL() {
    return "itms-apps://itunes.apple.com/app/id" +
           NSBundle::objectForInfoDictionaryKey("AppStoreID").value_or("");
}

void VLEvaluateAlerter::goToAppStore() {
    UIApplication::sharedApplication().openURL(appStoreURL());
}

bool VLEvaluateAlerter::isShowing() {
    return state().showing;
}

void VLEvaluateAlerter::resetForTesting() {
    state() = AlerterState{};
}
