#pragma once

#include "app/Base/BaseViewController.h"

#include <cstdint>

// A family's home page, made for the family's id.
class VLFamilyHomeViewController : public BaseViewController {
public:
    explicit VLFamilyHomeViewController(int64_t familyId);

    void viewDidLoad() override;

    int64_t familyId() const { return m_familyId; }

private:
    int64_t m_familyId = 0;
};
