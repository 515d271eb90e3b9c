#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IPersonHomePageViewController.h"

#include <optional>
#include <string>

// A user's home page, so far a base screen with a back button titled with
// the user's nickname, or the user id when no nickname was given.
class PersonHomePageViewController : public BaseViewController, public IPersonHomePageViewController {
public:
    void viewDidLoad() override;
    void loadDataWithUID(const std::string& uid, const std::optional<std::string>& nickName) override;

    const std::string& uid() const { return m_uid; }
    // The title the bar shows.
    std::string pageTitle() const;

private:
    std::string m_uid;
    std::optional<std::string> m_nickName;
};
