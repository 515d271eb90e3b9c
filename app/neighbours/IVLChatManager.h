#pragma once

#include <string>

// The shared private-chat manager. Posts "vlNotificationRecvMessage" per
// received message.
class IVLChatManager {
public:
    virtual ~IVLChatManager() = default;
    // Fetches, stores and announces the received private messages.
    virtual void fetchRecvChatMessage() = 0;
    // Whether push notifications were granted.
    virtual void setIsCanNotification(bool granted) = 0;
    virtual bool isCanNotification() = 0;
    // Registers the push token with the message server.
    virtual void updateTokenToServer(const std::string& token) = 0;
};
