/*
 * Lists the administrators and lets the owner remove one in steps: the row's button opens a sheet,
 * the sheet leads to a confirmation, and only then does removeManager send the request. The chosen
 * record, not a row number, travels through these steps, because rows can shift while the user
 * decides or the request runs. The row disappears only after the service has accepted the change,
 * with the list and the table updated together.
 */
#include "ui/live/VLRoomManagerViewController.h"

#include "base/VLChatMsgInfo.h"
#include "base/alert/VLAlertView.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/graphics/UIScreen.h"
#include "ui/live/VLLiveRoomAudienceCell.h"

#include <algorithm>
#include <any>

namespace {

// The table fills the space between the two bars: on a screen 568 high it gets 568 - 64 - 44 =
// 460.
constexpr double kManagerNavBarHeight = 64;
constexpr double kManagerBottomBarHeight = 44;
constexpr const char* kRemoveTitle = "取消管理员";

} // namespace

std::shared_ptr<VLRoomManagerViewController>
VLRoomManagerViewController::initWithIsOwner(bool isOwner, const std::string& rid) {
    // The constructor is protected, which std::make_shared can't reach, so the object is created
    // with new and wrapped at once. self() depends on that shared ownership.
    return std::shared_ptr<VLRoomManagerViewController>(new VLRoomManagerViewController(isOwner, rid));
}

VLRoomManagerViewController::VLRoomManagerViewController(bool isOwner, std::string rid)
    : m_isOwner(isOwner), m_rid(std::move(rid)) {}

std::shared_ptr<VLRoomManagerViewController> VLRoomManagerViewController::self() {
    return std::static_pointer_cast<VLRoomManagerViewController>(shared_from_this());
}

void VLRoomManagerViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle("管理员管理");
    addBackBottomBtn();
    auto table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingNone);
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    table->setFrame(
        CGRectMake(0, kManagerNavBarHeight, screen.width, screen.height - kManagerNavBarHeight - kManagerBottomBarHeight));
    // The cell class has to be registered before the first reload, since cellForRowAtIndexPath
    // dequeues by this identifier and casts the result to VLLiveRoomAudienceCell without a check.
    table->registerClass(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<VLLiveRoomAudienceCell>(UITableViewCellStyle::Default, identifier);
    });
    showAndReloadTableView();
}

void VLRoomManagerViewController::setDataArray(Admins admins) {
    // Refusing null keeps m_dataArray non-null from construction on, which is why the row methods
    // dereference it without testing. Sameness is judged by pointer: a list changed in place and
    // passed again causes no reload.
    if (!admins || admins == m_dataArray)
        return;
    m_dataArray = std::move(admins);
    // Before the view is loaded the list is only stored; viewDidLoad does the first reload.
    if (isViewLoaded())
        showAndReloadTableView();
}

long VLRoomManagerViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArray->size());
}

std::shared_ptr<UITableViewCell> VLRoomManagerViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                    NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLLiveRoomAudienceCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (path.row < 0 || path.row >= static_cast<long>(m_dataArray->size()))
        return cell;
    // Set on each fill, because a reused cell still carries the state of its previous row.
    cell->setManageBtnHidden(!m_isOwner);
    cell->setDelegate(std::static_pointer_cast<VLRoomCellDelegate>(self()));
    // The any holds a shared_ptr to VLChatMsgInfo, and a reader has to cast to exactly that type.
    cell->updateCellWithData(std::any((*m_dataArray)[static_cast<size_t>(path.row)]));
    return cell;
}

double VLRoomManagerViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLLiveRoomAudienceCell::cellHeight();
}

void VLRoomManagerViewController::audienceManageBtnClick(VLLiveRoomBaseTableViewCell& cell) {
    if (!m_isOwner)
        return;
    // The record is remembered rather than the cell, which may show another administrator after
    // scrolling.
    m_manageChatMsgInfo = cell.chatMsgInfo();
    m_manageSheet =
        std::make_shared<UIActionSheet>("管理员管理", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{kRemoveTitle});
    m_manageSheet->showInView(view());
}

void VLRoomManagerViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex() || sheet.buttonTitleAtIndex(buttonIndex) != kRemoveTitle)
        return;
    // The local copy fixes who is meant, so a later tap that overwrites the member can't redirect
    // this confirmation.
    auto admin = m_manageChatMsgInfo;
    std::weak_ptr<VLRoomManagerViewController> weak = self();
    VLAlertView::shareAlertView().showChoiceAlert("确定取消管理员资格?", [weak, admin](long index) {
        // Only button index 1 goes ahead; other answers, or a screen already released, change
        // nothing.
        if (auto screen = weak.lock(); screen && index == 1)
            screen->removeManager(admin);
    });
}

void VLRoomManagerViewController::removeManager(const std::shared_ptr<VLChatMsgInfo>& admin) {
    if (!admin)
        return;
    VLAlertView::showLoadingHUD("正在操作...");
    std::weak_ptr<VLRoomManagerViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchChangeRoomManagerWithRid(
        m_rid, std::string(admin->uid()), false,
        [weak, admin](const nlohmann::json&) {
            VLAlertView::showSuccessHUD("操作成功");
            auto screen = weak.lock();
            if (!screen)
                return;
            auto& list = *screen->m_dataArray;
            // Looked up when the reply arrives, as the list may have changed since. With three
            // administrators, removing the second erases row 1 and the third moves up to it. A
            // record no longer listed leaves the table alone.
            auto found = std::find(list.begin(), list.end(), admin);
            if (found == list.end())
                return;
            const long row = static_cast<long>(found - list.begin());
            // Erased before the table is told, since a table view expects the row count to match
            // the deletion already.
            list.erase(found);
            screen->tableView()->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)},
                                                        UITableViewRowAnimation::Top);
        },
        [](const NSErrorPtr& error) {
            // A refusal was shown by the request layer; without any reply the loading message gives way.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD("操作失败!");
        });
}
