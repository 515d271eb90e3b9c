#include "app/neighbours/VLWorkGridNeighbours.h"

#include "app/neighbours/VLPlaceholderHotWorkCell.h"

namespace {

constexpr double kPlaceholderHeight = 44;

struct Makers {
    VLWorkGridNeighbours::RowMaker row;
    VLWorkGridNeighbours::RowHeight height;
};

Makers placeholders() {
    return {[](bool, const std::string& identifier) {
                return std::make_shared<VLPlaceholderHotWorkCell>(identifier);
            },
            [](bool) { return kPlaceholderHeight; }};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
Makers& makers() {
    static Makers* shared = new Makers(placeholders());
    return *shared;
}

} // namespace

std::shared_ptr<UITableViewCell>
VLWorkGridNeighbours::makeHotWorkTableViewCell(bool special, const std::string& reuseIdentifier) {
    return makers().row ? makers().row(special, reuseIdentifier) : nullptr;
}

double VLWorkGridNeighbours::hotWorkCellHeight(bool special) {
    return makers().height ? makers().height(special) : 0;
}

void VLWorkGridNeighbours::setHotWorkTableViewCellMaker(RowMaker maker, RowHeight height) {
    makers() = {std::move(maker), std::move(height)};
}

void VLWorkGridNeighbours::installPlaceholders() {
    makers() = placeholders();
}
