// What the listener does to the work on show and to its singer from the
// play centre.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/VLAppDelegate.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/model/OpusInfo.h"
#include "platform/foundation/FormatString.h"

// No login is needed to look; the home page decodes the name itself.
void NowPlayingSongViewController::userPhotoBtnClick() {
    auto navigation = VLAppDelegate::rootNavController();
    if (!m_opusInfo || !navigation)
        return;
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    auto homePage = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    if (!homePage)
        return;
    homePage->loadDataWithUID(platform::FormatString("%ld", m_opusInfo->uid), m_opusInfo->uname);
    navigation->pushViewController(screen, true);
}
