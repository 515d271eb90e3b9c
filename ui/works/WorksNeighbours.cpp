#include "ui/works/WorksNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusViewController.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLShakeViewController.h"

void WorksNeighbours::install() {
    MyOpusManager::installInCacheManagerFactory();
    VLNeighbours::shared().setMyOpusViewControllerMaker(
        [] { return std::make_shared<MyOpusViewController>(); });
    VLNeighbours::shared().setOpusViewMaker(
        [](CGRect frame, int32_t style) { return std::make_shared<VLOpusView>(frame, style); });
    VLNeighbours::shared().setShakeViewControllerMaker(
        [] { return std::make_shared<VLShakeViewController>(); });
}
