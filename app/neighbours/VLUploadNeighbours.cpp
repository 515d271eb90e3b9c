#include "app/neighbours/VLUploadNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"

namespace {

VLUploadNeighbours::UploadScreenMaker placeholder() {
    return [](std::shared_ptr<MyOpusInfo>, bool) {
        return std::make_shared<VLPlaceholderScreen>("ShareViewController", false);
    };
}

// Kept to the end of the process, as VLNeighbours keeps its own.
VLUploadNeighbours::UploadScreenMaker& maker() {
    static auto* shared = new VLUploadNeighbours::UploadScreenMaker(placeholder());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController>
VLUploadNeighbours::makeShareViewController(std::shared_ptr<MyOpusInfo> work, bool isVideo) {
    return maker() ? maker()(std::move(work), isVideo) : nullptr;
}

void VLUploadNeighbours::setShareViewControllerMaker(UploadScreenMaker newMaker) {
    maker() = std::move(newMaker);
}

void VLUploadNeighbours::installPlaceholders() {
    maker() = placeholder();
}
