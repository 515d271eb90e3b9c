// The room's chat connection: the login, join and chat lines, cutting resp
// elements out of the byte stream, and what each kind of element does to the
// room; the HTTP heartbeat that keeps the room session alive.
#include "ui/live/VLLiveRoomViewController.h"

#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/ModelReader.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/VLXMLParser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/media/LiveStreamPlayer.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLRtmpRoomInfo.h"

using platform::FormatString;
using platform::Json;

namespace {

constexpr double kConnectTimeout = 10;
// The interval is in seconds, as the timer takes it. Failed beats are repeated at once and do not
// wait for the next tick.
constexpr double kHeartbeatInterval = 15;
// Repeats allowed after a failed beat. Each successful beat restores the count to this value, so
// it limits failures in a row, not failures over the whole stay.
constexpr int64_t kHeartbeatRetries = 2;

// Returns a reference into the argument, not a copy, so the caller's document must outlive it. The
// callers here pass m_enterRoomInfo, a member.
const nlohmann::json& chatroomOf(const nlohmann::json& enter) {
    return Json::getObject(enter, "chatroom");
}

const nlohmann::json& cdataOf(const nlohmann::json& all) {
    return ModelReader::dictionary(all, "CDATA");
}

// Turns an absent text into "", so the command builders and comparisons below need no check of
// their own; a reply without a status, for instance, compares unequal to "ok".
std::string textOf(const nlohmann::json& dict, const char* key) {
    return ModelReader::text(dict, key).value_or("");
}

} // namespace

// The shared_from_this base belongs to a parent class, hence the cast. The controller must already
// be owned by a shared_ptr: calling this from a constructor or destructor throws
// std::bad_weak_ptr.
std::shared_ptr<VLLiveRoomViewController> VLLiveRoomViewController::strongSelf() {
    return std::static_pointer_cast<VLLiveRoomViewController>(shared_from_this());
}

// Starts the chat session from the address in the enter reply, so m_enterRoomInfo must be filled
// first. The sequence then runs by callbacks: connected, login sent, login accepted, join sent,
// join accepted, member list fetched. An existing socket is used again; after closeChatSocket a
// new one is made. Callbacks arrive on the main queue, where the lists and views are touched.
void VLLiveRoomViewController::connectChatSocket() {
    const nlohmann::json& chatroom = chatroomOf(m_enterRoomInfo);
    const std::string host = Json::getString(chatroom, "ip");
    // The remainder keeps the number inside 16 bits before the cast: 8080 stays 8080, while 65616
    // would become 80.
    const auto port = static_cast<uint16_t>(Json::getInt64(chatroom, "port") % 65536);
    if (!m_asyncSocket)
        m_asyncSocket = platform::TcpSocket::make(std::weak_ptr<platform::TcpSocketDelegate>(strongSelf()),
                                                  DispatchQueue::main());
    // A refused or timed-out connection ends in the disconnect callback.
    m_asyncSocket->connectToHost(host, port, kConnectTimeout);
}

// Ends the connection without the quit notice that socketDidDisconnect posts. Calling it again, or
// before any connection, does nothing.
void VLLiveRoomViewController::closeChatSocket() {
    if (!m_asyncSocket)
        return;
    // Without a delegate the close of our own making reaches nobody.
    m_asyncSocket->setDelegate({});
    // Must follow the clearing of the delegate; the other way round, leaving the room could be
    // reported as a network failure.
    m_asyncSocket->disconnect();
    m_asyncSocket.reset();
    // Half an element left from this connection must not be joined to the first bytes of the next
    // one.
    m_respBuffer.clear();
}

// The timeout argument is ignored, and text written while there is no socket is dropped without a
// report to the caller.
void VLLiveRoomViewController::writeString(const std::string& text, double, long tag) {
    if (m_asyncSocket)
        m_asyncSocket->writeData(text, tag);
}

void VLLiveRoomViewController::writeString(const std::string& text, long tag) {
    writeString(text, -1, tag);
}

