#include "ui/works/WorksNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusViewController.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLShakeViewController.h"

void WorksNeighbours::install() {
    MyOpusManager::installInCacheManagerFactory();
    auto& neighbours = VLNeighbours::shared();
    neighbours.setMyOpusViewControllerMaker([] { return std::make_shared<MyOpusViewController>(); });
    neighbours.setOpusViewMaker(
        [](CGRect frame, int32_t style) { return std::make_shared<VLOpusView>(frame, style); });
    neighbours.setShakeViewControllerMaker(
        [] { return std::make_shared<VLShakeViewController>(); });
    neighbours.setOpusTableViewCellMaker([](const std::string& identifier) {
        return std::make_shared<OpusTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    neighbours.setMyOpusOnlineDeleter(
        [](int64_t wid) { MyOpusManager::defaultManager()->deleteMyOpusByOnline(wid); });
}
