// A member's card: opened from a photo in the chat, the audience or the
// queue, and the room's handling of each of its buttons.
#include "ui/live/VLLiveRoomViewController.h"

#include "app/neighbours/IVLChatInputView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/NSError.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLChatToUserView.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomChatCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"

namespace {

// A button handler receives only a reference, but a network reply comes long after the handler has
// returned. This turns the reference into an owning pointer that a callback can hold. It needs a
// card that a shared_ptr already owns, as the one made in showUserCard is.
std::shared_ptr<VLChatToUserView> cardOf(VLChatToUserView& card) {
    return std::static_pointer_cast<VLChatToUserView>(card.shared_from_this());
}

} // namespace

// The kind of row decides what a tap means and which id names the person: a chat line gives its
// sender in fUid, an audience row gives the member in uid. Queue rows go to manageMicOrder and
// open no card here. A tap on one's own photo in the chat or the audience does nothing.
void VLLiveRoomViewController::userPhotoClick(VLLiveRoomBaseTableViewCell& cell) {
    const std::string own = LoginManager::defaultManager().getUID();
    if (auto* queueRow = dynamic_cast<VLLiveRoomMicSortCell*>(&cell)) {
        manageMicOrder(queueRow->micOrderInfo());
        return;
    }
    const auto& record = cell.chatMsgInfo();
    if (!record)
        return;
    if (dynamic_cast<VLLiveRoomChatCell*>(&cell)) {
        if (record->fUid().empty() || record->fUid() == own)
            return;
        // The record of a chat line describes the message, so the sender's own record is looked up
        // by uid. A null result means the sender is not among the known members, and the user gets
        // a message instead of a card.
        auto member = findUserInfoWithUID(record->fUid());
        if (!member) {
            VLAlertView::showErrorHUD("该用户不在房间内");
            return;
        }
        showUserCard(member);
    } else if (dynamic_cast<VLLiveRoomAudienceCell*>(&cell) && record->uid() != own) {
        showUserCard(record);
    }
}

// m_chatToUserView does not own the card, so lock() gives null once nobody else holds it, and a
// card without a superview does not count as open. The member is compared by pointer, not by uid,
// so a different record replaces nothing and simply opens a new card.
void VLLiveRoomViewController::showUserCard(const std::shared_ptr<VLChatMsgInfo>& member) {
    // One card at a time: a tap on an audience row's photo reaches the photo
    // and the row alike, and both open this same card.
    if (auto shown = m_chatToUserView.lock(); shown && shown->superview() && shown->chatMsgInfo() == member)
        return;
    auto card = std::make_shared<VLChatToUserView>(view()->bounds());
    card->setDelegate(std::weak_ptr<VLChatToUserViewDelegate>(strongSelf()));
    card->updateUIWithChatMsgInfo(member, m_role);
    card->showInView(view());
    m_chatToUserView = card;
}

// The album screen wants a numeric uid, so the text is parsed in base 10: "1024" becomes 1024, and
// text without leading digits becomes 0. A nickname that cannot be decoded is passed on as an
// empty string.
void VLLiveRoomViewController::audiencePhotoBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member || member->uid().empty())
        return;
    auto user = std::make_shared<UserInfo>();
    user->uid = std::strtoll(std::string(member->uid()).c_str(), nullptr, 10);
    user->nickName = stringDecode(member->nickName()).value_or("");
    auto album = VLNeighbours::shared().makeAlbumViewController(user, true);
    if (auto* navigation = navigationController(); navigation && album)
        navigation->pushViewController(album, true);
}

// One button serves both directions: hasAlreadyPayattion decides whether the request follows or
// unfollows. On success the card's button changes first, then setPayattionState carries the new
// state to the room by uid.
void VLLiveRoomViewController::followBtnClick(VLChatToUserView& card) {
    const auto member = card.chatMsgInfo();
    if (!member)
        return;
    const std::string uid(member->uid());
    if (uid == LoginManager::defaultManager().getUID()) {
        VLAlertView::showTextHUD("不能关注自己");
        return;
    }
    // The success callbacks hold both the screen and the card, so either may be closed before the
    // reply without leaving the callback a dead object.
    auto self = strongSelf();
    auto shown = cardOf(card);
    auto& model = VLHTTPFactory::defaultFansAndPayattModel();
    if (member->hasAlreadyPayattion()) {
        model.fetchPayattWithUID(
            uid, false,
            [self, shown, uid](const std::optional<nlohmann::json>&) {
                shown->changePayattionBtnState(false);
                self->setPayattionState(false, uid);
            },
            [](const NSErrorPtr&) { VLLOG("取消关注失败!"); });
        return;
    }
    model.fetchPayattWithUID(
        uid, true,
        [self, shown, uid](const std::optional<nlohmann::json>&) {
            VLAlertView::showTextHUD("关注成功!");
            shown->changePayattionBtnState(true);
            self->setPayattionState(true, uid);
        },
        [self, uid](const NSErrorPtr& error) {
            // The service already has the follow: the member is followed, the card stays as it was.
            if (error && error->code == kAlreadyInThatState)
                self->setPayattionState(true, uid);
            else
                VLAlertView::showErrorHUD("关注失败.");
        });
}

