#pragma once

#include "app/Base/BaseViewController.h"

#include <cstdint>

// A whole ranking: of a family (rank types 14 and 15, the seven-day wealth
// and popularity contributions), titled by its type.
class VLMoreRankViewController : public BaseViewController {
public:
    VLMoreRankViewController(int32_t rankType, int64_t familyId);

    void viewDidLoad() override;

    int32_t rankType() const { return m_rankType; }
    int64_t familyId() const { return m_familyId; }

private:
    int32_t m_rankType = 0;
    int64_t m_familyId = 0;
};
