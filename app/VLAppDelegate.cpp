#include "app/VLAppDelegate.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

UIBackgroundTaskIdentifier& backgroundTask() {
    static UIBackgroundTaskIdentifier identifier = UIBackgroundTaskInvalid;
    return identifier;
}

} // namespace

VLAppDelegate::VLAppDelegate() = default;
VLAppDelegate::~VLAppDelegate() = default;

std::shared_ptr<VLAppDelegate> VLAppDelegate::appDelegate() {
    return std::dynamic_pointer_cast<VLAppDelegate>(UIApplication::sharedApplication().delegate());
}

std::shared_ptr<VLBaseNavigationController> VLAppDelegate::rootNavController() {
    auto delegate = appDelegate();
    return delegate ? delegate->m_rootNavController : nullptr;
}

std::shared_ptr<VLMainViewController> VLAppDelegate::mainViewController() {
    auto delegate = appDelegate();
    if (!delegate || !delegate->m_sideViewController)
        return nullptr;
    return std::dynamic_pointer_cast<VLMainViewController>(
        delegate->m_sideViewController->rootViewController());
}

UIBackgroundTaskIdentifier VLAppDelegate::backgroundTaskIdentifier() {
    return backgroundTask();
}

void VLAppDelegate::setBackgroundTaskIdentifier(UIBackgroundTaskIdentifier identifier) {
    backgroundTask() = identifier;
}
