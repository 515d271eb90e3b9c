#pragma once

#include "app/Base/BaseViewController.h"
#include "ui/live/IVLRoomCreationScreens.h"

#include <cstdint>
#include <memory>

class UIButton;

// Tells a user without a room that opening one needs level 5 of wealth or
// of popularity, and leads to the form when either is reached. Main thread.
class VLNotRegisterRoomViewController : public BaseViewController, public IVLNotRegisterRoomViewController {
public:
    static constexpr int64_t kOpeningLevel = 5;
    static constexpr const char* kLevelTooLow = "财富或人气等级到达5级才可以开通直播间";

    void viewDidLoad() override;

    int64_t richLevel() const { return m_richLevel; }
    void setRichLevel(int64_t level) { m_richLevel = level; }
    int64_t hotLevel() const { return m_hotLevel; }
    void setHotLevel(int64_t level) { m_hotLevel = level; }

    void registerBtnClick();
    const std::shared_ptr<UIButton>& registerButton() const { return m_registerButton; }

private:
    int64_t m_richLevel = 0;
    int64_t m_hotLevel = 0;
    std::shared_ptr<UIButton> m_registerButton;
};
