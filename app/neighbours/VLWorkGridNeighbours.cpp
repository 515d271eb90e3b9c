/*
 * Supplies works grid rows and their heights through a pair of makers kept in one shared slot. The
 * row and the height are asked for separately with the same special flag, so an installed pair
 * must agree on what that flag means.
 */
#include "app/neighbours/VLWorkGridNeighbours.h"

#include "app/neighbours/VLPlaceholderHotWorkCell.h"

namespace {

constexpr double kPlaceholderHeight = 44;

struct WorkGridMakers {
    VLWorkGridNeighbours::RowMaker row;
    VLWorkGridNeighbours::RowHeight height;
};

WorkGridMakers workGridPlaceholders() {
    return {[](bool, const std::string& identifier) {
                return std::make_shared<VLPlaceholderHotWorkCell>(identifier);
            },
            [](bool) { return kPlaceholderHeight; }};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
WorkGridMakers& workGridMakers() {
    static WorkGridMakers* shared = new WorkGridMakers(workGridPlaceholders());
    return *shared;
}

} // namespace

std::shared_ptr<UITableViewCell>
VLWorkGridNeighbours::makeHotWorkTableViewCell(bool special, const std::string& reuseIdentifier) {
    return workGridMakers().row ? workGridMakers().row(special, reuseIdentifier) : nullptr;
}

double VLWorkGridNeighbours::hotWorkCellHeight(bool special) {
    // With an empty height function the answer is 0, not the placeholder's 44.
    return workGridMakers().height ? workGridMakers().height(special) : 0;
}

void VLWorkGridNeighbours::setHotWorkTableViewCellMaker(RowMaker maker, RowHeight height) {
    // Both are replaced at once, so an omitted height clears the old one.
    workGridMakers() = {std::move(maker), std::move(height)};
}

void VLWorkGridNeighbours::installPlaceholders() {
    workGridMakers() = workGridPlaceholders();
}
