#include "ui/family/VLFamilyHomeViewController.h"

VLFamilyHomeViewController::VLFamilyHomeViewController(int64_t familyId) : m_familyId(familyId) {}

void VLFamilyHomeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("家族");
    addBackUpBtn();
}
