#pragma once

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for a user's home page: it keeps the user it was given and shows nothing of it.
class VLPlaceholderPersonHomePage : public VLPlaceholderScreen, public IPersonHomePageViewController {
public:
    VLPlaceholderPersonHomePage() : VLPlaceholderScreen("PersonHomePageViewController", false) {}

    void loadDataWithUID(const std::string& uid, const std::optional<std::string>&) override { m_uid = uid; }
    void setSegmentedControlClickIndex(long index) override { m_segment = index; }
    const std::string& uid() const { return m_uid; }
    long segment() const { return m_segment; }

private:
    std::string m_uid;
    long m_segment = 2;
};
