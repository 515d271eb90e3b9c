#include "ui/family/VLFamilyHomeViewController.h"

#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/ui/UITableView.h"

namespace {

constexpr const char* kCardId = "familyHomeTableViewHeaderId";
constexpr double kBottomBarHeight = 44;

} // namespace

VLFamilyHomeViewController::VLFamilyHomeViewController(int64_t familyId) : m_familyId(familyId) {}

void VLFamilyHomeViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("家族");
    auto table = tableView();
    const CGRect bounds = view()->bounds();
    table->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height - kBottomBarHeight));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    std::weak_ptr<VLFamilyHomeViewController> weak =
        std::static_pointer_cast<VLFamilyHomeViewController>(shared_from_this());
    table->registerClass(kCardId, [weak](const std::string& identifier) {
        auto card = std::make_shared<VLFamilyHomeHeaderViewCell>(UITableViewCellStyle::Default, identifier);
        card->setDelegate(weak);
        return card;
    });
    // The card shows its placeholders until the record comes.
    table->reloadData();
    fetchFamilyInfo();
    addBackBottomBtn();
}

void VLFamilyHomeViewController::fetchFamilyInfo() {
    std::weak_ptr<VLFamilyHomeViewController> weak =
        std::static_pointer_cast<VLFamilyHomeViewController>(shared_from_this());
    VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
        m_familyId,
        [weak](const std::shared_ptr<VLFamilyInfo>& family) {
            auto self = weak.lock();
            if (!self || !family)
                return;
            self->m_familyInfo = family;
            self->tableView()->reloadData();
        },
        [](const NSErrorPtr&) {});
}

int64_t VLFamilyHomeViewController::role() const {
    return m_familyInfo ? m_familyInfo->relationRole : 0;
}

bool VLFamilyHomeViewController::isLeaderInThisFamily() const {
    return role() == 1;
}

bool VLFamilyHomeViewController::isAdminInThisFamily() const {
    return role() >= 1 && role() <= 3;
}

bool VLFamilyHomeViewController::canGroupSending() const {
    return role() == 1 || role() == 2;
}

bool VLFamilyHomeViewController::canRecHomeOpus() const {
    return role() == 1 || role() == 2;
}

bool VLFamilyHomeViewController::canReadDividendRecord() const {
    return role() == 1;
}

bool VLFamilyHomeViewController::canReadDividendRemaining() const {
    return role() == 1;
}

std::shared_ptr<UITableViewCell> VLFamilyHomeViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath) {
    auto card = std::static_pointer_cast<VLFamilyHomeHeaderViewCell>(
        table.dequeueReusableCellWithIdentifier(kCardId));
    if (m_familyInfo)
        card->updateCellWithFamily(*m_familyInfo);
    card->setFamilyEditButtonHidden(!isLeaderInThisFamily());
    return card;
}
