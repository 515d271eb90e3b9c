#include "ui/gifts/VLAlixPayService.h"

namespace {

// Held weakly: nothing calls it, and a screen kept alive past its
// life would outlive the toolkit it belongs to.
std::weak_ptr<VLAlixPayServiceDelegate>& storedDelegate() {
    static std::weak_ptr<VLAlixPayServiceDelegate> delegate;
    return delegate;
}

} // namespace

void VLAlixPayService::setDelegate(std::shared_ptr<VLAlixPayServiceDelegate> delegate) {
    storedDelegate() = std::move(delegate);
}

std::shared_ptr<VLAlixPayServiceDelegate> VLAlixPayService::delegate() {
    return storedDelegate().lock();
}

bool VLAlixPayService::handleOpenURL(const std::string&, UIApplication*) {
    return true;
}
