#include "app/neighbours/VLRankNeighbours.h"

#include "platform/ui/UITableViewCell.h"

namespace {

constexpr double kPlaceholderRowHeight = 44;

struct Makers {
    VLRankNeighbours::GridRowMaker gridRow;
    VLRankNeighbours::GridRowHeight gridRowHeight;
    VLRankNeighbours::WorkRowMaker workRow;
};

std::shared_ptr<UITableViewCell> plainRow(const std::string& reuseIdentifier) {
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, reuseIdentifier);
}

Makers placeholders() {
    return {[](int32_t, const std::string& identifier) { return plainRow(identifier); },
            [](int32_t) { return kPlaceholderRowHeight; }, plainRow};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
Makers& makers() {
    static Makers* shared = new Makers(placeholders());
    return *shared;
}

} // namespace

std::shared_ptr<UITableViewCell>
VLRankNeighbours::makeFamilyRankTableViewCell(int32_t style, const std::string& reuseIdentifier) {
    return makers().gridRow ? makers().gridRow(style, reuseIdentifier) : plainRow(reuseIdentifier);
}

double VLRankNeighbours::heightForFamilyRankStyle(int32_t style) {
    return makers().gridRowHeight ? makers().gridRowHeight(style) : kPlaceholderRowHeight;
}

void VLRankNeighbours::setFamilyRankTableViewCellMaker(GridRowMaker maker, GridRowHeight height) {
    makers().gridRow = std::move(maker);
    makers().gridRowHeight = std::move(height);
}

std::shared_ptr<UITableViewCell>
VLRankNeighbours::makeWorkRankTableViewCell(const std::string& reuseIdentifier) {
    return makers().workRow ? makers().workRow(reuseIdentifier) : plainRow(reuseIdentifier);
}

void VLRankNeighbours::setWorkRankTableViewCellMaker(WorkRowMaker maker) {
    makers().workRow = std::move(maker);
}

void VLRankNeighbours::installPlaceholders() {
    makers() = placeholders();
}
