// The room's audience, kept in falling weight, and its microphone queue,
// replaced whenever the chat announces it; the user's own queue actions and
// the moderators' actions on other entries.
#include "ui/live/VLLiveRoomViewController.h"

#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSJSONSerialization.h"
#include "base/model/ModelReader.h"
#include "base/model/MySongInfo.h"
#include "base/model/VLMicOrderInfo.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Alert/VLCountDownAlertView.h"
#include "ui/Common/Views/VLActionSheetEx.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"

#include <algorithm>

namespace {

// Seconds given to the countdown alert, whose text has a %d for the number.
constexpr long kUpMicCountDown = 10;

int64_t nowSeconds() {
    return static_cast<int64_t>(NSDate::date().timeIntervalSince1970());
}

} // namespace

// Returns the shared record, not a copy, so a change made through it shows in the audience list.
// The first match wins, and an unknown user gives null.
std::shared_ptr<VLChatMsgInfo> VLLiveRoomViewController::findUserInfoWithUID(std::string_view uid) const {
    for (const auto& member : m_memberList)
        if (member->uid() == uid)
            return member;
    return nullptr;
}

std::string VLLiveRoomViewController::findUserNameWithUID(std::string_view uid) const {
    if (auto member = findUserInfoWithUID(uid))
        return std::string(member->nickName());
    // Someone who has left the audience may still have written in the public chat, so the name is
    // looked for there next, from the front of the list. The fixed label is the last resort.
    for (const auto& line : m_publicMsgList)
        if (line->uid() == uid)
            return std::string(line->nickName());
    return "未知";
}

void VLLiveRoomViewController::completeOtherParams(VLChatMsgInfo& message) const {
    for (const auto& member : m_memberList) {
        // Matches by chat id, not by user id. Members without one are skipped; otherwise an empty
        // id would match a message whose sender id is empty too and give it a stranger's details.
        // Without a match the message stays as it was.
        if (!member->chatid().empty() && member->chatid() == message.fchatid()) {
            message.copyUserInfo(member.get());
            return;
        }
    }
}

void VLLiveRoomViewController::addMember(const std::shared_ptr<VLChatMsgInfo>& member) {
    // Keeps one record per user among those added here: for a uid already present, the old record
    // stays and the new one is dropped, whatever it holds.
    if (!member || findUserInfoWithUID(member->uid()))
        return;
    m_memberList.push_back(member);
    if (m_memberList.size() > 1)
        sortMembers();
}

// Falling weight; members of equal weight keep the order in which they came.
void VLLiveRoomViewController::sortMembers() {
    // Weights 5, 9, 5 become 9, 5, 5 with the two fives in their old order. The comparison has to
    // stay strict: with >= equal members would each come before the other, which the standard sort
    // does not allow.
    std::stable_sort(m_memberList.begin(), m_memberList.end(), [](const auto& first, const auto& second) {
        return first->weight() > second->weight();
    });
}

void VLLiveRoomViewController::removeMember(const std::shared_ptr<VLChatMsgInfo>& member) {
    if (member)
        removeMemberWithUID(member->uid());
}

void VLLiveRoomViewController::removeMemberWithUID(std::string_view uid) {
    // An unknown uid is ignored. The pointer found comes from this same list, so the search for
    // its position is sure to succeed and the erase gets a valid iterator.
    auto found = findUserInfoWithUID(uid);
    if (found)
        m_memberList.erase(std::find(m_memberList.begin(), m_memberList.end(), found));
}

void VLLiveRoomViewController::setPayattionState(bool on, const std::string& uid) {
    // Changes the shared record in place without reloading the table. A user outside the audience
    // is ignored.
    if (auto member = findUserInfoWithUID(uid))
        member->setHasAlreadyPayattion(on);
}

