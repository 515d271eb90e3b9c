#include "ui/messages/VLChatManager.h"

#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "platform/audio/SystemSoundService.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "ui/messages/VLSessionManager.h"

#include <algorithm>
#include <filesystem>

namespace {

bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A session is made only for a peer named by decimal digits: the store binds
// no other id, so any other key would make a session that can never hold a
// message.
std::shared_ptr<SessionInfo> sessionOf(const nlohmann::json& element) {
    auto session = SessionInfo::initWithDictionary(element);
    return session && isDecimal(session->sessionID.value_or("")) ? session : nullptr;
}

} // namespace

const std::shared_ptr<VLChatManager>& VLChatManager::defaultManager() {
    static const auto manager = std::make_shared<VLChatManager>(VLSessionManager::defaultManager(),
                                                                DBManagerFactory::getMessageDBManager());
    return manager;
}

VLChatManager::VLChatManager(std::shared_ptr<VLSessionManager> sessions,
                             std::shared_ptr<MessageDBManager> store)
    : m_sessions(std::move(sessions)), m_store(std::move(store)) {}

void VLChatManager::fetchRecvChatMessage() {
    std::weak_ptr<VLChatManager> weak = weak_from_this();
    VLHTTPFactory::defaultChatModel().recvMessage(
        [weak](const std::optional<nlohmann::json>& reply) {
            if (auto self = weak.lock())
                self->handleRecvReply(reply.value_or(nlohmann::json()));
        },
        // A failed fetch changes nothing; the next trigger fetches again.
        [](const NSErrorPtr&) {});
}

void VLChatManager::handleRecvReply(const nlohmann::json& reply) {
    const nlohmann::json& messages = ModelReader::list(reply, "msglist");
    const nlohmann::json& users = ModelReader::list(reply, "userlist");
    // Elements that are no dictionaries carry no message, so they neither
    // chime nor count.
    if (std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.is_object(); }))
        playSound();
    for (const nlohmann::json& user : users)
        if (auto session = sessionOf(user))
            m_sessions->addSession(session);
    // The service lists the newest first; handled from the last element on,
    // the newest is handled last and stays the session's last message.
    for (auto element = messages.rbegin(); element != messages.rend(); ++element)
        if (element->is_object())
            receive(*element);
    m_sessions->saveMysongToDB();
}

void VLChatManager::receive(const nlohmann::json& element) {
    auto message = ChatMessageInfo::initWithDictionary(element);
    // A text whose escapes do not decode is kept as it came rather than lost.
    if (!message->content)
        message->content = ModelReader::text(element, "content").value_or("");
    const std::string peer = message->uid.value_or("");
    m_sessions->setUnreadCount(peer, 1);
    m_store->addMessage(*message);
    // The session takes the message as its last one before the arrival is
    // announced: the session list redraws its rows at the announcement, and
    // would otherwise show the message before this one until its next reload.
    m_sessions->updateLastMessage(peer, message->content, message->dateTime);
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kRecvMessage, message);
}

void VLChatManager::playSound() {
    static platform::SystemSoundService::SoundID sound = 0;
    auto path = std::filesystem::path(platform::Sandbox::bundleResources()) / kArrivalSound;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    auto& service = platform::SystemSoundService::shared();
    // Each call makes the sound anew; the one it replaces is freed.
    service.dispose(sound);
    sound = service.createSound(path.string());
    service.play(sound);
}

int32_t VLChatManager::getUnreadChatMessageCount() const {
    int64_t total = 0;
    for (const auto& session : *m_sessions->sessionArray())
        total += session->unreadCount;
    return static_cast<int32_t>(total);
}

std::shared_ptr<SessionInfo> VLChatManager::getLastSession() {
    m_sessions->updateSessionArray();
    const auto& sessions = *m_sessions->sessionArray();
    for (const auto& session : sessions)
        if (session->unreadCount > 0)
            return session;
    return sessions.empty() ? nullptr : sessions.front();
}

void VLChatManager::updateTokenToServer(const std::string& token) {
    VLHTTPFactory::defaultChatModel().uploadTokenToServer(token);
}

bool VLChatManager::addMessage(const ChatMessageInfo& message) {
    return m_store->addMessage(message);
}

bool VLChatManager::updateMessageStatus(const std::string& messageID, int32_t status, double date) {
    return m_store->updateMessageStatus(messageID, status, date);
}

std::vector<std::shared_ptr<ChatMessageInfo>> VLChatManager::getMessage(const std::string& peer,
                                                                        int32_t page) {
    return m_store->getMessage(peer, page).value_or(std::vector<std::shared_ptr<ChatMessageInfo>>{});
}

bool VLChatManager::deleteMessage(const std::string& messageID) {
    return m_store->deleteMessage(messageID);
}

void VLChatManager::sendChatMessage(const ChatMessageInfo& message, VLHTTPBaseModel::JsonSuccess success,
                                    VLHTTPBaseModel::Failure failure) {
    const std::string peer = message.uid.value_or("");
    const std::string id = message.messageID.value_or("");
    auto& login = LoginManager::defaultManager();
    // The request model starts nothing without these; the id stays out of flight then.
    if (peer.empty() || login.getUID().empty() || login.getSID().empty())
        return;
    m_inFlight.insert(id);
    std::weak_ptr<VLChatManager> weak = weak_from_this();
    auto land = [weak, id] {
        if (auto self = weak.lock())
            self->m_inFlight.erase(id);
    };
    VLHTTPFactory::defaultChatModel().sendMessageToUser(
        peer, message.content.value_or(""),
        [land, success](const std::optional<nlohmann::json>& reply) {
            land();
            if (success)
                success(reply);
        },
        [land, failure](const NSErrorPtr& error) {
            land();
            if (failure)
                failure(error);
        });
}

void VLChatManager::messageSendFinished(const std::shared_ptr<ChatMessageInfo>& message) {
    NSNotificationCenter::defaultCenter().postNotificationName(kMessageSendFinished, message);
}
