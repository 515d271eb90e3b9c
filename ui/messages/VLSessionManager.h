#pragma once

#include "base/model/SessionInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MessageDBManager;

// The conversations of the logged-in user, one per peer, with each one's
// unread count and last message, mirrored whole into the user's session
// table. The list is one shared object: the session list screen holds it
// and sees every change at its next reload. It is rebuilt from the tables at
// creation and at every login change, and written when the app goes to the
// background.
class VLSessionManager {
public:
    using SessionList = std::vector<std::shared_ptr<SessionInfo>>;

    static const std::shared_ptr<VLSessionManager>& defaultManager();

    // The store follows the login itself; the manager reads the user through it.
    explicit VLSessionManager(std::shared_ptr<MessageDBManager> store);
    ~VLSessionManager();
    VLSessionManager(const VLSessionManager&) = delete;
    VLSessionManager& operator=(const VLSessionManager&) = delete;

    const std::shared_ptr<SessionList>& sessionArray() const { return m_sessionArray; }
    void setSessionArray(std::shared_ptr<SessionList> sessions);

    // Reloads the list from the tables: a session whose peer has no stored
    // message left is dropped, the others take their newest message.
    void initSessionArray();
    // Newest lastDate first.
    void updateSessionArray();
    // Appends unless a session with that id exists; no sort.
    void addSession(const std::shared_ptr<SessionInfo>& session);
    std::shared_ptr<SessionInfo> getSession(const std::string& sessionID) const;
    bool isExistSession(const std::string& sessionID) const;
    void deleteSession(const std::string& sessionID);
    // Empties the list and deletes every stored message; the session table
    // follows at the next save.
    void deleteAllSession();
    // 0 resets the count and stores the list at once; n > 0 adds n, stored at
    // the next save. Posts "vlNotificationMessageUnreadCountChanged" either way.
    void setUnreadCount(const std::string& sessionID, int64_t count);
    void updateLastMessage(const std::string& sessionID, const std::optional<std::string>& content,
                           std::optional<double> date);
    // Writes the whole list to the session table.
    void saveMysongToDB();
    void loginStateChanged();

private:
    std::shared_ptr<MessageDBManager> m_store;
    std::shared_ptr<SessionList> m_sessionArray = std::make_shared<SessionList>();
};
