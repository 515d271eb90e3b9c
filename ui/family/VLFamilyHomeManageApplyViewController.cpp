/*
 * Loads the applications to join one family into m_dataArr, shows them as rows and sends the
 * viewer's decision on a row to the service. A fetch that succeeds ends in listArrived, which
 * replaces the array and picks the table or the empty notice. A decision starts at a row's button,
 * goes through the action sheet and manageMembersAction, and ends in decided, which takes the row
 * out. m_dataArr backs the table directly, so a change to it must be matched by a reload or a row
 * deletion. The family id must be set before the view loads, as viewDidLoad fetches at once.
 */
#include "ui/family/VLFamilyHomeManageApplyViewController.h"

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyPrompts.h"

#include <algorithm>

namespace {

constexpr const char* kApplyCellId = "familyHomeManageApplyCellId";
constexpr double kApplyBottomBar = 44;

} // namespace

VLFamilyHomeManageApplyViewController::VLFamilyHomeManageApplyViewController() = default;

VLFamilyHomeManageApplyViewController::~VLFamilyHomeManageApplyViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLFamilyHomeManageApplyViewController> VLFamilyHomeManageApplyViewController::self() {
    // Works once a shared_ptr owns the screen, so it must not be called from the constructor.
    return std::static_pointer_cast<VLFamilyHomeManageApplyViewController>(shared_from_this());
}

void VLFamilyHomeManageApplyViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    const CGRect bounds = view()->bounds();
    auto table = tableView();
    table->setFrame(
        CGRectMake(0, kNavBarHeight, bounds.size.width, bounds.size.height - kNavBarHeight - kApplyBottomBar));
    // The table keeps this factory and the screen keeps the table, so a strong pointer here would
    // tie the two in a cycle.
    std::weak_ptr<VLFamilyHomeManageApplyViewController> weak = self();
    table->registerClass(kApplyCellId, [weak](const std::string& identifier) {
        auto cell = std::make_shared<VLFamilyHomeManageApplyCell>(UITableViewCellStyle::Default, identifier);
        cell->setDelegate(weak);
        return cell;
    });
    NSNotificationCenter::defaultCenter().addObserver(this, "vlNotificationLoginStateChanged",
                                                      [weak](const NSNotification&) {
                                                          if (auto screen = weak.lock())
                                                              screen->fetchApplyList();
                                                      });
    setNavBarTitle("申请管理");
    addBackBottomBtn();
    fetchApplyList();
}

void VLFamilyHomeManageApplyViewController::viewWillDisappear(bool animated) {
    VLBaseTableViewController::viewWillDisappear(animated);
    // Takes down a progress HUD that manageMembersAction may have left up while its request is
    // still running.
    VLAlertView::dismiss();
}

void VLFamilyHomeManageApplyViewController::fetchApplyList() {
    showLoadingView();
    // The callbacks hold the screen weakly: a list that arrives after the screen is gone has
    // nothing to fill and is dropped.
    std::weak_ptr<VLFamilyHomeManageApplyViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyApplyListWithFid(
        m_familyId,
        [weak](const nlohmann::json& list) {
            if (auto screen = weak.lock())
                screen->listArrived(list);
        },
        [weak](const NSErrorPtr&) {
            if (auto screen = weak.lock())
                screen->showFailErrorView();
        });
}

// Anything but an array of applications counts as none.
void VLFamilyHomeManageApplyViewController::listArrived(const nlohmann::json& list) {
    // Elements that are not objects are skipped, so an array of object, number, object gives two
    // rows, and later code can read keys from any entry.
    m_dataArr.clear();
    if (list.is_array())
        for (const auto& application : list)
            if (application.is_object())
                m_dataArr.push_back(application);
    if (m_dataArr.empty())
        showErrorViewWithTitle(kEmptyTitle);
    else
        showAndReloadTableView();
}

void VLFamilyHomeManageApplyViewController::errorViewClicked(UIGestureRecognizer&) {
    fetchApplyList();
}

void VLFamilyHomeManageApplyViewController::familyHomeCellClickAtUser(VLFamilyHomeManageApplyCell&,
                                                                      int64_t uid) {
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    // The user is loaded into the page before the push; a page without this interface is still
    // pushed, but unloaded.
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", uid), std::nullopt);
    if (auto navigation = navigationController(); navigation && home)
        navigation->pushViewController(home, true);
}