// Builds one line of key=value pairs ended by CR LF. With sig 7, tm 100, chatid 42 and chatname
// Ann it reads id=1&sig=7&t=100&channel=0&type=0&content=login:42:Ann. The id is what
// handleCommandReply looks for in the answer, so the 1 here and the 1 there must change together.
void VLLiveRoomViewController::doLoginCmd() {
    const nlohmann::json& chatroom = chatroomOf(m_enterRoomInfo);
    const nlohmann::json& login = Json::getObject(Json::getObject(chatroom, "channel"), "login");
    std::string line = FormatString("id=%ld", 1L);
    line += FormatString("&sig=%lld", static_cast<long long>(Json::getInt64(login, "sig")));
    line += FormatString("&t=%ld", static_cast<long>(Json::getInt64(chatroom, "tm")));
    line += FormatString("&channel=%@", std::string("0"));
    line += "&type=0";
    // The name is escaped because a raw & or line break in it would cut the line, whose fields are
    // separated by just those characters.
    line += FormatString("&content=login:%@:%@", textOf(m_enterRoomInfo, "chatid"),
                         stringEncode(textOf(login, "chatname")));
    line += "\r\n";
    VLLOG("发送登录数据:%@", line);
    writeString(line, 1);
}

// Sent once the login has been accepted. It differs from the login line in its own signature, the
// room id as channel, and id 2, by which handleCommandReply knows the answer. With chatid 42 the
// content is join:42.
void VLLiveRoomViewController::doJoinChannelCmd() {
    const nlohmann::json& chatroom = chatroomOf(m_enterRoomInfo);
    const nlohmann::json& join = Json::getObject(Json::getObject(chatroom, "channel"), "join");
    std::string line = FormatString("id=%ld", 2L);
    line += FormatString("&sig=%lld", static_cast<long long>(Json::getInt64(join, "sig")));
    line += FormatString("&t=%ld", static_cast<long>(Json::getInt64(chatroom, "tm")));
    line += FormatString("&channel=%@", m_rid);
    line += "&type=0";
    line += FormatString("&content=join:%@", textOf(m_enterRoomInfo, "chatid"));
    line += "\r\n";
    VLLOG("发送加入频道数据:%@", line);
    writeString(line, 2);
}

// The kind decides the address. A private line goes by chatId, a public line to one person by uid,
// and a public line to everybody carries 0 in that place. For uid 9 and the text hi, the content
// is 9:hi or 0:hi.
void VLLiveRoomViewController::doSendMsgCmd(const std::string& text, const std::string& chatId,
                                            const std::string& uid, int64_t msgType) {
    // The text is escaped twice: the chat server undoes one level, the room's rows the other.
    const std::string encoded = stringEncode(stringEncode(text));
    // An answer carrying this id matches neither 1 nor 2 in handleCommandReply, so a refused chat
    // line does not end the room as a refused login or join does.
    std::string line = "id=3333&sig=0";
    line += FormatString("&t=%ld", static_cast<long>(Json::getInt64(chatroomOf(m_enterRoomInfo), "tm")));
    if (msgType == VLChatMsgKindPrivate) {
        // Private lines use a fixed channel instead of the room's id.
        line += "&type=2&channel=5";
        line += FormatString("&content=%@:%@", chatId, encoded);
    } else {
        line += FormatString("&type=1&channel=%@", m_rid);
        line += msgType == VLChatMsgKindPublicToOne ? FormatString("&content=%@:%@", uid, encoded)
                                                    : FormatString("&content=0:%@", encoded);
    }
    line += "\r\n";
    VLLOG("发送消息数据:%@", line);
    writeString(line, 5);
}

// The login goes out first because the server's answer to it drives the join. The read requested
// here is the first link of a chain that socketDidReadData keeps going.
void VLLiveRoomViewController::socketDidConnectToHost(platform::TcpSocket& socket, const std::string&,
                                                      uint16_t) {
    doLoginCmd();
    socket.readDataWithTag(0);
}

void VLLiveRoomViewController::socketDidReadData(platform::TcpSocket& socket, const std::string& data,
                                                 long tag) {
    receiveBytes(data, tag);
    // One request yields one delivery, so each delivery must ask for the next; without this line
    // the room would fall silent after the first bytes.
    socket.readDataWithTag(0);
}

// Covers both a failed connect and a connection lost later. It changes no room state itself but
// leaves the reaction to whoever observes the notification.
void VLLiveRoomViewController::socketDidDisconnect(platform::TcpSocket&, const NSError& error) {
    VLLOG("socketDidDisconnect:%@ %ld", error.localizedDescription, static_cast<long>(error.code));
    NSNotificationCenter::defaultCenter().postNotificationName(kQuitLiveRoomDuetoNetwork);
}

