#include "ui/square/PersonHomePageViewController.h"

void PersonHomePageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackUpBtn();
    setNavBarTitle(pageTitle());
}

void PersonHomePageViewController::loadDataWithUID(const std::string& uid,
                                                   const std::optional<std::string>& nickName) {
    m_uid = uid;
    m_nickName = nickName;
    if (isViewLoaded())
        setNavBarTitle(pageTitle());
}

std::string PersonHomePageViewController::pageTitle() const {
    return m_nickName && !m_nickName->empty() ? *m_nickName : m_uid;
}