void VLFamilyHomeManageApplyViewController::familyHomeCellManageUser(VLFamilyHomeManageApplyCell& cell,
                                                                     int64_t) {
    const auto path = tableView()->indexPathForCell(&cell);
    // The -1 marks a cell the table no longer shows, which clickedButtonAtIndex turns into a
    // failure notice.
    m_cellIndexRow = path ? path->row : -1;
    m_sheet =
        std::make_shared<UIActionSheet>("申请管理", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{"同意", "拒绝"});
    m_sheet->showInView(view());
}

void VLFamilyHomeManageApplyViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    // Counts from the first of the two choices: with firstOtherButtonIndex 1, button 1 gives 0 for
    // agree and button 2 gives 1 for refuse.
    const long choice = buttonIndex - sheet.firstOtherButtonIndex();
    if (buttonIndex == sheet.cancelButtonIndex() || (choice != 0 && choice != 1))
        return;
    // The list may have shrunk while the sheet was open, so the saved row is checked before it is
    // used as an index.
    if (m_cellIndexRow < 0 || static_cast<size_t>(m_cellIndexRow) >= m_dataArr.size()) {
        VLAlertView::shareAlertView().showTipAlert("操作失败");
        return;
    }
    const int64_t uid = platform::Json::getInt64(m_dataArr[static_cast<size_t>(m_cellIndexRow)], "uid");
    manageMembersAction(choice == 0 ? "agree" : "refuse", uid);
}

void VLFamilyHomeManageApplyViewController::manageMembersAction(const std::string& act, int64_t manageUid) {
    if (!LoginManager::defaultManager().isLogin())
        return;
    VLAlertView::showLoadingModelHUD("正在处理...");
    // Held strongly, unlike in fetchApplyList, so that the reply is still handled, and the member
    // count notice still posted, if the screen is closed meanwhile.
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyManageMemberWithAction(
        act, m_familyId, manageUid,
        [screen, act, manageUid](const std::optional<nlohmann::json>& reply) {
            if (reply)
                screen->decided(act, manageUid, *reply);
            else
                VLAlertView::dismiss();
        },
        nullptr);
}

// The list may have been loaded again while the decision was on its way: the
// application goes by its applicant, and a list without it is loaded anew.
void VLFamilyHomeManageApplyViewController::decided(const std::string& act, int64_t uid,
                                                    const nlohmann::json& reply) {
    VLAlertView::showSuccessHUD(VLFamilyPrompts::replyMessage(reply));
    auto found = std::find_if(m_dataArr.begin(), m_dataArr.end(), [uid](const nlohmann::json& application) {
        return platform::Json::getInt64(application, "uid") == uid;
    });
    if (found == m_dataArr.end()) {
        fetchApplyList();
    } else {
        // The row number is taken before erase, which invalidates found. The array must shrink
        // before the table deletes the row, because UIKit checks its row count against
        // numberOfRowsInSection: deleting index 2 of 5 must leave that method returning 4.
        const long row = static_cast<long>(found - m_dataArr.begin());
        m_dataArr.erase(found);
        tableView()->deleteRowsAtIndexPaths({NSIndexPath{0, row}}, UITableViewRowAnimation::Fade);
        if (m_dataArr.empty())
            showErrorViewWithTitle(kEmptyTitle);
    }
    // Posted for an acceptance even if the list no longer held the applicant; a refusal adds no
    // member.
    if (act == "agree")
        NSNotificationCenter::defaultCenter().postNotificationName(
            "vlNotificationFamilyMemberCountIncreased");
}

long VLFamilyHomeManageApplyViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArr.size());
}

std::shared_ptr<UITableViewCell>
VLFamilyHomeManageApplyViewController::cellForRowAtIndexPath(UITableView& table, NSIndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kApplyCellId);
    // A path outside the array leaves the dequeued cell unfilled rather than reading past the end.
    if (auto row = std::dynamic_pointer_cast<VLFamilyHomeManageApplyCell>(cell);
        row && path.row >= 0 && static_cast<size_t>(path.row) < m_dataArr.size())
        row->updateCellWithData(m_dataArr[static_cast<size_t>(path.row)]);
    return cell;
}

double VLFamilyHomeManageApplyViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLFamilyHomeManageApplyCell::kHeight;
}
