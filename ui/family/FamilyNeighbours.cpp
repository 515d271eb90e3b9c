#include "ui/family/FamilyNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/family/VLFamilyBadgeView.h"

void FamilyNeighbours::install() {
    VLNeighbours::shared().setFamilyBadgeViewMaker([] { return std::make_shared<VLFamilyBadgeView>(); });
}