// Hands every element the bytes complete to the dispatch, in order.
void VLLiveRoomViewController::receiveBytes(const std::string& data, long tag) {
    VLLOG("接收到消息:%@", data);
    // Bytes may stop in the middle of an element or hold several. With one and a half elements,
    // the first is returned now and the half waits in the buffer for the next delivery.
    const std::vector<std::string> elements = m_respBuffer.append(data);
    if (m_respBuffer.overflowed())
        VLLOG("接收缓冲区超过%ld字节, 已清空", static_cast<long>(VLChatRespBuffer::kLargestPendingText));
    // A message may take the room away; later elements then reach nobody.
    auto keep = strongSelf();
    for (const auto& element : elements) {
        // Tested before each element, since the one just handled may have been the user's own
        // kick, which destroys the room.
        if (m_destroyed)
            break;
        parseResponse(element, tag);
    }
}

// Elements are small: they are read here, one after the other, so none overtakes another.
void VLLiveRoomViewController::parseResponse(const std::string& element, long) {
    NSErrorPtr error;
    nlohmann::json all = VLXMLParser::totalElements(element, &error);
    // An unreadable element is logged and skipped; the elements after it are still handled.
    if (error || !all.is_object()) {
        VLLOG("无法解析的XML:%@", error ? error->localizedDescription : std::string());
        return;
    }
    // A chat list the user keeps at its newest line follows the lines this element adds.
    adjustTableviewShouldScrollToBottom();
    const nlohmann::json& resp = ModelReader::dictionary(all, "resp");
    // Tells answers to our own commands from room messages: an element with an id, or without a t,
    // is an answer. One that has a t and no id goes on to be sorted by kind.
    if (!ModelReader::find(resp, "t") || ModelReader::find(resp, "id"))
        handleCommandReply(all);
    else
        dispatchRoomMessage(all, VLChatMsgInfo::parseTypeWithDict(all), element);
    // The message may have destroyed the room, and then its chat list must be left alone.
    if (!m_destroyed)
        checkTableViewScrollToBottom();
}

// Moves the entering of the room forward: an accepted login sends the join, an accepted join
// completes the entry, and a refusal of either fails it. Answers with other ids change nothing.
void VLLiveRoomViewController::handleCommandReply(const nlohmann::json& all) {
    const bool ok = textOf(ModelReader::dictionary(all, "result"), "status") == "ok";
    const int64_t command = ModelReader::integer(ModelReader::dictionary(all, "resp"), "id");
    if (ok && command == 1) {
        doJoinChannelCmd();
    } else if (ok && command == 2) {
        VLLOG("加入频道成功了! 可以发消息了!");
        // The user's own entry line is built here from the account rather than from a server
        // message. Anonymous users get no line, as in memberEntered, but the member list is
        // fetched for them too.
        auto own = std::make_shared<VLChatMsgInfo>();
        auto& login = LoginManager::defaultManager();
        own->setUid(login.getUID());
        own->setPhoto(login.getPicUrl());
        own->setNickName(login.getNickName());
        own->setType(VLChatMsgKindEnter);
        if (!own->isAnonyUser())
            appendPublic(own, kPublicChat);
        fetchRoomUserList();
    } else if (!ok && (command == 1 || command == 2)) {
        // A room whose chat refused us is no room: the enter failed.
        VLLOG(command == 1 ? "登录失败了" : "加入频道失败了");
        enterFailed();
    }
}

// The mask is a set of bits naming the lists to reload, so a caller that has also changed the
// audience passes kPublicChat | kAudience. Such changes must come before this call, as the reload
// happens here.
void VLLiveRoomViewController::appendPublic(const std::shared_ptr<VLChatMsgInfo>& message, int mask) {
    m_publicMsgList.push_back(message);
    reloadTableViewDataWithIndex(mask);
}

