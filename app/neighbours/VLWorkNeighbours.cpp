#include "app/neighbours/VLWorkNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"

namespace {

VLWorkNeighbours::WorkListScreenMaker placeholder() {
    return [](int64_t, int64_t, const std::string&) {
        return std::make_shared<VLPlaceholderScreen>("VLWorkPublicViewController", false);
    };
}

// Kept to the end of the process, as VLNeighbours keeps its own.
VLWorkNeighbours::WorkListScreenMaker& maker() {
    static auto* shared = new VLWorkNeighbours::WorkListScreenMaker(placeholder());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController>
VLWorkNeighbours::makeWorkPublicViewController(int64_t workType, int64_t regionID,
                                               const std::string& navTitle) {
    return maker() ? maker()(workType, regionID, navTitle) : nullptr;
}

void VLWorkNeighbours::setWorkPublicViewControllerMaker(WorkListScreenMaker newMaker) {
    maker() = std::move(newMaker);
}

void VLWorkNeighbours::installPlaceholders() {
    maker() = placeholder();
}
