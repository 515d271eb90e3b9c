#pragma once

#include "app/neighbours/ISendMessageViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the private chat: it keeps the peer it was given.
class VLPlaceholderSendMessageScreen : public VLPlaceholderScreen, public ISendMessageViewController {
public:
    VLPlaceholderSendMessageScreen() : VLPlaceholderScreen("VLSendMessageViewController", false) {}

    void setUserInfo(std::shared_ptr<UserInfo> userInfo) override { m_userInfo = std::move(userInfo); }
    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }

private:
    std::shared_ptr<UserInfo> m_userInfo;
};