// Sorts one room message by kind. Handlers for entering, leaving, chat and a singer's leaving take
// the whole document; those for other kinds take its CDATA part, or nothing. The cdata reference
// points into all and is valid during this call.
void VLLiveRoomViewController::dispatchRoomMessage(const nlohmann::json& all, int64_t kind,
                                                   const std::string& element) {
    const nlohmann::json& cdata = cdataOf(all);
    switch (kind) {
    case VLChatMsgKindEnter:
        memberEntered(all);
        break;
    case VLChatMsgKindExit:
        memberLeft(all);
        break;
    case VLChatMsgKindPublicToAll:
    case VLChatMsgKindPublicToOne:
        publicChat(all);
        break;
    case VLChatMsgKindPrivate:
        privateChat(all);
        break;
    case VLChatMsgKindKickOut:
        userKicked(cdata);
        break;
    // Both kinds share one handler, which reads from the message itself which of the two it is;
    // the same holds for the admin kinds below.
    case VLChatMsgKindMute:
    case VLChatMsgKindUnmute:
        muteChanged(cdata);
        break;
    case VLChatMsgKindAddAdmin:
    case VLChatMsgKindRemoveAdmin:
        roleChanged(cdata);
        break;
    case VLChatMsgKindMicListChanged:
        updateMicList(cdata);
        break;
    // This kind just notifies the user. Connecting the publisher and recording wait for
    // VLChatMsgKindPublishNow.
    case VLChatMsgKindUpMicOn:
        VLLOG("该你上麦了!!!");
        notifyUserUpMicOn();
        break;
    case VLChatMsgKindMicOff:
        singerLeft(all);
        break;
    case VLChatMsgKindPublishNow:
        publishNow(cdata);
        break;
    case VLChatMsgKindNewSinger:
        newSinger(cdata);
        break;
    case VLChatMsgKindRoomInfo:
        roomInfoChanged(cdata);
        break;
    case VLChatMsgKindGift:
        giftSent(cdata);
        break;
    case VLChatMsgKindTotalGift:
        giftTotal(cdata);
        break;
    case VLChatMsgKindLastMicTime:
        // The server's figure replaces the local one, and the queue is reloaded because its first
        // row shows the time left.
        m_onMicTime = ModelReader::integer(cdata, "lastmic");
        reloadTableViewDataWithIndex(kMicQueue);
        break;
    default:
        VLLOG("==================================begin begin======================================");
        VLLOG("%@", element);
        VLLOG("==================================end  endddd======================================");
    }
}

void VLLiveRoomViewController::memberEntered(const nlohmann::json& all) {
    auto member = VLChatMsgInfo::initWithDict(all);
    addMember(member);
    completeOtherParams(*member);
    // Anonymous visitors join the audience without a line in the public chat.
    if (member->isAnonyUser()) {
        reloadTableViewDataWithIndex(kAudience);
        return;
    }
    appendPublic(member, kPublicChat | kAudience);
}

void VLLiveRoomViewController::memberLeft(const nlohmann::json& all) {
    auto message = VLChatMsgInfo::initWithDict(all);
    // The name is looked up before removeMember, while the list still holds the person leaving.
    message->setNickName(findUserNameWithUID(message->uid()));
    removeMember(message);
    completeOtherParams(*message);
    appendPublic(message, kPublicChat | kAudience);
}

void VLLiveRoomViewController::publicChat(const nlohmann::json& all) {
    auto message = VLChatMsgInfo::initWithDict(all);
    // The sender's picture and uid are filled in by matching chat ids against the members. Without
    // a match the message keeps what was parsed.
    for (const auto& member : m_memberList) {
        if (member->chatid() == message->fchatid()) {
            message->setFphoto(member->photo());
            message->setFUid(member->uid());
        }
    }
    appendPublic(message, kPublicChat);
}

void VLLiveRoomViewController::privateChat(const nlohmann::json& all) {
    auto message = VLChatMsgInfo::initWithDict(all);
    completeOtherParams(*message);
    for (const auto& member : m_memberList) {
        if (member->chatid() == message->fchatid()) {
            message->setFphoto(member->photo());
            message->setFUid(member->uid());
            // The receiver of a private line is the user, so their uid is set here, once the
            // sender is found.
            message->setUid(LoginManager::defaultManager().getUID());
            break;
        }
    }
    showPrivateChatTipView();
    m_privateMsgList.push_back(message);
    reloadTableViewDataWithIndex(kPrivateChat);
}

void VLLiveRoomViewController::userKicked(const nlohmann::json& cdata) {
    auto message = VLChatMsgInfo::initWithOpDict(cdata);
    message->setType(VLChatMsgKindKickOut);
    // Everybody in the room sees the line; what follows the uid test concerns the kicked user
    // alone.
    appendPublic(message, kPublicChat | kAudience);
    if (message->uid() != LoginManager::defaultManager().getUID())
        return;
    VLAlertView::shareAlertView().showTipAlert("您已经被管理员踢出房间");
    // After this, parseResponse and receiveBytes stop at m_destroyed; receiveBytes holds a strong
    // reference, so the object survives until they return.
    destroy();
    backBtnItemClick();
}

