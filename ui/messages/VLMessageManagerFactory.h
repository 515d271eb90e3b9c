#pragma once

#include <memory>

class VLChatManager;
class VLSessionManager;
class VLOtherMessageManager;

// Hands out the shared managers of messaging.
class VLMessageManagerFactory {
public:
    static const std::shared_ptr<VLChatManager>& getChatManager();
    static const std::shared_ptr<VLSessionManager>& getSessionManager();
    static const std::shared_ptr<VLOtherMessageManager>& getOtherMessageManager();
};
