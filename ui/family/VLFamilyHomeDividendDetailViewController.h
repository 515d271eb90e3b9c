#pragma once

#include "app/Base/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class MessageInfo;
class UILabel;
class VLImageLabel;

// A dividend a member received, as its notice tells it: the coins, the
// shells, the giver and the time. It asks the service for nothing.
class VLFamilyHomeDividendDetailViewController : public BaseViewController {
public:
    explicit VLFamilyHomeDividendDetailViewController(const MessageInfo& notice);

    void viewDidLoad() override;

    const std::shared_ptr<VLImageLabel>& qcLabel() const { return m_qcLabel; }
    const std::shared_ptr<VLImageLabel>& shellLabel() const { return m_shellLabel; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

private:
    std::shared_ptr<VLImageLabel> makeAmount(CGRect frame, int64_t value, const char* icon) const;

    int64_t m_qc = 0;
    int64_t m_shell = 0;
    std::string m_userName;
    int64_t m_time = 0;
    std::shared_ptr<VLImageLabel> m_qcLabel;
    std::shared_ptr<VLImageLabel> m_shellLabel;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UILabel> m_timeLabel;
};
