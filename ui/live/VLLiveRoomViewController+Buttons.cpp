// The bars' buttons over the room's picture: the more menu with the
// favourite, the room's information and the report, the singer's photo and
// the follow button.
#include "ui/live/VLLiveRoomViewController.h"

#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/VLMicOrderInfo.h"
#include "http/VLHTTPBaseModel.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/NSError.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLChangeRoomInfoViewController.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"

namespace {

// The report sheet's buttons in order, and the report type each sends.
constexpr int64_t kReportTypes[] = {1, 2, 3, 0};

} // namespace

void VLLiveRoomViewController::moreBtnClick(VLLiveRoomBaseControlBar&) {
    // The screen holds the menu and the menu holds these actions, so a strong pointer here would
    // keep the screen alive.
    auto weak = weakSelf();
    // Turns a member function into a menu action that does nothing once the screen is gone.
    const auto run = [weak](void (VLLiveRoomViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        };
    };
    // The menu is built anew for each tap, so its first title follows the present m_isCollected.
    m_moreMenu = std::make_shared<PopupMenu>(
        std::vector<PopupMenuItem>{{m_isCollected ? "取消收藏房间" : "收藏房间",
                                    run(&VLLiveRoomViewController::collectionOrCancelCollectionRoom)},
                                   {"房间信息", run(&VLLiveRoomViewController::roomDetailInfoBtnClick)},
                                   {"举报该房间", run(&VLLiveRoomViewController::reportRoomBtnClick)}});
    const double width = view()->bounds().size.width;
    m_moreMenu->showInView(view(), CGRectMake(width - 60, 10, 60, 50));
}

void VLLiveRoomViewController::collectionOrCancelCollectionRoom() {
    if (!checkLoginState())
        return;
    auto self = strongSelf();
    // Both the request and its reply go by the state at the tap, not by what m_isCollected holds
    // when the reply comes.
    const bool wasCollected = m_isCollected;
    // The first argument is the present state: true asks to cancel the favourite, false to add it.
    // The success handler holds the screen until it is released, and m_isCollected changes only on
    // success, so after a failure the menu still offers the same action.
    VLHTTPFactory::defaultLiveRoomModel().fetchOperationFavRoom(
        wasCollected, m_rid,
        [self, wasCollected](const nlohmann::json&) {
            VLAlertView::showTextHUD(wasCollected ? "取消收藏成功!" : "收藏成功!");
            self->m_isCollected = !wasCollected;
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
}

void VLLiveRoomViewController::roomDetailInfoBtnClick() {
    // The login check comes first, so a guest is asked to log in even while the room has no
    // number.
    if (!checkLoginState() || m_rid.empty())
        return;
    // The second argument tells the information screen whether the user owns this room.
    if (auto* navigation = navigationController())
        navigation->pushViewController(VLChangeRoomInfoViewController::initWithRid(m_rid, m_role == kOwner),
                                       true);
}

void VLLiveRoomViewController::reportRoomBtnClick() {
    if (!checkLoginState())
        return;
    // The four reasons must stay in the order of kReportTypes, since only the button's index links
    // them. The delegate is weak, so the sheet kept in m_reportSheet does not hold the screen.
    auto sheet = std::make_shared<UIActionSheet>(
        "", std::weak_ptr<UIActionSheetDelegate>(strongSelf()), "取消", "",
        std::vector<std::string>{"政治、色情、暴力、血腥", "广告、垃圾虚假信息", "版权问题", "其它原因"});
    sheet->setTag(kReportSheetTag);
    sheet->setActionSheetStyle(UIActionSheetStyle::BlackTranslucent);
    // The table may not exist yet; the sheet then rises from the screen's own view.
    sheet->showInView(m_tableView ? std::static_pointer_cast<UIView>(m_tableView) : view());
    m_reportSheet = sheet;
}

void VLLiveRoomViewController::reportSheetClicked(long buttonIndex) {
    // Only 0 to 3 name a reason; any other index ends here before the table is read. Button 0
    // sends type 1, and button 3, "其它原因", sends type 0.
    if (buttonIndex < 0 || buttonIndex >= static_cast<long>(std::size(kReportTypes)))
        return;
    VLAlertView::showLoadingHUD("举报中");
    VLHTTPFactory::defaultOtherModel().fetchFeedBackNewWithID(
        m_rid, kReportTypes[buttonIndex], 2,
        [](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("举报成功, 我们会尽快处理！");
        },
        [](const NSErrorPtr& error) {
            // The service's refusal says why in its domain; a report that got no
            // reply was told by the request layer, and a transport's domain names
            // nothing a user knows.
            if (VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD(error->domain.value_or(""));
        });
}

// The singer's photo on the bottom bar opens the singer's card, as an audience row does.
void VLLiveRoomViewController::userPhotoBtnClick(VLLiveRoomBaseControlBar& bar) {
    // The delegate call hands over the base bar. Any other bar, or one without an entry, ends up
    // with an empty uid and opens nothing.
    auto* bottom = dynamic_cast<VLLiveRoomBottomControlBar*>(&bar);
    const auto entry = bottom ? bottom->micOrderInfo() : nullptr;
    const std::string uid = entry ? entry->uid.value_or("") : "";
    if (uid.empty())
        return;
    auto member = findUserInfoWithUID(uid);
    // No card opens for the user's own photo, nor for a singer findUserInfoWithUID does not find.
    if (member && member->uid() != LoginManager::defaultManager().getUID())
        showUserCard(member);
}

// Acts on the front of the queue. When that is the user, the same button opens the managing of
// their own place instead of following.
void VLLiveRoomViewController::focusBtnClick(VLLiveRoomBaseControlBar&) {
    if (!checkLoginState() || m_micInfoList.empty())
        return;
    const auto singer = m_micInfoList.front();
    if (singer->uid.value_or("") == LoginManager::defaultManager().getUID()) {
        manageMicOrder(singer);
        return;
    }
    // Read once before the request, so the message and the new state both follow from what the
    // button showed at the tap.
    const bool following = m_bottomBar->focusBtnState();
    // The handlers hold the bar and not the screen, so a late reply does not keep the screen
    // alive.
    auto bar = m_bottomBar;
    // The second argument is the state wanted: a button that shows following sends false, which
    // unfollows.
    VLHTTPFactory::defaultFansAndPayattModel().fetchPayattWithUID(
        singer->uid.value_or(""), !following,
        [bar, following](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD(following ? "取消关注成功" : "关注成功");
            bar->updateFocusBtnWithState(!following);
        },
        [bar, following](const NSErrorPtr& error) {
            // The service already had the state asked for.
            if (error && error->code == kAlreadyInThatState)
                bar->updateFocusBtnWithState(!following);
        });
}
