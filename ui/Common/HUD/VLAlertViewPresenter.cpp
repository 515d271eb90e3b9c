/*
 * Passes the alert front's HUD calls on to the one shared ProgressHUD and its network question to
 * the service client's default manager. The presenter keeps no state of its own, so what is on
 * screen is known only to ProgressHUD.
 */
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include "ui/Common/HUD/ProgressHUD.h"

#include "http/VLHTTPErrorManager.h"
#include "http/VLHTTPManager.h"

void VLAlertViewPresenter::install() {
    VLAlertView::setPresenter(std::make_shared<VLAlertViewPresenter>());
    // The probe captures nothing and asks the shared HUD anew at each call.
    VLHTTPErrorManager::setLoadingHUDProbe([] { return ProgressHUD::shared()->isLoading(); });
}

void VLAlertViewPresenter::showLoadingHUD(const std::optional<std::string>& text) {
    ProgressHUD::show(text);
}

void VLAlertViewPresenter::showLoadingHUDInView(const std::optional<std::string>& text,
                                               const std::shared_ptr<UIView>& view) {
    ProgressHUD::show(text);
    auto panel = ProgressHUD::shared()->hud();
    if (!view || !panel)
        return;
    // The centre is in the view's own coordinates, so a 200 by 100 view gives (100, 50). Without a
    // view or panel, the HUD stays where show put it.
    panel->setCenter({view->frame().size.width / 2, view->frame().size.height / 2});
    panel->removeFromSuperview();
    view->addSubview(panel);
}

void VLAlertViewPresenter::showLoadingModelHUD(const std::optional<std::string>& text) {
    ProgressHUD::showWithString(text);
}

void VLAlertViewPresenter::showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) {
    ProgressHUD::showWithString(text, rect);
}

void VLAlertViewPresenter::showTextHUD(const std::string& text) {
    ProgressHUD::showNormal(text);
}

void VLAlertViewPresenter::dismissHUD(bool animated) {
    ProgressHUD::dismissWithAnimated(animated);
}

int VLAlertViewPresenter::currentReachabilityStatus() {
    return VLHTTPManager::defaultManager().getCurrentReachabilityStatus();
}
