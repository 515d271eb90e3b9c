/*
 * Registers functions through which other code can get this folder's screens, views and cells from
 * the neighbour registries instead of naming their classes. install creates none of these itself:
 * each maker builds a new object whenever it is called. The lambdas capture nothing, so they stay
 * valid after install returns. Code that relies on a registered function needs install to have run
 * first.
 */
#include "ui/works/WorksNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLRankNeighbours.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "app/neighbours/VLWorkNeighbours.h"
#include "app/neighbours/VLWorksViewNeighbours.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusViewController.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLCollectionViewController.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLShakeViewController.h"
#include "ui/works/VLWorkPopularView.h"
#include "ui/works/VLWorkPublicViewController.h"
#include "ui/works/VLWorkRankTableViewCell.h"

void WorksNeighbours::install() {
    MyOpusManager::installInCacheManagerFactory();
    auto& neighbours = VLNeighbours::shared();
    neighbours.setMyOpusViewControllerMaker([] { return std::make_shared<MyOpusViewController>(); });
    neighbours.setOpusViewMaker(
        [](CGRect frame, int32_t style) { return std::make_shared<VLOpusView>(frame, style); });
    VLWorksViewNeighbours::setWorkPopularViewMaker(
        [](CGRect frame) { return std::make_shared<VLWorkPopularView>(frame); });
    neighbours.setShakeViewControllerMaker([] { return std::make_shared<VLShakeViewController>(); });
    neighbours.setCollectionViewControllerMaker(
        [] { return std::make_shared<VLCollectionViewController>(); });
    // The caller chooses the reuse identifier and the maker hands it to the cell unchanged, so it
    // can match the one used when dequeuing.
    neighbours.setOpusTableViewCellMaker([](const std::string& identifier) {
        return std::make_shared<OpusTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    VLRankNeighbours::setWorkRankTableViewCellMaker([](const std::string& identifier) {
        return std::make_shared<VLWorkRankTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    // The manager is looked up at each call, not held from the time of registration.
    neighbours.setMyOpusOnlineDeleter(
        [](int64_t wid) { MyOpusManager::defaultManager()->deleteMyOpusByOnline(wid); });
    // Cells and heights are registered together and choose by the same flag, so a caller must pass
    // the same value to both, or a row gets the other class's height. The return type is spelled
    // out because the two branches return pointers to different classes.
    VLWorkGridNeighbours::setHotWorkTableViewCellMaker(
        [](bool special, const std::string& identifier) -> std::shared_ptr<UITableViewCell> {
            if (special)
                return std::make_shared<VLHotWorkSpecialTableViewCell>(UITableViewCellStyle::Default,
                                                                       identifier);
            return std::make_shared<VLHotWorkTableViewCell>(UITableViewCellStyle::Default, identifier);
        },
        [](bool special) {
            return special ? VLHotWorkSpecialTableViewCell::cellHeight()
                           : VLHotWorkTableViewCell::cellHeight();
        });
    VLWorkNeighbours::setWorkPublicViewControllerMaker(
        [](int64_t workType, int64_t regionID, const std::string& navTitle) {
            return std::make_shared<VLWorkPublicViewController>(workType, regionID, navTitle);
        });
}
