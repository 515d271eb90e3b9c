/*
 * Embeds the contributions controller's view in a table cell and keeps the controller alive as
 * long as the cell.
 */
#include "ui/family/VLFamilyHomeContributionTableViewCell.h"

#include "ui/family/VLFamilyHomeContributionViewController.h"

// The controller must be owned by a shared pointer, since its own methods call shared_from_this.
VLFamilyHomeContributionTableViewCell::VLFamilyHomeContributionTableViewCell(
    UITableViewCellStyle style, const std::string& reuseIdentifier, int64_t familyId)
    : VLBaseTableViewCell(style, reuseIdentifier),
      m_familyContributionVC(std::make_shared<VLFamilyHomeContributionViewController>(familyId)) {
    setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(m_familyContributionVC->view());
}

// The list's view follows the row the holder sized.
void VLFamilyHomeContributionTableViewCell::layoutSubviews() {
    // The base class lays out first, so that the content view's bounds are read afterwards.
    VLBaseTableViewCell::layoutSubviews();
    m_familyContributionVC->view()->setFrame(contentView()->bounds());
}
