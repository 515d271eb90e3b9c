#include "ui/square/VLMoreRankViewController.h"

#include "ui/square/VLMoreRankTableViewCell.h"

VLMoreRankViewController::VLMoreRankViewController(int32_t rankType, int64_t familyId)
    : m_rankType(rankType), m_familyId(familyId) {}

VLMoreRankViewController::VLMoreRankViewController(int32_t rankType, std::string curUserId)
    : m_rankType(rankType), m_curUserId(std::move(curUserId)) {}

void VLMoreRankViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(VLMoreRankTableViewCell::titleForRankType(m_rankType));
    addBackUpBtn();
}
