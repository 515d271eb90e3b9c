#include "ui/works/WorksNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusViewController.h"

void WorksNeighbours::install() {
    MyOpusManager::installInCacheManagerFactory();
    VLNeighbours::shared().setMyOpusViewControllerMaker(
        [] { return std::make_shared<MyOpusViewController>(); });
}
