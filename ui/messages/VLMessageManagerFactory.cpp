#include "ui/messages/VLMessageManagerFactory.h"

#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

const std::shared_ptr<VLChatManager>& VLMessageManagerFactory::getChatManager() {
    return VLChatManager::defaultManager();
}

const std::shared_ptr<VLSessionManager>& VLMessageManagerFactory::getSessionManager() {
    return VLSessionManager::defaultManager();
}

const std::shared_ptr<VLOtherMessageManager>& VLMessageManagerFactory::getOtherMessageManager() {
    return VLOtherMessageManager::defaultManager();
}