// The public target carries the uid at its top level, and tab 0 is the one brought up afterwards.
void VLLiveRoomViewController::sayToTAPublicBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member)
        return;
    answerMemberFromCard(
        card, {{"type", "public_somebody"}, {"chatid", member->chatid()}, {"uid", member->uid()}}, 0);
}

// Unlike the public target, this one nests the member under "info", with the uid stored as fUid
// and the nickname and photo beside it. Tab 1 is brought up afterwards.
void VLLiveRoomViewController::sayToTAPrivateBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member)
        return;
    answerMemberFromCard(
        card,
        {{"type", "private_somebody"},
         {"chatid", member->chatid()},
         {"info", {{"fUid", member->uid()}, {"nickName", member->nickName()}, {"photo", member->photo()}}}},
        1);
}

// Both ways of speaking to a member from the card: the input aims at the
// member and takes the keyboard, the card goes, the list shows the tab the
// line will appear in.
void VLLiveRoomViewController::answerMemberFromCard(VLChatToUserView& card, const nlohmann::json& target,
                                                    long tab) {
    // Without an input view or a login the method stops before it has changed anything, so the
    // card stays open.
    auto* input = chatInput();
    if (!input || !checkLoginState())
        return;
    input->setPlaceholder("");
    // The target is set before the keyboard is raised, so typing starts with the input already
    // aimed at this member.
    input->setUserDataInfo(target);
    view()->bringSubviewToFront(m_chatInputView.get());
    input->becomeFirstResponder();
    card.dismiss();
    // The tab's click handler is called by hand after the index is set. When the wanted tab is
    // already selected, both steps are skipped and the list is left alone.
    if (m_segmentedCtrl->selectedSegmentIndex() != tab) {
        m_segmentedCtrl->setSelectedSegmentIndex(tab);
        segmentedControlClick(*m_segmentedCtrl, tab);
    }
}

// The member leaves the local list only after the service has confirmed. A failed request leaves
// the card open and the audience as it was.
void VLLiveRoomViewController::kickOutOfRoomBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member)
        return;
    auto self = strongSelf();
    auto shown = cardOf(card);
    const std::string uid(member->uid());
    // The uid was copied into its own string because the reply uses it after this call is over.
    VLHTTPFactory::defaultLiveRoomModel().fetchKickOutOfRoomWithRID(
        m_rid, uid,
        [self, shown, uid](const nlohmann::json&) {
            VLAlertView::showTextHUD("踢出房间成功!");
            self->removeMemberWithUID(uid);
            shown->dismiss();
            self->reloadTableViewDataWithIndex(kAudience);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("踢出房间失败!"); });
}

void VLLiveRoomViewController::setAsAdminBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member)
        return;
    // An administrator loses the role; an ordinary member gains it.
    const bool add = member->role() == 0;
    // The reply touches only the card, so the card is all that the callback keeps alive.
    auto shown = cardOf(card);
    VLHTTPFactory::defaultLiveRoomModel().fetchChangeRoomManagerWithRid(
        m_rid, std::string(member->uid()), add,
        [shown, add](const nlohmann::json&) {
            VLAlertView::showTextHUD(add ? "设置管理员成功!" : "取消管理员成功!");
            shown->updateSetAsAdminBtnState(add);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
}

void VLLiveRoomViewController::muteBtnClick(VLChatToUserView& card) {
    const auto& member = card.chatMsgInfo();
    if (!member)
        return;
    auto shown = cardOf(card);
    // The wanted state is worked out once, before the request, and captured. The reply therefore
    // shows what was asked for, even if the member's flag has changed in the meantime.
    const bool mute = !member->hasMuted();
    VLHTTPFactory::defaultLiveRoomModel().fetchMuteWithRID(
        m_rid, std::string(member->uid()), mute,
        [shown, mute](const nlohmann::json&) { shown->changeMuteBtnState(mute); },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("禁言操作失败!"); });
}
