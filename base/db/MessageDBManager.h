#pragma once

#include "base/db/DBManager.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/MessageInfo.h"
#include "base/model/SessionInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The private messages, conversations and notices of the logged-in user:
// three tables per user ("ChatSession_", "ChatMessage_" and "OtherMessage_"
// followed by the user id) and a schema version per user. The manager
// follows the login: on every "vlNotificationLoginStateChanged" it binds to
// the current user's tables, creating or upgrading them first. Table names
// are made only from a user id of decimal digits; with any other id, or
// nobody logged in, it is idle and every operation answers NO or nothing.
class MessageDBManager {
public:
    using UserSource = std::function<std::string()>;

    static constexpr int64_t kVersion = 5;
    static constexpr int32_t kPageSize = 20;
    static constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";

    // The manager of the app's database, bound to LoginManager's user.
    static const std::shared_ptr<MessageDBManager>& sharedManager();

    // currentUser gives the logged-in user's id at the moment it is asked.
    MessageDBManager(std::shared_ptr<DBManager> db, UserSource currentUser);
    ~MessageDBManager();
    MessageDBManager(const MessageDBManager&) = delete;
    MessageDBManager& operator=(const MessageDBManager&) = delete;

    // Binds to the current user: version check, then the three tables.
    void createTables();
    // The user whose tables are in use; empty while idle.
    const std::string& boundUser() const { return m_uid; }

    void clearChatSessionTable();
    void clearChatMessageTable();
    // Replaces the conversations, in order, stopping at the first row that
    // cannot be written; YES when every row was written.
    bool setChatSession(const std::vector<std::shared_ptr<SessionInfo>>& sessions);
    std::optional<std::vector<std::shared_ptr<SessionInfo>>> getChatSession();

    bool addMessage(const ChatMessageInfo& message);
    bool updateMessageStatus(std::string_view messageID, int32_t status, double date);
    bool deleteMessage(std::string_view messageID);
    // Page (from 0) of the messages exchanged with peer, newest first.
    std::optional<std::vector<std::shared_ptr<ChatMessageInfo>>> getMessage(std::string_view peer,
                                                                            int32_t page);
    // The newest message with peer; an empty record when there is none.
    std::shared_ptr<ChatMessageInfo> getLastMessage(std::string_view peer);

    // A family notice of applicants (ftype 1) for a known family is not kept.
    bool addOtherMessage(const MessageInfo& notice);
    // The notices of one kind, newest first, every one marked read.
    std::optional<std::vector<std::shared_ptr<MessageInfo>>> getOtherMMessageWithType(int32_t kind);
    bool clearOtherMessageWithType(int32_t kind);

    // The version check and its steps, as createTables runs them.
    void updateVersion();
    void upgrade();
    void upgrade(int64_t fromVersion);

private:
    struct Tables {
        std::string session;
        std::string message;
        std::string notice;
    };

    // The current user's id when it is made of decimal digits, else empty.
    std::string readUser() const;
    std::optional<Tables> tables();
    void runUpgradeStep(int64_t step);
    static std::shared_ptr<ChatMessageInfo> readMessage(const DBResultSet& rows);
    static std::shared_ptr<MessageInfo> readNotice(const DBResultSet& rows);

    std::shared_ptr<DBManager> m_dbMgr;
    UserSource m_currentUser;
    std::string m_uid;
};
