/*
 * Registers functions that build the family screens and views, so that other code can open them
 * without including their headers. Nothing is built at installation; each function makes a new
 * object when it is called. Installation therefore has to come before the first use.
 */
#include "ui/family/FamilyNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLRankNeighbours.h"
#include "base/model/MessageInfo.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/family/VLFamilyGroupMessageViewController.h"
#include "ui/family/VLFamilyHomeDividendDetailViewController.h"
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/family/VLFamilyRankTableViewCell.h"
#include "ui/family/VLFamilyViewController.h"

void FamilyNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setFamilyBadgeViewMaker([] { return std::make_shared<VLFamilyBadgeView>(); });
    neighbours.setFamilyHomeViewControllerMaker(
        [](int64_t familyId) { return std::make_shared<VLFamilyHomeViewController>(familyId); });
    neighbours.setFamilyViewControllerMaker([] { return std::make_shared<VLFamilyViewController>(); });
    // A comment notice knows the post by its id alone.
    neighbours.setFamilyHomeDynamicCommentViewControllerMaker([](const std::string& did) {
        return std::make_shared<VLFamilyHomeDynamicCommentViewController>(did);
    });
    neighbours.setFamilyGroupMessageViewControllerMaker([](std::shared_ptr<MessageInfo> notice) {
        return std::make_shared<VLFamilyGroupMessageViewController>(std::move(notice));
    });
    // The page takes the notice by value or reference, not as a pointer, so a null notice must
    // give no page. The return type is spelled out because the two returns differ in type.
    neighbours.setFamilyHomeDividendDetailViewControllerMaker(
        [](std::shared_ptr<MessageInfo> notice) -> std::shared_ptr<UIViewController> {
            if (!notice)
                return nullptr;
            return std::make_shared<VLFamilyHomeDividendDetailViewController>(*notice);
        });
    // The row's height function is registered along with its maker, so a table can ask for the
    // height without a cell.
    VLRankNeighbours::setFamilyRankTableViewCellMaker(
        [](int32_t style, const std::string& identifier) {
            return std::make_shared<VLFamilyRankTableViewCell>(style, identifier);
        },
        VLFamilyRankTableViewCell::heightForStyle);
}
