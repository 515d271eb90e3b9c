/*
 * Registers makers for the account screens and the share bar, and the share manager itself, with
 * the shared VLNeighbours, so that other code can get them without including their headers.
 */
#include "ui/account/AccountNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/account/VLAccountSettingViewController.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/share/ShareManagerNeighbour.h"
#include "ui/account/share/VLShareOpusBarView.h"

void AccountNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    // The lambda builds a new screen on each call, while the share manager below is one object
    // built during install.
    neighbours.setLoginViewControllerMaker([] { return std::make_shared<VLLoginViewController>(); });
    neighbours.setAccountSettingViewControllerMaker(
        [] { return std::make_shared<VLAccountSettingViewController>(); });
    neighbours.setShareOpusBarViewMaker([] { return VLShareOpusBarView::make(); });
    neighbours.setChangePersonalInfoViewControllerMaker(
        [] { return std::make_shared<VLChangePersonalInfoViewController>(); });
    neighbours.setShareManager(std::make_shared<ShareManagerNeighbour>());
}