void VLLiveRoomViewController::fetchRoomUserList() {
    auto self = strongSelf();
    VLHTTPFactory::defaultLiveRoomModel().fetchRoomUserListWithID(
        m_rid,
        [self](const nlohmann::json& users) {
            // The request holds the controller strongly, so the reply can arrive after the room
            // was torn down; the flag stops it from touching the screen then.
            if (self->m_destroyed)
                return;
            VLAlertView::dismiss();
            self->m_memberList.clear();
            // The user's own role is taken from this list, and manageMicOrder goes by it when it
            // decides what the user may do to others.
            const std::string own = LoginManager::defaultManager().getUID();
            for (const auto& user : ModelReader::mapObjects(users, VLChatMsgInfo::initWithUserDict)) {
                self->m_memberList.push_back(user);
                if (user->uid() == own)
                    self->m_role = user->role();
            }
            self->reloadTableViewDataWithIndex(kAudience);
            // Asked for only after the audience is in place, because the queue entries are
            // completed from m_memberList. If the audience request fails, the queue is not fetched
            // from here and the old list stays.
            self->fetchMicOrderList();
        },
        [self](const NSErrorPtr&) {
            VLAlertView::showErrorHUD("获取房间用户列表失败");
            VLLOG("获取房间用户列表失败!!");
        });
}

void VLLiveRoomViewController::fetchMicOrderList() {
    auto self = strongSelf();
    VLHTTPFactory::defaultLiveRoomModel().fetchMicListWithRid(
        m_rid,
        [self](const std::vector<std::shared_ptr<VLMicOrderInfo>>& mics) {
            if (self->m_destroyed)
                return;
            self->m_micInfoList.clear();
            for (const auto& entry : mics) {
                // The audience record's user fields are copied into the entry. An entry whose user
                // is not in the audience keeps what the server sent.
                for (const auto& member : self->m_memberList)
                    if (member->uid() == entry->uid.value_or(""))
                        entry->copyUserInfo(member.get());
                self->m_micInfoList.push_back(entry);
            }
            if (self->m_micInfoList.empty())
                self->m_bottomBar->setFocusBtnHidden(true);
            else
                self->m_bottomBar->updateUIWithMicOrderInfo(self->m_micInfoList.front());
            self->reloadTableViewDataWithIndex(kMicQueue);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("获取麦序列表失败!"); });
}

int64_t VLLiveRoomViewController::getSelfMicOrderList() const {
    const std::string own = LoginManager::defaultManager().getUID();
    // Places count from 1, so that 0 can mean "not queued". A user with several entries gets the
    // foremost one.
    for (size_t i = 0; i < m_micInfoList.size(); ++i)
        if (m_micInfoList[i]->uid.value_or("") == own)
            return static_cast<int64_t>(i) + 1;
    return 0;
}

void VLLiveRoomViewController::updateMicList(const nlohmann::json& cdata) {
    // The announcement also becomes a line in the public chat, added before the queue is read, so
    // it appears even if the queue turns out empty.
    appendPublic(VLChatMsgInfo::initWithMicDict(cdata), kPublicChat);
    // A queue that is no JSON array leaves the queue empty.
    const nlohmann::json list =
        NSJSONSerialization::ObjectWithString(ModelReader::text(cdata, "miclist").value_or(""))
            .value.value_or(nlohmann::json());
    m_micInfoList.clear();
    for (const auto& entry : ModelReader::mapObjects(list, VLMicOrderInfo::initWithMicDict)) {
        entry->copyUserInfo(findUserInfoWithUID(entry->uid.value_or("")).get());
        m_micInfoList.push_back(entry);
    }
    showMicOrderHead();
    // One call covers both lists: the queue count is refreshed, and the table is reloaded once if
    // either tab is open.
    reloadTableViewDataWithIndex(kPublicChat | kMicQueue);
}

