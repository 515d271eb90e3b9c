/*
 * Holds replaceable makers for two kinds of ranking row and passes each request to the one
 * installed. The slots start with plain-row makers, setters overwrite them, and
 * installPlaceholders puts the first set back. There is no locking, so calls must stay on one
 * thread.
 */
#include "app/neighbours/VLRankNeighbours.h"

#include "platform/ui/UITableViewCell.h"

namespace {

constexpr double kPlaceholderRowHeight = 44;

// The grid row and its height are installed together; the works row is set on its own.
struct RankMakers {
    VLRankNeighbours::GridRowMaker gridRow;
    VLRankNeighbours::GridRowHeight gridRowHeight;
    VLRankNeighbours::WorkRowMaker workRow;
};

std::shared_ptr<UITableViewCell> plainRow(const std::string& reuseIdentifier) {
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, reuseIdentifier);
}

RankMakers rankPlaceholders() {
    return {[](int32_t, const std::string& identifier) { return plainRow(identifier); },
            [](int32_t) { return kPlaceholderRowHeight; }, plainRow};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
RankMakers& rankMakers() {
    // Built on first use and never deleted, so calls made during process exit still find it.
    static RankMakers* shared = new RankMakers(rankPlaceholders());
    return *shared;
}

} // namespace

std::shared_ptr<UITableViewCell>
VLRankNeighbours::makeFamilyRankTableViewCell(int32_t style, const std::string& reuseIdentifier) {
    // An empty maker falls back to a plain row, so passing nullptr to the setter is allowed.
    return rankMakers().gridRow ? rankMakers().gridRow(style, reuseIdentifier) : plainRow(reuseIdentifier);
}

double VLRankNeighbours::heightForFamilyRankStyle(int32_t style) {
    // An empty height function gives 44, the same as the placeholder.
    return rankMakers().gridRowHeight ? rankMakers().gridRowHeight(style) : kPlaceholderRowHeight;
}

void VLRankNeighbours::setFamilyRankTableViewCellMaker(GridRowMaker maker, GridRowHeight height) {
    rankMakers().gridRow = std::move(maker);
    rankMakers().gridRowHeight = std::move(height);
}

std::shared_ptr<UITableViewCell>
VLRankNeighbours::makeWorkRankTableViewCell(const std::string& reuseIdentifier) {
    return rankMakers().workRow ? rankMakers().workRow(reuseIdentifier) : plainRow(reuseIdentifier);
}

void VLRankNeighbours::setWorkRankTableViewCellMaker(WorkRowMaker maker) {
    rankMakers().workRow = std::move(maker);
}

void VLRankNeighbours::installPlaceholders() {
    // Replaces all three slots, dropping any installed makers with whatever they captured.
    rankMakers() = rankPlaceholders();
}
