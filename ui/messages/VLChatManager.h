#pragma once

#include "app/neighbours/IVLChatManager.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/SessionInfo.h"

#include "http/VLHTTPBaseModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MessageDBManager;
class VLSessionManager;

// Pulls the private messages that arrived for the logged-in user, stores
// them, makes sessions for new peers, counts them unread, chimes and
// announces each one ("vlNotificationRecvMessage" with the message). It also
// registers the push token and hands the chat screen's message-table
// operations to the store. There is no polling: the push notification, the
// login restore, the side menu and the session list's pull start a fetch.
class VLChatManager : public IVLChatManager, public std::enable_shared_from_this<VLChatManager> {
public:
    static constexpr const char* kArrivalSound = "share_notify.wav";
    static constexpr const char* kMessageSendFinished = "vlNotificationChatMessageSendFinished";

    static const std::shared_ptr<VLChatManager>& defaultManager();

    VLChatManager(std::shared_ptr<VLSessionManager> sessions, std::shared_ptr<MessageDBManager> store);

    void fetchRecvChatMessage() override;
    // What the fetch does with the service's reply.
    void handleRecvReply(const nlohmann::json& reply);
    // Plays the arrival chime of the app's bundle once.
    void playSound();
    int32_t getUnreadChatMessageCount() const;
    // The first session with unread messages after sorting, else the newest.
    std::shared_ptr<SessionInfo> getLastSession();
    void updateTokenToServer(const std::string& token) override;

    bool addMessage(const ChatMessageInfo& message);
    bool updateMessageStatus(const std::string& messageID, int32_t status, double date);
    // A page (from 0) of the messages with a peer, newest first.
    std::vector<std::shared_ptr<ChatMessageInfo>> getMessage(const std::string& peer, int32_t page);
    bool deleteMessage(const std::string& messageID);

    // Sends a message written on this device to its peer. While the answer
    // is awaited its id is in flight; a message that never started (no peer,
    // no login) is not. The blocks run after the id has left the flight.
    void sendChatMessage(const ChatMessageInfo& message, VLHTTPBaseModel::JsonSuccess success,
                         VLHTTPBaseModel::Failure failure);
    bool isMessageInFlight(const std::string& messageID) const { return m_inFlight.count(messageID) > 0; }
    // Tells every open chat the final state of a sent message
    // (kMessageSendFinished with the message).
    void messageSendFinished(const std::shared_ptr<ChatMessageInfo>& message);

    bool isCanNotification() override { return m_isCanNotification; }
    void setIsCanNotification(bool granted) override { m_isCanNotification = granted; }

private:
    void receive(const nlohmann::json& element);

    std::shared_ptr<VLSessionManager> m_sessions;
    std::shared_ptr<MessageDBManager> m_store;
    bool m_isCanNotification = false;
    std::set<std::string> m_inFlight;
};