// The bottom bar: the singer's entry, and "放麦" while that singer is this user.
void VLLiveRoomViewController::showMicOrderHead() {
    if (m_micInfoList.empty()) {
        // The button is hidden and the bar's entry cleared, so the last singer does not remain on
        // show.
        m_bottomBar->setFocusBtnHidden(true);
        m_bottomBar->updateUIWithMicOrderInfo(nullptr);
        return;
    }
    const auto& head = m_micInfoList.front();
    // Undoes the hiding done for an empty queue; without it the button would stay away when the
    // next singer arrives.
    m_bottomBar->setFocusBtnHidden(false);
    m_bottomBar->updateUIWithMicOrderInfo(head);
    if (head->uid.value_or("") == LoginManager::defaultManager().getUID()) {
        m_bottomBar->updateFocusBtnWithState(0);
        m_bottomBar->updateFocusBtnTitle("放麦", UIControlStateNormal);
    } else {
        m_bottomBar->updateFocusBtnFocusImage();
        m_bottomBar->updateFocusBtnWithState(0);
    }
}

void VLLiveRoomViewController::downLoadSongForMicNotification(const NSNotification& note) {
    // The song lists are pushed on top of the room, so returning to this controller closes
    // whatever lies above it.
    if (auto* navigation = navigationController())
        navigation->popToViewController(std::static_pointer_cast<UIViewController>(shared_from_this()), true);
    // The song lists post the downloaded song itself as the notification's object.
    auto song = std::static_pointer_cast<MySongInfo>(note.object);
    if (!song)
        return;
    // Index 0 and false add the song; cancelQueuedSong makes the same call with the entry's index
    // and true. Success shows a message and leaves m_micInfoList as it is.
    VLHTTPFactory::defaultLiveRoomModel().fetchOpMicWithRid(
        m_rid, platform::FormatString("%ld", static_cast<long>(song->rid)), song->name.value_or(""), 0, false,
        [](const nlohmann::json&) { VLAlertView::showTextHUD("排麦成功!"); },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("排麦失败!"); });
}

void VLLiveRoomViewController::notifyUserUpMicOn() {
    auto alert = std::make_shared<VLCountDownAlertView>();
    // The alert may outlast the room, so it holds the controller weakly and an answer after the
    // room is gone does nothing.
    auto weak = weakSelf();
    alert->showWithTimeInterval(kUpMicCountDown, "亲，该轮到你上麦了，请在%d秒内去演唱，否则就要重新排麦了",
                                [weak](long index) {
                                    // Index 1 accepts the turn; any other index the alert reports
                                    // declines it.
                                    if (auto self = weak.lock())
                                        self->upMic(index == 1, nullptr);
                                });
}

// The callback may be null, as it is from the countdown alert, and is tested before each use. No
// state of the room changes here.
void VLLiveRoomViewController::upMic(bool upMic, std::function<void(bool)> finished) {
    VLHTTPFactory::defaultLiveRoomModel().fetchUpdateMicInfoWithRid(
        m_rid, upMic,
        [finished](const nlohmann::json&) {
            if (finished)
                finished(true);
        },
        [finished](const NSErrorPtr&) {
            if (finished)
                finished(false);
        });
}

