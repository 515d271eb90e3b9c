/*
 * Stores conversations, chat messages and notices in three SQLite tables per user, with the user's
 * id in the table names. m_uid holds the user the manager is bound to. Public reads and writes
 * first ask tables() for the names, which binds again when the logged-in user has changed and
 * answers nothing when there is none. Binding upgrades the user's notice table by its stored
 * version and then creates the tables that do not exist. The login notification triggers the same
 * binding.
 */
#include "base/db/MessageDBManager.h"

#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

constexpr const char* kSessionPrefix = "ChatSession_";
constexpr const char* kMessagePrefix = "ChatMessage_";
constexpr const char* kNoticePrefix = "OtherMessage_";

// The notice columns each upgrade step adds, keyed by the version it starts at.
const std::map<int64_t, std::vector<const char*>>& upgradeSteps() {
    // Each text is what follows ADD in an ALTER TABLE. The same columns stand in
    // createNoticeTable(), because a new table is created complete; a new column belongs in both
    // places, with kVersion raised.
    static const std::map<int64_t, std::vector<const char*>> steps = {
        {1,
         {"ftype INTEGER", "fnum INTEGER", "fid INTEGER", "tm INTEGER", "fname VARCHAR(32)",
          "reason VARCHAR(32)"}},
        {2, {"fqc INTEGER", "fbk INTEGER"}},
        {3, {"ftranstype INTEGER"}},
        {4, {"mtype INTEGER", "url VARCHAR(32)"}},
    };
    return steps;
}

// Signs, blanks and the empty text are refused; leading zeros pass.
bool isDecimal(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A peer id stands in the queries as the number its digits spell, compared
// with the text column. Anything that is not a decimal number binds NULL,
// which matches no row.
DBValue peerValue(std::string_view peer) {
    int64_t number = 0;
    if (!isDecimal(peer))
        return nullptr;
    // isDecimal() lets a number of any length through, so overflow is caught here:
    // 9223372036854775808 is one too large for int64_t and binds NULL. "00123" becomes 123, and
    // SQLite turns that into the text '123' for the comparison, so it finds rows stored as "123",
    // not as "00123".
    auto [end, error] = std::from_chars(peer.data(), peer.data() + peer.size(), number);
    if (error != std::errc() || end != peer.data() + peer.size())
        return nullptr;
    return number;
}

std::optional<double> dateColumn(const DBResultSet& rows, std::string_view column) {
    // real() would read NULL as 0, which could not be told from a stored date of 0.
    if (rows.isNull(column))
        return std::nullopt;
    return rows.real(column);
}

// A table name cannot be bound to a "?", so it is joined into the text. The default of lastDate
// applies only to an INSERT that leaves the column out; setChatSession() names it, so a missing
// date is stored as NULL.
std::string createSessionTable(const std::string& table) {
    return "CREATE TABLE IF NOT EXISTS " + table +
           " (sessionID VARCHAR(32) PRIMARY KEY NOT NULL, senderNickname VARCHAR(32), senderAvatarUrl "
           "VARCHAR(32), unreadCount INTEGER, lastMessage VARCHAR(32), lastDate TIMESTAMP default "
           "(datetime('now', 'localtime')))";
}

// With messageID as the primary key, adding a message whose id is already stored fails and leaves
// the first one as it is.
std::string createMessageTable(const std::string& table) {
    return "CREATE TABLE IF NOT EXISTS " + table +
           " (messageID VARCHAR(32) PRIMARY KEY NOT NULL, uid VARCHAR(32), content VARCHAR(32), isOutgoing "
           "INTEGER, msgStatus INTEGER, msgType INTEGER, dateTime TIMESTAMP default (datetime('now', "
           "'localtime')))";
}

// There is no key here, so equal notices can be stored more than once. The columns from ftype on
// are those the upgrade steps add to older tables.
std::string createNoticeTable(const std::string& table) {
    return "CREATE TABLE IF NOT EXISTS " + table +
           " (messageType INTEGER, uid VARCHAR(32), avatarUrl VARCHAR(32), nickname VARCHAR(32), commentType "
           "INTEGER, content VARCHAR(32), sourceID INTEGER, wname VARCHAR(32), wid VARCHAR(32), gname "
           "VARCHAR(32), gnum INTEGER, gradeType INTEGER, level INTEGER, date TIMESTAMP default "
           "(datetime('now', "
           "'localtime')), ftype INTEGER, fnum INTEGER, fid INTEGER, tm INTEGER, fname VARCHAR(32), reason "
           "VARCHAR(32), fqc INTEGER, fbk INTEGER, ftranstype INTEGER, mtype INTEGER, url VARCHAR(32))";
}

} // namespace