void VLLiveRoomViewController::muteChanged(const nlohmann::json& cdata) {
    auto message = VLChatMsgInfo::initWithOpDict(cdata);
    // Any type other than mute counts as unmuted. The result goes to the member's entry and, for
    // the user's own uid, to m_isMuted as well; the chat line appears even if the uid is not in
    // the list.
    const bool muted = message->type() == VLChatMsgKindMute;
    if (auto member = findUserInfoWithUID(message->uid()))
        member->setHasMuted(muted);
    if (message->uid() == LoginManager::defaultManager().getUID())
        m_isMuted = muted;
    appendPublic(message, kPublicChat);
}

void VLLiveRoomViewController::roleChanged(const nlohmann::json& cdata) {
    auto message = VLChatMsgInfo::initWithRoleDict(cdata);
    // Pushed directly instead of through appendPublic, so that one reload at the end shows both
    // the new line and the reordered audience.
    m_publicMsgList.push_back(message);
    if (auto member = findUserInfoWithUID(message->uid())) {
        member->setRole(message->type() == VLChatMsgKindAddAdmin ? 40 : 0);
        // Out and in again, so that the member takes its new place.
        removeMember(member);
        // The local pointer keeps the member alive between removal and insertion. The role must be
        // set before this point, or the member would be placed by the old one.
        addMember(member);
    }
    reloadTableViewDataWithIndex(kPublicChat | kAudience);
}

// Clears the stage after any singer, the user included: player, time label, pictures and remaining
// time, then the recording side. When the user was not singing, that last step finds no recorder
// or publisher and passes over them.
void VLLiveRoomViewController::singerLeft(const nlohmann::json& all) {
    VLLOG("有人下麦了!");
    m_isInPublishState = false;
    auto message = VLChatMsgInfo::initWithDict(all);
    auto singer = findUserInfoWithUID(message->uid());
    // A singer who is not in the member list gets empty texts here, replacing whatever the message
    // held.
    message->setChatid(singer ? singer->chatid() : "");
    message->setPhoto(singer ? singer->photo() : "");
    message->setNickName(singer ? singer->nickName() : "");
    appendPublic(message, kPublicChat | kAudience);
    if (m_rtmpPlayer) {
        m_rtmpPlayer->shutdown();
        m_rtmpPlayer.reset();
    }
    m_timeImageLabel->setHidden(true);
    m_onMicTime = 0;
    startImageViewPlayerWithImageArray({});
    destoryRecordResource();
}

void VLLiveRoomViewController::publishNow(const nlohmann::json& cdata) {
    // Set before anything else so that a new-singer message arriving during the user's own turn is
    // ignored by newSinger and starts no playback.
    m_isInPublishState = true;
    VLLOG("notify publish:%@", std::string("YES"));
    // announceSinger must run first: it fills m_rtmpRoomInfo, from which initRecord derives the
    // publishing address.
    if (announceSinger(cdata, VLChatMsgKindPublishNow))
        initRecord();
}

// The singer's room info from the message: their pictures show and, when the
// room knows them, the public chat announces them with the given kind.
std::shared_ptr<VLChatMsgInfo> VLLiveRoomViewController::announceSinger(const nlohmann::json& cdata,
                                                                        int64_t kind) {
    if (!m_rtmpRoomInfo)
        m_rtmpRoomInfo = std::make_shared<VLRtmpRoomInfo>();
    m_rtmpRoomInfo->parseDict(cdata);
    startImageViewPlayerWithImageArray(m_rtmpRoomInfo->picList);
    auto singer = findUserInfoWithUID(m_rtmpRoomInfo->uid);
    if (!singer)
        return nullptr;
    // The line gets an object of its own; setting the kind on the singer's entry would alter the
    // member list.
    auto notice = std::make_shared<VLChatMsgInfo>();
    notice->setType(kind);
    notice->copyUserInfo(singer.get());
    appendPublic(notice, kPublicChat);
    return singer;
}

void VLLiveRoomViewController::newSinger(const nlohmann::json& cdata) {
    if (m_isInPublishState)
        return;
    auto singer = announceSinger(cdata, VLChatMsgKindNewSinger);
    if (!singer)
        return;
    // The callbacks hold the room strongly, so it stays in memory until the reply comes. It may
    // have been destroyed by then, which is why both test m_destroyed.
    auto self = strongSelf();
    VLHTTPFactory::defaultLiveRoomModel().fetchNewLiveInfoWithRid(
        m_rid, std::string(singer->uid()), static_cast<int64_t>(NSDate::date().timeIntervalSince1970()),
        [self](const nlohmann::json& reply) {
            if (self->m_destroyed || !self->m_rtmpRoomInfo)
                return;
            // The stream's signature arrives with this reply, not with the chat message, so the
            // player can start only after it is parsed.
            self->m_rtmpRoomInfo->parseLiveSigDict(Json::getObject(reply, "live"));
            self->initAudioPlayer();
        },
        [self](const NSErrorPtr&) {
            if (!self->m_destroyed)
                NSNotificationCenter::defaultCenter().postNotificationName(kQuitLiveRoomDuetoNetwork);
        });
}

