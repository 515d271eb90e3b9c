/*
 * Shows a family's contributors as a fixed table of two sections with one row each, where a row
 * holds a whole list of member pictures. Loading the view registers the header and cell and sends
 * one request, whose reply replaces both lists and reloads the table. The section number ties
 * everything together: it selects the list, the rank type, the title and the target of a tap. Taps
 * come back through the header and cell delegates and push a new page on the root navigation
 * controller.
 */
#include "ui/family/VLFamilyHomeContributionViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/model/VLMoreRankInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

namespace {

constexpr const char* kHeaderId = "VLTableViewCellHeaderIdentify";
constexpr const char* kCellId = "familyHomeContributionCellId";
// These two styles are used both to build the views and to measure them, which keeps contentHeight
// in step with what the table shows.
constexpr int kHeaderStyle = 0;
constexpr int32_t kRowStyle = 0;

} // namespace

VLFamilyHomeContributionViewController::VLFamilyHomeContributionViewController(int64_t familyId)
    : m_familyId(familyId) {}

void VLFamilyHomeContributionViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    hideNavigationBar();
    auto table = tableView();
    // The table does not scroll by itself, so the holder has to give it the full contentHeight or
    // the lower section is cut off.
    table->setScrollEnabled(false);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setFrame(view()->bounds());
    // Both classes are registered before the request is sent, because the reply reloads the table
    // and cellForRowAtIndexPath uses the dequeued cell without a null check.
    table->registerHeaderFooterClass(kHeaderId, [](const std::string&) {
        return std::make_shared<VLTableViewCellHeader>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width,
                       VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle)),
            0, kHeaderStyle);
    });
    table->registerClass(kCellId, [](const std::string& identifier) {
        return std::make_shared<VLFamilyRankTableViewCell>(kRowStyle, identifier);
    });
    fetchFamilyUserContributionRankList();
}

void VLFamilyHomeContributionViewController::fetchFamilyUserContributionRankList() {
    // The callback holds the controller weakly, so a reply that arrives after it is gone is
    // dropped and the request does not keep it alive.
    std::weak_ptr<VLFamilyHomeContributionViewController> weak =
        std::static_pointer_cast<VLFamilyHomeContributionViewController>(shared_from_this());
    VLHTTPFamilyModel::defaultModel().fetchFamilyContributionRankListWithFid(
        m_familyId,
        [weak](const VLHTTPFamilyModel::Contributions& lists) {
            auto self = weak.lock();
            if (!self)
                return;
            // A list absent from the reply empties its section instead of keeping the old members.
            // Both lists are replaced before the single reload, so the sections come from the same
            // reply.
            self->m_wealthList = lists.wealthList.value_or(VLHTTPFamilyModel::Ranks{});
            self->m_pointList = lists.pointList.value_or(VLHTTPFamilyModel::Ranks{});
            self->tableView()->reloadData();
        },
        // A failed load leaves the lists as they were, with no message.
        [](const NSErrorPtr&) {});
}

// Must keep the same section order as listOfSection: 0 gives 15 with m_pointList, 1 gives 14 with
// m_wealthList. Otherwise a title or the "more" page would belong to the other list.
int32_t VLFamilyHomeContributionViewController::rankTypeWithSection(long section) {
    switch (section) {
    case 0:
        return kPointRankType;
    case 1:
        return kWealthRankType;
    default:
        return 0;
    }
}

// The factors of 2 stand for the two sections with one row each, so they must change along with
// numberOfSectionsInTableView and numberOfRowsInSection.
double VLFamilyHomeContributionViewController::contentHeight() {
    return 2 * VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle) +
           2 * VLFamilyRankTableViewCell::heightForStyle(kRowStyle);
}

// Returns a pointer to the member itself, not a copy. The next reply replaces its contents, so
// callers use it at once and do not keep it. Other sections give null.
const std::vector<std::shared_ptr<VLMoreRankInfo>>*
VLFamilyHomeContributionViewController::listOfSection(long section) const {
    if (section == 0)
        return &m_pointList;
    if (section == 1)
        return &m_wealthList;
    return nullptr;
}

std::shared_ptr<UITableViewCell>
VLFamilyHomeContributionViewController::cellForRowAtIndexPath(UITableView& table, NSIndexPath path) {
    auto cell =
        std::static_pointer_cast<VLFamilyRankTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
    // Set on each dequeue, since a cell may be new or reused. The cast above relies on kCellId
    // being registered for this cell class alone.
    cell->setDelegate(std::static_pointer_cast<VLFamilyHomeContributionViewController>(shared_from_this()));
    if (const auto* list = listOfSection(path.section))
        cell->updateWithMoreRankInfoArray(*list);
    return cell;
}

double VLFamilyHomeContributionViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLFamilyRankTableViewCell::heightForStyle(kRowStyle);
}

double VLFamilyHomeContributionViewController::heightForHeaderInSection(UITableView&, long) {
    return VLTableViewCellHeader::heightForHeaderWithStyle(kHeaderStyle);
}

std::shared_ptr<UIView> VLFamilyHomeContributionViewController::viewForHeaderInSection(UITableView& table,
                                                                                       long section) {
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderId));
    if (!header)
        return nullptr;
    header->setDelegate(std::static_pointer_cast<VLFamilyHomeContributionViewController>(shared_from_this()));
    // The header carries its section number because moreBtnClicked receives only the header and
    // reads the number back to choose the rank type.
    header->setSection(section);
    header->titleLabel()->setText(VLNeighbours::shared().titleForRankType(rankTypeWithSection(section)));
    return header;
}

void VLFamilyHomeContributionViewController::moreBtnClicked(VLTableViewCellHeader& header) {
    auto navigation = VLAppDelegate::rootNavController();
    auto ranking =
        VLNeighbours::shared().makeMoreRankViewController(rankTypeWithSection(header.section()), m_familyId);
    // Nothing opens unless both the navigation controller and the ranking page exist.
    if (navigation && ranking)
        navigation->pushViewController(ranking, true);
}

// A picture past the end of its list is empty and opens nothing.
void VLFamilyHomeContributionViewController::familyRankTableViewCell(UITableViewCell& cell, int64_t index) {
    // The cell reports only the picture's index, so the table is asked for the section. A cell
    // that is not in the table has no path, and the tap is dropped.
    const auto path = tableView()->indexPathForCell(&cell);
    const auto* list = path ? listOfSection(path->section) : nullptr;
    if (!list || index < 0 || index >= static_cast<int64_t>(list->size()))
        return;
    const auto& entry = (*list)[static_cast<size_t>(index)];
    if (!entry || entry->uid <= 0)
        return;
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    // Loading starts before the push. A page that does not implement the interface is still
    // pushed, only without being given a member.
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", entry->uid), std::nullopt);
    if (auto navigation = VLAppDelegate::rootNavController(); navigation && home)
        navigation->pushViewController(home, true);
}