const std::shared_ptr<MessageDBManager>& MessageDBManager::sharedManager() {
    // The live-room guest binds its own tables too: getUID answers with it.
    static const auto manager = std::make_shared<MessageDBManager>(
        DBManager::defaultMgr(), [] { return LoginManager::defaultManager().getUID(); });
    return manager;
}

// The user comes from a callback that is asked again on every use, so one manager can serve
// several logins in turn. If nobody is logged in yet, createTables() does nothing and a later call
// binds.
MessageDBManager::MessageDBManager(std::shared_ptr<DBManager> db, UserSource currentUser)
    : m_dbMgr(std::move(db)), m_currentUser(std::move(currentUser)) {
    createTables();
    NSNotificationCenter::defaultCenter().addObserver(this, kLoginStateChanged,
                                                      [this](const NSNotification&) { createTables(); });
}

MessageDBManager::~MessageDBManager() {
    // The observer's callback holds a plain this, so it must be gone before the object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::string MessageDBManager::readUser() const {
    std::string user = m_currentUser ? m_currentUser() : std::string();
    // An id that is not all digits counts as no user, so only digits reach the table names.
    return isDecimal(user) ? user : std::string();
}

// Bound again whenever the user logged in now is another than the bound one:
// a manager made before the stored login was read at the app's start would
// otherwise stay idle, and every message and conversation of the run be lost.
std::optional<MessageDBManager::Tables> MessageDBManager::tables() {
    // After a logout readUser() is empty while m_uid still holds the old id; createTables() then
    // clears m_uid and the caller gets nothing.
    if (readUser() != m_uid)
        createTables();
    if (m_uid.empty())
        return std::nullopt;
    auto session = DBConnection::userTableName(kSessionPrefix, m_uid);
    auto message = DBConnection::userTableName(kMessagePrefix, m_uid);
    auto notice = DBConnection::userTableName(kNoticePrefix, m_uid);
    // One name that cannot be formed gives up all three, so callers need not check them singly.
    if (!session || !message || !notice)
        return std::nullopt;
    return Tables{*session, *message, *notice};
}

void MessageDBManager::createTables() {
    // Must come before tables() is called below: tables() compares m_uid with the same source and
    // would otherwise call back into createTables().
    m_uid = readUser();
    if (m_uid.empty())
        return;
    // The upgrade is needed besides the CREATE statements, since IF NOT EXISTS adds no columns to
    // a table that is already there.
    updateVersion();
    auto names = tables();
    if (!names)
        return;
    m_dbMgr->inDatabase([&](DBConnection& db) {
        db.update(createSessionTable(names->session));
        db.update(createMessageTable(names->message));
        db.update(createNoticeTable(names->notice));
    });
}

void MessageDBManager::updateVersion() {
    if (m_uid.empty())
        return;
    auto settings = ConfigDBManager::managerFor(m_dbMgr);
    // The version is kept per user, as each user's tables may be of a different age. A negative
    // one is replaced by kVersion without running a step; one at or above kVersion changes
    // nothing.
    int64_t stored = settings->messageDBManagerVersion(m_uid);
    if (stored < 0)
        settings->setMessageDBManagerVersion(kVersion, m_uid);
    else if (stored < kVersion)
        upgrade(stored);
}

