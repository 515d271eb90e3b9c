#pragma once

#include "app/Base/BaseViewController.h"

#include <cstdint>
#include <string>

// A whole ranking, titled by its type: of a user's fans (rank types 0 and 1,
// the week's and the month's) or of a family (14 and 15, the seven-day
// wealth and popularity contributions).
class VLMoreRankViewController : public BaseViewController {
public:
    VLMoreRankViewController(int32_t rankType, int64_t familyId);
    VLMoreRankViewController(int32_t rankType, std::string curUserId);

    void viewDidLoad() override;

    int32_t rankType() const { return m_rankType; }
    int64_t familyId() const { return m_familyId; }
    const std::string& curUserId() const { return m_curUserId; }

private:
    int32_t m_rankType = 0;
    int64_t m_familyId = 0;
    std::string m_curUserId;
};
