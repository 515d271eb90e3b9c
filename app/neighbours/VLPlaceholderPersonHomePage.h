#pragma once

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for a user's home page: it keeps the user it was given and shows nothing of it.
class VLPlaceholderPersonHomePage : public VLPlaceholderScreen, public IPersonHomePageViewController {
public:
    VLPlaceholderPersonHomePage() : VLPlaceholderScreen("PersonHomePageViewController", false) {}

    void loadDataWithUID(const std::string& uid, const std::optional<std::string>&) override { m_uid = uid; }
    const std::string& uid() const { return m_uid; }

private:
    std::string m_uid;
};