// Starts from the stored version even if it is already current; the loop then has no step to run.
void MessageDBManager::upgrade() {
    if (m_uid.empty())
        return;
    upgrade(ConfigDBManager::managerFor(m_dbMgr)->messageDBManagerVersion(m_uid));
}

// From version 3 the loop starts at step 3, so the columns of steps 1 and 2 are not added again.
void MessageDBManager::upgrade(int64_t fromVersion) {
    // Versions 0 and 1 both start at the first step. A user seen for the
    // first time has no tables yet: the steps fail harmlessly, and the
    // tables are then created with every column.
    for (int64_t step = std::max<int64_t>(fromVersion, 1); step < kVersion; ++step)
        runUpgradeStep(step);
    // Stored whatever the single steps gave, so they are not tried again at the next binding.
    if (!m_uid.empty())
        ConfigDBManager::managerFor(m_dbMgr)->setMessageDBManagerVersion(kVersion, m_uid);
}

void MessageDBManager::runUpgradeStep(int64_t step) {
    // Sets m_uid from the source tables() compares it with, so that tables() does not go back to
    // createTables() and start the upgrade anew.
    m_uid = readUser();
    auto names = tables();
    auto found = upgradeSteps().find(step);
    if (!names || found == upgradeSteps().end())
        return;
    m_dbMgr->inDatabase([&](DBConnection& db) {
        // One statement per column, with the results ignored: a column that already exists fails
        // alone and the rest are still added.
        for (const char* column : found->second)
            db.update("ALTER TABLE " + names->notice + " ADD " + column);
    });
}

void MessageDBManager::clearChatSessionTable() {
    // With no user bound there is no table to clear, and the call does nothing.
    if (auto names = tables())
        m_dbMgr->inDatabase([&](DBConnection& db) { db.update("DELETE FROM " + names->session); });
}

void MessageDBManager::clearChatMessageTable() {
    if (auto names = tables())
        m_dbMgr->inDatabase([&](DBConnection& db) { db.update("DELETE FROM " + names->message); });
}

// Replaces the stored conversations by the given ones. The first failed insert stops the loop:
// with the session ids A, B, A the third breaks the primary key, so A and B stay and the answer is
// false.
bool MessageDBManager::setChatSession(const std::vector<std::shared_ptr<SessionInfo>>& sessions) {
    auto names = tables();
    if (!names)
        return false;
    const std::string insert = "INSERT INTO " + names->session +
                               " (sessionID, senderNickname, senderAvatarUrl, unreadCount, lastMessage, "
                               "lastDate) VALUES(?, ?, ?, ?, ?, ?)";
    // Starts as true, so an empty list, which only clears the table, counts as written.
    bool written = true;
    m_dbMgr->inTransaction([&](DBConnection& db) {
        db.update("DELETE FROM " + names->session);
        for (const auto& session : sessions) {
            if (!session)
                continue;
            const SessionInfo& s = *session;
            written = db.update(insert, {s.sessionID, s.senderNickname, s.senderAvatarUrl, s.unreadCount,
                                         s.lastMessage, s.lastDate});
            if (!written)
                break;
        }
        // True even after a failed insert: the failure is reported through written, not through
        // the transaction.
        return true;
    });
    // If the block could not run on a closed database, written would still be true; isOpen() turns
    // that into a failure.
    return written && m_dbMgr->isOpen();
}

// No value means no user is bound; an empty list means the user has no stored conversations.
std::optional<std::vector<std::shared_ptr<SessionInfo>>> MessageDBManager::getChatSession() {
    auto names = tables();
    if (!names)
        return std::nullopt;
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<SessionInfo>> sessions;
        auto rows = db.query("SELECT *  FROM " + names->session);
        while (rows.next()) {
            auto session = std::make_shared<SessionInfo>();
            session->sessionID = rows.text("sessionID");
            session->senderNickname = rows.text("senderNickname");
            session->senderAvatarUrl = rows.text("senderAvatarUrl");
            session->unreadCount = rows.int64("unreadCount");
            session->lastMessage = rows.text("lastMessage");
            session->lastDate = dateColumn(rows, "lastDate");
            sessions.push_back(std::move(session));
        }
        return sessions;
    });
}

