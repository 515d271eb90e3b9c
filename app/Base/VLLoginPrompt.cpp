/*
 * Lets a logged-in user straight through, and otherwise raises a choice alert whose later answer
 * may push the login screen.
 */
#include "app/Base/VLLoginPrompt.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"

bool VLLoginPrompt::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    show();
    return false;
}

void VLLoginPrompt::show() {
    VLAlertView::shareAlertView().showChoiceAlert(kQuestion, [](long index) {
        // Index 1 is the confirming button; with another index nothing is pushed.
        if (index != 1)
            return;
        auto login = VLNeighbours::shared().makeLoginViewController();
        if (auto navigation = VLAppDelegate::rootNavController(); navigation && login)
            navigation->pushViewController(login, true);
    });
}
