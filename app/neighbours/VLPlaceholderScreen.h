#pragma once

#include "app/Base/BaseViewController.h"

#include <string>

// Stands for a screen of another folder until that folder installs its own:
// a base screen titled with the class name it stands for, with the photo and
// now-playing buttons on a tab screen and the bottom back bar on others.
class VLPlaceholderScreen : public BaseViewController {
public:
    VLPlaceholderScreen(std::string className, bool tabLevel);

    void viewDidLoad() override;
    const std::string& className() const { return m_className; }

private:
    std::string m_className;
    bool m_tabLevel;
};