bool MessageDBManager::addMessage(const ChatMessageInfo& message) {
    auto names = tables();
    if (!names)
        return false;
    const std::string insert = "INSERT INTO " + names->message +
                               " (messageID, uid, content, isOutgoing, msgStatus, msgType, dateTime) "
                               "VALUES(?, ?, ?, ?, ?, ?, ?)";
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        // The values follow the column list above; an empty dateTime binds NULL instead of taking
        // the column's default.
        return db.update(insert, {message.messageID, message.uid, message.content, message.isOutgoing ? 1 : 0,
                                  message.msgStatus, message.msgType, message.dateTime});
    });
}

// Replaces the date together with the status, which can move the message to another place in
// getMessage(). SQLite does not count an UPDATE that matches no row as an error, so success does
// not prove the message exists.
bool MessageDBManager::updateMessageStatus(std::string_view messageID, int32_t status, double date) {
    auto names = tables();
    if (!names)
        return false;
    const std::string update = "UPDATE " + names->message + "  SET msgStatus=?, dateTime=? WHERE messageID=?";
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        return db.update(update, {status, date, messageID});
    });
}

bool MessageDBManager::deleteMessage(std::string_view messageID) {
    auto names = tables();
    if (!names)
        return false;
    const std::string remove = "DELETE FROM " + names->message + "  WHERE messageID=?";
    // As with the update, an id that is not stored is no error to SQLite.
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(remove, {messageID}); });
}

std::optional<std::vector<std::shared_ptr<ChatMessageInfo>>>
MessageDBManager::getMessage(std::string_view peer, int32_t page) {
    auto names = tables();
    if (!names)
        return std::nullopt;
    // The service dates messages to the second: of messages of the same
    // second, the one stored last is the newest.
    const std::string query = "SELECT *  FROM " + names->message +
                              " WHERE uid=? ORDER BY dateTime DESC, rowid DESC LIMIT ? OFFSET ?";
    // Pages count from 0, and a negative page reads as the first; page 2 skips 2 * kPageSize rows.
    // The cast comes before the multiplication, so a large page cannot overflow 32 bits.
    const int64_t skip = static_cast<int64_t>(std::max(page, 0)) * kPageSize;
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<ChatMessageInfo>> messages;
        // A peer that is not a decimal number binds NULL, so the list comes back empty, not
        // missing.
        auto rows = db.query(query, {peerValue(peer), kPageSize, skip});
        while (rows.next())
            messages.push_back(readMessage(rows));
        return messages;
    });
}

std::shared_ptr<ChatMessageInfo> MessageDBManager::getLastMessage(std::string_view peer) {
    auto names = tables();
    if (!names)
        return nullptr;
    const std::string query =
        "SELECT *  FROM " + names->message + " WHERE uid=? ORDER BY dateTime DESC, rowid DESC limit 1";
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        auto rows = db.query(query, {peerValue(peer)});
        // Null is kept for the case without a user; a peer with no messages gives a default-made
        // object, so callers must look at its fields. next() has to run before readMessage(),
        // which reads the current row.
        return rows.next() ? readMessage(rows) : std::make_shared<ChatMessageInfo>();
    });
}

