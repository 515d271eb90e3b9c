/*
 * Hands the shared registry the factories and helper functions through which outside code reaches
 * this folder's screens. A maker builds a new controller at the moment it is called, so install()
 * creates no screen itself and start-up stays cheap. Nothing from here is set in the registry
 * until install() has run, so it has to come before the first lookup.
 */
#include "ui/square/SquareNeighbours.h"

#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/TaskListViewController.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLLocationViewController.h"
#include "ui/square/VLMoreRankTableViewCell.h"
#include "ui/square/VLMoreRankViewController.h"
#include "ui/square/VLSearchUserViewController.h"
#include "ui/square/VLSquareViewController.h"
#include "ui/square/VLPKViewController.h"

void SquareNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setSquareViewControllerMaker([] { return std::make_shared<VLSquareViewController>(); });
    neighbours.setSearchUserViewControllerMaker(
        [] { return std::make_shared<VLSearchUserViewController>(); });
    neighbours.setPKViewControllerMaker([] { return std::make_shared<VLPKViewController>(); });
    neighbours.setTaskListViewControllerMaker([] { return std::make_shared<TaskListViewController>(); });
    neighbours.setLocationViewControllerMaker(
        [](bool enableCountry) { return std::make_shared<VLLocationViewController>(enableCountry); });
    neighbours.setRegionNamer(VLLocationViewController::regionStringWithID);
    neighbours.setPersonHomePageViewControllerMaker(
        [] { return std::make_shared<PersonHomePageViewController>(); });
    neighbours.setConstellationHelper(VLConstellationHelper::getConstellationIntegerWithTimeInterval);
    // Unlike the makers around it, this call is evaluated during install(), so the manager is
    // obtained at start and not at first use.
    neighbours.setLocationManager(VLLocationManager::defaultLocationManager());
    neighbours.setMoreRankViewControllerMaker([](int32_t rankType, int64_t familyId) {
        return std::make_shared<VLMoreRankViewController>(rankType, familyId);
    });
    // The id here is a user's, held as text, while the maker above takes a family's number; the
    // argument's type picks the constructor of the same controller.
    VLGiftNeighbours::setUserRankViewControllerMaker([](int32_t rankType, const std::string& curUserId) {
        return std::make_shared<VLMoreRankViewController>(rankType, curUserId);
    });
    neighbours.setRankTitler(VLMoreRankTableViewCell::titleForRankType);
    neighbours.setAlbumViewControllerMaker([](std::shared_ptr<UserInfo> user, bool isFromLiveRoom) {
        return std::make_shared<AlbumViewController>(std::move(user), isFromLiveRoom);
    });
}
