#include "ui/square/SquareNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLLocationViewController.h"

void SquareNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setLocationViewControllerMaker(
        [](bool enableCountry) { return std::make_shared<VLLocationViewController>(enableCountry); });
    neighbours.setRegionNamer(VLLocationViewController::regionStringWithID);
    neighbours.setPersonHomePageViewControllerMaker(
        [] { return std::make_shared<PersonHomePageViewController>(); });
    neighbours.setConstellationHelper(VLConstellationHelper::getConstellationIntegerWithTimeInterval);
    neighbours.setLocationManager(VLLocationManager::defaultLocationManager());
}