bool MessageDBManager::addOtherMessage(const MessageInfo& n) {
    auto names = tables();
    // A notice with ftype 1 and a positive fid is not stored here: ftype 1 with fid 12 is refused,
    // while ftype 1 with fid 0, or ftype 2 with fid 12, is written. The false is the same as for a
    // failed insert.
    if (!names || (n.ftype == 1 && n.fid > 0))
        return false;
    const std::string insert =
        "INSERT INTO " + names->notice +
        " (messageType, uid, content, avatarUrl, nickname, commentType, date, sourceID, wname, wid, gname, "
        "gnum, gradeType, level, ftype, fnum, fid, tm, fname, reason, fqc, fbk, ftranstype, mtype, url) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        // The 25 values are bound by position and follow the INSERT's column list, which is not
        // the order of the CREATE statement (content comes before avatarUrl here).
        return db.update(insert, {n.messageType, n.uid,  n.content,    n.avatarUrl, n.nickname,
                                  n.commentType, n.date, n.sourceID,   n.wname,     n.wid,
                                  n.gname,       n.gnum, n.gradeType,  n.level,     n.ftype,
                                  n.fnum,        n.fid,  n.tm,         n.fname,     n.reason,
                                  n.fqc,         n.fbk,  n.ftranstype, n.mtype,     n.url});
    });
}

std::optional<std::vector<std::shared_ptr<MessageInfo>>>
MessageDBManager::getOtherMMessageWithType(int32_t kind) {
    auto names = tables();
    if (!names)
        return std::nullopt;
    // Newest first; SQLite sorts NULL below every value, so notices without a date come last.
    const std::string query = "SELECT *  FROM " + names->notice + " WHERE messageType=? ORDER BY date DESC";
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<MessageInfo>> notices;
        auto rows = db.query(query, {kind});
        while (rows.next())
            notices.push_back(readNotice(rows));
        return notices;
    });
}

bool MessageDBManager::clearOtherMessageWithType(int32_t kind) {
    auto names = tables();
    if (!names)
        return false;
    // Removes one kind only; notices of other kinds share the table and stay.
    const std::string remove = "DELETE FROM " + names->notice + " WHERE messageType=?";
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(remove, {kind}); });
}

// Copies the row the set stands on and does not advance it; the caller must have had true from
// next().
std::shared_ptr<ChatMessageInfo> MessageDBManager::readMessage(const DBResultSet& rows) {
    auto message = std::make_shared<ChatMessageInfo>();
    message->messageID = rows.text("messageID");
    message->uid = rows.text("uid");
    message->content = rows.text("content");
    message->isOutgoing = rows.boolean("isOutgoing");
    message->msgStatus = rows.int32("msgStatus");
    message->msgType = rows.int32("msgType");
    // Stays empty for a stored NULL, so a message without a date keeps that state when read back.
    message->dateTime = dateColumn(rows, "dateTime");
    return message;
}

std::shared_ptr<MessageInfo> MessageDBManager::readNotice(const DBResultSet& rows) {
    auto n = std::make_shared<MessageInfo>();
    n->messageType = rows.int32("messageType");
    n->uid = rows.text("uid");
    n->avatarUrl = rows.text("avatarUrl");
    n->nickname = rows.text("nickname");
    n->commentType = rows.int64("commentType");
    n->content = rows.text("content");
    n->sourceID = rows.int64("sourceID");
    n->wname = rows.text("wname");
    n->wid = rows.text("wid");
    n->gname = rows.text("gname");
    n->gnum = rows.int64("gnum");
    n->gradeType = rows.int64("gradeType");
    n->level = rows.int64("level");
    n->date = dateColumn(rows, "date");
    n->ftype = rows.int64("ftype");
    n->fnum = rows.int64("fnum");
    n->fid = rows.int64("fid");
    n->tm = rows.int64("tm");
    n->fname = rows.text("fname");
    n->reason = rows.text("reason");
    n->fqc = rows.int64("fqc");
    n->fbk = rows.int64("fbk");
    n->ftranstype = rows.int64("ftranstype");
    n->mtype = rows.int64("mtype");
    n->url = rows.text("url");
    // Not a column: the INSERT does not store it, and every notice read from the table is marked
    // as read.
    n->isRead = true;
    return n;
}
