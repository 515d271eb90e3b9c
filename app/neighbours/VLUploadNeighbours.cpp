/*
 * Routes requests for the upload screen through one replaceable maker. It starts as a placeholder
 * that ignores the work and the video flag, and a setter or a reset swaps it.
 */
#include "app/neighbours/VLUploadNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"

namespace {

VLUploadNeighbours::UploadScreenMaker uploadPlaceholder() {
    return [](std::shared_ptr<MyOpusInfo>, bool) {
        return std::make_shared<VLPlaceholderScreen>("ShareViewController", false);
    };
}

// Kept to the end of the process, as VLNeighbours keeps its own.
VLUploadNeighbours::UploadScreenMaker& uploadMaker() {
    static auto* shared = new VLUploadNeighbours::UploadScreenMaker(uploadPlaceholder());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController>
VLUploadNeighbours::makeShareViewController(std::shared_ptr<MyOpusInfo> work, bool isVideo) {
    // Gives null if an empty maker was installed, so callers must allow for it.
    return uploadMaker() ? uploadMaker()(std::move(work), isVideo) : nullptr;
}

void VLUploadNeighbours::setShareViewControllerMaker(UploadScreenMaker newMaker) {
    uploadMaker() = std::move(newMaker);
}

void VLUploadNeighbours::installPlaceholders() {
    uploadMaker() = uploadPlaceholder();
}
