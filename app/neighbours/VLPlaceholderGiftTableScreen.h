#pragma once

#include "app/neighbours/IGiftTableViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for a user's gift lists: it keeps the user it was given.
class VLPlaceholderGiftTableScreen : public VLPlaceholderScreen, public IGiftTableViewController {
public:
    VLPlaceholderGiftTableScreen() : VLPlaceholderScreen("GiftTableViewController", false) {}

    void setCurUserID(const std::string& uid) override { m_uid = uid; }
    const std::string& curUserID() const { return m_uid; }

private:
    std::string m_uid;
};
