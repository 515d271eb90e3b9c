#pragma once

#include "app/neighbours/IVLChatManager.h"

// Stands for the chat manager: no messages arrive; the push grant is only kept.
class VLPlaceholderChatManager : public IVLChatManager {
public:
    void fetchRecvChatMessage() override {}
    void setIsCanNotification(bool granted) override { m_canNotify = granted; }
    bool isCanNotification() override { return m_canNotify; }
    void updateTokenToServer(const std::string&) override {}

private:
    bool m_canNotify = false;
};
