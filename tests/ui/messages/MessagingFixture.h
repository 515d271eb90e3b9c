#pragma once

#include "../../http/CommunityFixture.h"

#include "app/VLShellNotifications.h"
#include "base/db/DBManager.h"
#include "base/db/MessageDBManager.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/SystemSoundService.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "support/TempHome.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

#include <memory>
#include <string>
#include <vector>

// The messaging managers over a database of their own, against the stand-in
// in process, with a stepped virtual sound device that writes what it plays.
class MessagingFixture : public CommunityFixture {
public:
    static constexpr const char* kBo = "10002";
    static constexpr const char* kCai = "10003";

    void SetUp() override {
        CommunityFixture::SetUp();
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::SystemSoundService::shared().resetForTesting();
        // A device that plays nothing unless a test steps it.
        platform::AudioOutputEngine::shared().setDevice(std::make_shared<platform::VirtualAudioDevice>(
            platform::VirtualAudioDevice::Options{platform::VirtualAudioDevice::Mode::Step, 1024, {}, {}}));
        m_store = std::make_shared<MessageDBManager>(
            std::make_shared<DBManager>(m_home.path() + "/messages" + std::to_string(++m_databases) +
                                        ".sqlite"),
            [] { return LoginManager::defaultManager().getUID(); });
        m_sessions = std::make_shared<VLSessionManager>(m_store);
        m_chat = std::make_shared<VLChatManager>(m_sessions, m_store);
        m_notices = std::make_shared<VLOtherMessageManager>(m_chat, m_store);
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(this, VLShellNotifications::kRecvMessage,
                           [this](const NSNotification& note) { m_events.push_back(recvEvent(note)); });
        center.addObserver(this, VLShellNotifications::kMessageUnreadCountChanged,
                           [this](const NSNotification&) { m_events.push_back("count"); });
    }

    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        platform::SystemSoundService::shared().resetForTesting();
        platform::AudioOutputEngine::shared().resetForTesting();
        CommunityFixture::TearDown();
    }

    // Logs in as the app does: the store and the sessions follow the notification.
    void logInAs(const std::string& uid, const std::string& nickName) {
        logIn(uid, nickName);
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    }

    // A stepped device that keeps running between sounds and writes to out.wav.
    std::shared_ptr<platform::VirtualAudioDevice> useSpeaker() {
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = 1024;
        options.speakerWavPath = speakerPath();
        auto device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});
        return device;
    }
    std::string speakerPath() const { return m_home.path() + "/out.wav"; }

    std::shared_ptr<SessionInfo> session(const std::string& id) { return m_sessions->getSession(id); }
    std::vector<std::shared_ptr<ChatMessageInfo>> stored(const std::string& peer) {
        return m_store->getMessage(peer, 0).value_or(std::vector<std::shared_ptr<ChatMessageInfo>>{});
    }
    std::vector<std::shared_ptr<SessionInfo>> storedSessions() {
        return m_store->getChatSession().value_or(std::vector<std::shared_ptr<SessionInfo>>{});
    }
    std::vector<std::string> sessionIds() {
        std::vector<std::string> ids;
        for (const auto& s : *m_sessions->sessionArray())
            ids.push_back(s->sessionID.value_or("?"));
        return ids;
    }

    static nlohmann::json user(const std::string& uid, const std::string& nick, const std::string& pic = "") {
        return {{uid, {{"nick", nick}, {"pic", pic}}}};
    }
    static nlohmann::json message(int64_t id, int64_t uid, const std::string& content, double tm) {
        return {{"id", id}, {"uid", uid}, {"content", content}, {"tm", tm}};
    }

    testing_support::TempHome m_home;
    int m_databases = 0;
    std::shared_ptr<MessageDBManager> m_store;
    std::shared_ptr<VLSessionManager> m_sessions;
    std::shared_ptr<VLChatManager> m_chat;
    std::shared_ptr<VLOtherMessageManager> m_notices;
    // "count" for an unread-count change; "recv <id> unread <n> stored <0|1>"
    // for a received message, as its observer sees the state.
    std::vector<std::string> m_events;

public:
    std::string recvEvent(const NSNotification& note) {
        auto message = std::static_pointer_cast<ChatMessageInfo>(note.object);
        const std::string peer = message->uid.value_or("");
        auto s = session(peer);
        bool isStored = false;
        for (const auto& m : stored(peer))
            isStored = isStored || m->messageID == message->messageID;
        return "recv " + message->messageID.value_or("?") + " unread " +
               std::to_string(s ? s->unreadCount : -1) + " stored " + (isStored ? "1" : "0");
    }
};
