/*
 * Creates the popular works view through one replaceable maker, which receives the caller's frame.
 * Until another is set, the result is a bare view of that frame.
 */
#include "app/neighbours/VLWorksViewNeighbours.h"

#include "platform/ui/UIView.h"

namespace {

VLWorksViewNeighbours::FramedViewMaker worksViewPlaceholder() {
    return [](CGRect frame) { return std::make_shared<UIView>(frame); };
}

// Kept to the end of the process, as VLNeighbours keeps its own.
VLWorksViewNeighbours::FramedViewMaker& workPopularMaker() {
    static auto* maker = new VLWorksViewNeighbours::FramedViewMaker(worksViewPlaceholder());
    return *maker;
}

} // namespace

std::shared_ptr<UIView> VLWorksViewNeighbours::makeWorkPopularView(CGRect frame) {
    // Null if the installed maker is empty, so check before adding it as a subview.
    return workPopularMaker() ? workPopularMaker()(frame) : nullptr;
}

void VLWorksViewNeighbours::setWorkPopularViewMaker(FramedViewMaker maker) {
    workPopularMaker() = std::move(maker);
}

void VLWorksViewNeighbours::installPlaceholders() {
    workPopularMaker() = worksViewPlaceholder();
}
