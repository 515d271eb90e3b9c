/*
 * Opens the public works list through a replaceable maker, handing it the work type, region and
 * title unchanged. The placeholder ignores all three and shows its class name as the title
 * instead.
 */
#include "app/neighbours/VLWorkNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"

namespace {

VLWorkNeighbours::WorkListScreenMaker workListPlaceholder() {
    return [](int64_t, int64_t, const std::string&) {
        return std::make_shared<VLPlaceholderScreen>("VLWorkPublicViewController", false);
    };
}

// Kept to the end of the process, as VLNeighbours keeps its own.
VLWorkNeighbours::WorkListScreenMaker& workListMaker() {
    static auto* shared = new VLWorkNeighbours::WorkListScreenMaker(workListPlaceholder());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController>
VLWorkNeighbours::makeWorkPublicViewController(int64_t workType, int64_t regionID,
                                               const std::string& navTitle) {
    // An empty maker gives null rather than the placeholder.
    return workListMaker() ? workListMaker()(workType, regionID, navTitle) : nullptr;
}

void VLWorkNeighbours::setWorkPublicViewControllerMaker(WorkListScreenMaker newMaker) {
    // Affects later requests only; screens already made are untouched.
    workListMaker() = std::move(newMaker);
}

void VLWorkNeighbours::installPlaceholders() {
    workListMaker() = workListPlaceholder();
}
