#include "ui/family/FamilyNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/family/VLFamilyViewController.h"

void FamilyNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setFamilyBadgeViewMaker([] { return std::make_shared<VLFamilyBadgeView>(); });
    neighbours.setFamilyHomeViewControllerMaker(
        [](int64_t familyId) { return std::make_shared<VLFamilyHomeViewController>(familyId); });
    neighbours.setFamilyViewControllerMaker([] { return std::make_shared<VLFamilyViewController>(); });
}