void VLLiveRoomViewController::roomInfoChanged(const nlohmann::json& cdata) {
    // The notice is compared as the room shows it, so escapes of the same text add no line.
    const std::string notice = stringDecode(textOf(cdata, "msg")).value_or("");
    if (!notice.empty() && notice != m_roomBaseInfo->msg.value_or("")) {
        auto line = std::make_shared<VLChatMsgInfo>();
        line->setType(VLChatMsgKindRoomInfo);
        // The row gets the text still escaped, while the comparison above uses the decoded form.
        line->setChatContent(textOf(cdata, "msg"));
        appendPublic(line, kPublicChat);
    }
    // Must come after the comparison: it takes over the new room info, and the old notice would no
    // longer be there to compare with.
    m_roomBaseInfo->updateRoomInfoWithChangeRoomInfoDict(cdata);
    m_topBar->updateUIWithName(m_roomBaseInfo->rname.value_or(""), m_rid);
}

void VLLiveRoomViewController::giftSent(const nlohmann::json& cdata) {
    VLLOG("有人送礼!");
    auto gift = VLChatMsgInfo::initWithGiftDict(cdata);
    // The f fields describe the sender and the plain ones the receiver. Each is looked up
    // separately, so one missing person does not keep the other from being filled in.
    if (auto sender = findUserInfoWithUID(gift->fUid())) {
        gift->setFchatid(sender->chatid());
        gift->setFnickName(sender->nickName());
        gift->setFphoto(sender->photo());
    }
    if (auto receiver = findUserInfoWithUID(gift->uid())) {
        gift->setChatid(receiver->chatid());
        gift->setPhoto(receiver->photo());
        gift->setNickName(receiver->nickName());
    }
    appendPublic(gift, kPublicChat);
}

void VLLiveRoomViewController::giftTotal(const nlohmann::json& cdata) {
    auto total = VLChatMsgInfo::initWithTotalGiftDict(cdata);
    total->setType(VLChatMsgKindTotalGift);
    if (auto singer = findUserInfoWithUID(total->uid())) {
        total->setPhoto(singer->photo());
        total->setFnickName(singer->nickName());
    }
    appendPublic(total, kPublicChat);
}

void VLLiveRoomViewController::restartHeartbeatTimer() {
    // Stops the previous timer first, so repeated calls never leave two of them beating.
    destoryHeartbeatTimer();
    // The repeating timer holds the room weakly; a strong hold would keep the room alive for as
    // long as the timer runs.
    auto weak = weakSelf();
    m_heartBeatTimer = NSTimer::scheduledTimerWithTimeInterval(kHeartbeatInterval, true, [weak](NSTimer&) {
        if (auto self = weak.lock())
            self->heartBeatFunc();
    });
}

void VLLiveRoomViewController::destoryHeartbeatTimer() {
    if (m_heartBeatTimer)
        m_heartBeatTimer->invalidate();
    m_heartBeatTimer.reset();
}

void VLLiveRoomViewController::heartBeatFunc() {
    auto weak = weakSelf();
    VLHTTPFactory::defaultLiveRoomModel().fetchHeartbeatWithRID(
        m_rid, textOf(m_enterRoomInfo, "chatid"),
        [weak](const nlohmann::json&) {
            if (auto self = weak.lock()) {
                VLLOG("发送心跳包成功!");
                // Success refills the allowance, so scattered failures do not add up to a
                // disconnect.
                self->m_heartbeatRetries = kHeartbeatRetries;
            }
        },
        [weak](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->heartbeatFailed();
        });
}

// Repeats a failed beat immediately, or gives the room up. Starting from 2, the first failure
// reads 2 and repeats, the second reads 1 and repeats, and the third reads 0 and posts the quit
// notification.
void VLLiveRoomViewController::heartbeatFailed() {
    if (m_destroyed)
        return;
    // The old value is tested while the member already holds the lowered one. Timer beats and
    // repeats share this counter.
    const int64_t left = m_heartbeatRetries--;
    if (left >= 1) {
        heartBeatFunc();
        return;
    }
    NSNotificationCenter::defaultCenter().postNotificationName(kQuitLiveRoomDuetoNetwork);
}