void VLLiveRoomViewController::manageMicOrder(const std::shared_ptr<VLMicOrderInfo>& entry) {
    // The first entry is read next, which is undefined on an empty list.
    if (!entry || m_micInfoList.empty())
        return;
    const auto& head = m_micInfoList.front();
    // Compared by idx and not by pointer, since the queue's entries are replaced as new objects
    // with each announcement.
    const bool singing = entry->idx == head->idx;
    if (entry->uid.value_or("") == LoginManager::defaultManager().getUID()) {
        // Leaving the stage applies only while the user is publishing and the entry is the front
        // one. An own entry at the front that is not yet publishing is cancelled like a waiting
        // one.
        if (m_isInPublishState && singing)
            leaveOwnTurn();
        else
            cancelQueuedSong(entry);
        return;
    }
    // Acting on others takes an admin or owner whose role is strictly higher than the entry's, so
    // two admins cannot remove each other.
    if ((m_role != kAdmin && m_role != kOwner) || m_role <= entry->role)
        return;
    if (!singing) {
        showEntryActions(entry);
        return;
    }
    auto self = strongSelf();
    VLAlertView::shareAlertView().showChoiceAlert("确定踢下麦吗?", [self, entry](long index) {
        if (index != 1)
            return;
        // Success changes nothing here; the shown queue stays until a new one is received.
        VLHTTPFactory::defaultLiveRoomModel().fetchKickOutOfMicWithRid(
            self->m_rid, entry->uid.value_or(""), nowSeconds(), [](const nlohmann::json&) {},
            [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
    });
}

void VLLiveRoomViewController::leaveOwnTurn() {
    auto self = strongSelf();
    VLAlertView::shareAlertView().showChoiceAlert("确定下麦?", [self](long index) {
        if (index != 1)
            return;
        VLHTTPFactory::defaultLiveRoomModel().fetchUpdateMicInfoWithRid(
            self->m_rid, false,
            [self](const nlohmann::json&) {
                // Recording is torn down only after the server has accepted. On failure the user
                // keeps publishing and m_isInPublishState stays true.
                self->destoryRecordResource();
                self->m_isInPublishState = false;
                VLAlertView::showTextHUD("操作成功!");
            },
            [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
    });
}

void VLLiveRoomViewController::cancelQueuedSong(const std::shared_ptr<VLMicOrderInfo>& entry) {
    auto self = strongSelf();
    VLAlertView::shareAlertView().showChoiceAlert("是否放弃排麦?", [self, entry](long index) {
        if (index != 1)
            return;
        // The entry's idx goes along with the song, and true marks the call as a cancellation.
        VLHTTPFactory::defaultLiveRoomModel().fetchOpMicWithRid(
            self->m_rid, entry->songid.value_or(""), entry->songName.value_or(""), entry->idx, true,
            [](const nlohmann::json&) { VLAlertView::showTextHUD("取消成功!"); },
            [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
    });
}

void VLLiveRoomViewController::showEntryActions(const std::shared_ptr<VLMicOrderInfo>& entry) {
    auto sheet =
        std::make_shared<VLActionSheetEx>("", std::weak_ptr<UIActionSheetDelegate>(strongSelf()), "取消", "",
                                          std::vector<std::string>{"优先麦序", "踢出麦序"});
    // The controller is the delegate of more than one sheet, and clickedButtonAtIndex tells them
    // apart by this tag.
    sheet->setTag(kMicActionSheetTag);
    // The sheet carries the entry itself, so it survives a queue replacement while the sheet is
    // open. The key and the stored type must match what clickedButtonAtIndex reads.
    sheet->setUserInfo({{"user", entry}});
    sheet->setActionSheetStyle(UIActionSheetStyle::BlackTranslucent);
    sheet->showInView(view());
}

void VLLiveRoomViewController::clickedButtonAtIndex(UIActionSheet& actionSheet, long buttonIndex) {
    if (actionSheet.tag() == kReportSheetTag) {
        reportSheetClicked(buttonIndex);
        return;
    }
    // The two actions have indexes 0 and 1; anything higher, such as cancel, ends here.
    if (actionSheet.tag() != kMicActionSheetTag || buttonIndex > 1)
        return;
    auto* sheet = dynamic_cast<VLActionSheetEx*>(&actionSheet);
    // The default iterator merely fills the variable when the cast fails; the test below checks
    // the sheet first, so it is not compared in that case.
    auto found = sheet ? sheet->userInfo().find("user") : NSUserInfo::const_iterator();
    if (!sheet || found == sheet->userInfo().end())
        return;
    // The type must be exactly the one stored by showEntryActions, or any_cast throws.
    auto entry = std::any_cast<std::shared_ptr<VLMicOrderInfo>>(found->second);
    // Index 0 moves the entry to the front, index 1 takes it out of the queue.
    VLHTTPFactory::defaultLiveRoomModel().fetchUpdateMicWithRID(
        m_rid, entry->uid.value_or(""), entry->idx, nowSeconds(), buttonIndex == 1,
        [](const nlohmann::json&) {}, [](const NSErrorPtr&) { VLAlertView::showErrorHUD("操作失败!"); });
}
