/*
 * Tests the per-user message tables: conversations, chat messages and notices, each named with the
 * user's id as suffix. The fixture hands the manager a function that returns the current user id,
 * and login() changes that id and then posts the notification that makes the manager rebind. Tests
 * act through the manager and check the results through it or through a separate read-only
 * connection to the same file. The last two tests use the shared managers and the default database
 * instead of the fixture.
 */
#include "base/db/MessageDBManager.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/GiftDBManager.h"
#include "base/db/VLErrorLogDBManager.h"
#include "base/db/VLFamilyDBManager.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

// Written as tableInfo() prints a column, name then type, so the default of date does not appear.
// The last three entries are the ones an upgrade from version 3 must append, in this order.
const std::vector<std::string> kNoticeColumns = {
    "messageType INTEGER", "uid VARCHAR(32)",     "avatarUrl VARCHAR(32)", "nickname VARCHAR(32)",
    "commentType INTEGER", "content VARCHAR(32)", "sourceID INTEGER",      "wname VARCHAR(32)",
    "wid VARCHAR(32)",     "gname VARCHAR(32)",   "gnum INTEGER",          "gradeType INTEGER",
    "level INTEGER",       "date TIMESTAMP",      "ftype INTEGER",         "fnum INTEGER",
    "fid INTEGER",         "tm INTEGER",          "fname VARCHAR(32)",     "reason VARCHAR(32)",
    "fqc INTEGER",         "fbk INTEGER",         "ftranstype INTEGER",    "mtype INTEGER",
    "url VARCHAR(32)"};

// The notices table as version 3 of the app left it.
const char* kVersion3Notices =
    "CREATE TABLE OtherMessage_42 (messageType INTEGER, uid VARCHAR(32), avatarUrl VARCHAR(32), nickname "
    "VARCHAR(32), commentType INTEGER, content VARCHAR(32), sourceID INTEGER, wname VARCHAR(32), wid "
    "VARCHAR(32), "
    "gname VARCHAR(32), gnum INTEGER, gradeType INTEGER, level INTEGER, date TIMESTAMP default "
    "(datetime('now', "
    "'localtime')), ftype INTEGER, fnum INTEGER, fid INTEGER, tm INTEGER, fname VARCHAR(32), reason "
    "VARCHAR(32), "
    "fqc INTEGER, fbk INTEGER)";

// The peer goes into uid, by which getMessage() and getLastMessage() select; the date decides the
// order in which messages come back.
ChatMessageInfo message(const std::string& id, const std::string& peer, double date,
                        const std::string& text = "t") {
    ChatMessageInfo m;
    m.messageID = id;
    m.uid = peer;
    m.content = text;
    m.dateTime = date;
    m.msgStatus = VLChatMessageStatusReceived;
    m.isOutgoing = true;
    return m;
}

// Sets just the fields that the notice tests need; kind selects which group the notice is read and
// cleared with.
MessageInfo notice(int32_t kind, double date) {
    MessageInfo n;
    n.messageType = kind;
    n.date = date;
    n.uid = "7";
    n.content = "c";
    return n;
}

// The login as the manager sees it: a user id, changed by the test, then
// announced the way the account screens announce it.
class MessageTablesTest : public testing::Test {
protected:
    // The lambda reads m_user at each call, so a later change to the member is seen by an existing
    // manager. It captures the fixture, which therefore has to outlive the manager.
    std::unique_ptr<MessageDBManager> makeManager(bool tracing = false) {
        m_db = m_file.open(tracing);
        return std::make_unique<MessageDBManager>(m_db, [this] { return m_user; });
    }
    void login(const std::string& user) {
        // The id must change before the notification goes out, because the manager asks for the
        // user while handling it.
        m_user = user;
        NSNotificationCenter::defaultCenter().postNotificationName(MessageDBManager::kLoginStateChanged);
    }
    std::vector<std::string> columns(const std::string& table) {
        return db_test::RawReader(m_file.path()).tableInfo(table);
    }
    // Gives -1 when the query cannot be prepared, for example because the table does not exist, so
    // a missing table is distinct from an empty one.
    int64_t rows(const std::string& table) {
        return db_test::RawReader(m_file.path()).count("SELECT count(*) FROM " + table);
    }

    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db;
    std::string m_user = "42";
};

} // namespace

TEST_F(MessageTablesTest, newUserGetsThreeFullTablesAndVersionFive) {
    auto manager = makeManager();
    // The manager binds to the user while it is constructed; no notification was posted here.
    EXPECT_EQ(manager->boundUser(), "42");
    EXPECT_EQ(columns("ChatSession_42"),
              (std::vector<std::string>{"sessionID VARCHAR(32) pk notnull", "senderNickname VARCHAR(32)",
                                        "senderAvatarUrl VARCHAR(32)", "unreadCount INTEGER",
                                        "lastMessage VARCHAR(32)", "lastDate TIMESTAMP"}));
    EXPECT_EQ(columns("ChatMessage_42"),
              (std::vector<std::string>{"messageID VARCHAR(32) pk notnull", "uid VARCHAR(32)",
                                        "content VARCHAR(32)", "isOutgoing INTEGER", "msgStatus INTEGER",
                                        "msgType INTEGER", "dateTime TIMESTAMP"}));
    EXPECT_EQ(columns("OtherMessage_42"), kNoticeColumns);
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->messageDBManagerVersion("42"), 5);
}

TEST_F(MessageTablesTest, versionThreeGainsTheLaterColumnsInOrder) {
    // The file has the notices table but neither of the chat tables, and the version key carries
    // the user's id as suffix.
    m_file.write({kVersion3Notices});
    m_file.writeVersion("kMessageDBManagerVersion_42", 3);
    auto manager = makeManager(true);
    EXPECT_EQ(columns("OtherMessage_42"), kNoticeColumns);
    // Starting at 3, two versions are caught up in one go. The order matters because SQLite
    // appends an added column at the end, and kNoticeColumns expects that layout.
    EXPECT_EQ(record_tables::alterStatements(m_db),
              (std::vector<std::string>{"ALTER TABLE \"OtherMessage_42\" ADD ftranstype INTEGER",
                                        "ALTER TABLE \"OtherMessage_42\" ADD mtype INTEGER",
                                        "ALTER TABLE \"OtherMessage_42\" ADD url VARCHAR(32)"}));
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->messageDBManagerVersion("42"), 5);
}

TEST_F(MessageTablesTest, currentOrNegativeVersionRunsNoStep) {
    // 5 is the current version and -1 is a value below any real one. Both must end with version 5
    // and a full table, without a single ALTER.
    for (int64_t stored : {5, -1}) {
        SCOPED_TRACE(stored);
        // Each round needs its own file; in a shared one the second round would find the tables
        // made by the first.
        DatabaseFile file;
        file.writeVersion("kMessageDBManagerVersion_42", stored);
        auto db = file.open(true);
        MessageDBManager manager(db, [] { return std::string("42"); });
        EXPECT_TRUE(record_tables::alterStatements(db).empty());
        EXPECT_EQ(ConfigDBManager::managerFor(db)->messageDBManagerVersion("42"), 5);
        EXPECT_EQ(db_test::RawReader(file.path()).tableInfo("OtherMessage_42"), kNoticeColumns);
    }
}

TEST_F(MessageTablesTest, conversationPagesByTwentyNewestFirst) {
    auto manager = makeManager();
    for (int i = 0; i < 45; ++i)
        ASSERT_TRUE(manager->addMessage(message(std::to_string(1000 + i), "1001", 1400000000.0 + i)));
    // This message has the latest date but belongs to another peer, so it would show up at the top
    // of page 0 if the peer were not filtered.
    ASSERT_TRUE(manager->addMessage(message("other", "1002", 1500000000)));
    // 45 messages at 20 a page: page 0 holds ids 1044 to 1025, page 1 holds 1024 to 1005, page 2
    // holds 1004 to 1000, and page 3 is empty.
    const size_t expected[] = {20, 20, 5, 0};
    for (int32_t page = 0; page < 4; ++page) {
        auto messages = manager->getMessage("1001", page);
        // A page past the end is still a list, just an empty one; no list at all is the answer
        // when no user is bound.
        ASSERT_TRUE(messages);
        ASSERT_EQ(messages->size(), expected[page]) << page;
        if (!messages->empty()) {
            EXPECT_EQ((*messages)[0]->messageID, std::to_string(1044 - 20 * page));
        }
    }
    EXPECT_EQ(manager->getLastMessage("1001")->messageID, "1044");
    // A peer without messages gives a message object whose fields are absent, so callers must look
    // at messageID and not just at the pointer.
    auto none = manager->getLastMessage("5555");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->messageID);
    EXPECT_FALSE(none->dateTime);
}

TEST_F(MessageTablesTest, wideMessageIdsAreStoredUnderTheirOwnId) {
    auto manager = makeManager();
    // 4294967301 is 2^32 + 5, so cut to 32 bits it would collide with id 5. 3000000000 is already
    // beyond a signed 32-bit integer.
    for (const char* id : {"5", "3000000000", "3000000001", "4294967301"}) {
        auto parsed = ChatMessageInfo::initWithDictionary({{"id", std::stoll(id)}, {"uid", 3000000000LL}});
        EXPECT_TRUE(manager->addMessage(*parsed)) << id;
    }
    // Id 5 is taken, so the insert is refused even though peer and date differ, and the row count
    // stays at 4.
    EXPECT_FALSE(manager->addMessage(message("5", "1", 1)));
    EXPECT_EQ(rows("ChatMessage_42"), 4);
    // The numeric uid of the dictionary is found again under its decimal text.
    auto stored = manager->getMessage("3000000000", 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 4u);
}

TEST_F(MessageTablesTest, messageOperationsKeepTextsAsWritten) {
    auto manager = makeManager();
    // Plus signs, percent sequences and a quote would change if the text were URL-decoded or
    // pasted into the SQL.
    const std::string text = "a+b % c%20d '";
    ASSERT_TRUE(manager->addMessage(message("1", "9", 10, text)));
    EXPECT_EQ(manager->getLastMessage("9")->content, text);
    // The third argument replaces the message's date, here 10 by 20, along with the status.
    EXPECT_TRUE(manager->updateMessageStatus("1", VLChatMessageStatusSent, 20));
    auto updated = manager->getLastMessage("9");
    EXPECT_EQ(updated->msgStatus, VLChatMessageStatusSent);
    EXPECT_DOUBLE_EQ(*updated->dateTime, 20);
    // True means that the statement ran, not that a row was changed: no message has this id.
    EXPECT_TRUE(manager->updateMessageStatus("missing", 1, 1));
    EXPECT_TRUE(manager->deleteMessage("1"));
    EXPECT_EQ(rows("ChatMessage_42"), 0);
}

TEST_F(MessageTablesTest, noticesOfAKindComeBackNewestFirstAndReadWithoutChangingTheTable) {
    auto manager = makeManager();
    MessageInfo applicants = notice(VLOtherMessageKindFamily, 5);
    applicants.ftype = VLFamilyNoticeKindApplicants;
    applicants.fid = 12;
    // An applicants notice with a non-zero fid is refused; the same notice with fid 0 is accepted
    // two lines on. The row count of 3 further down confirms that the refused one was not stored.
    EXPECT_FALSE(manager->addOtherMessage(applicants));
    applicants.fid = 0;
    EXPECT_TRUE(manager->addOtherMessage(applicants));
    MessageInfo later = notice(VLOtherMessageKindFamily, 9);
    later.content = "+ % %20";
    later.mtype = 6;
    later.url = "http://x/?a=b";
    later.ftranstype = 2;
    EXPECT_TRUE(manager->addOtherMessage(later));
    // A notice of another kind, dated between the two family ones, must stay out of the family
    // list and survive clearing that kind.
    EXPECT_TRUE(manager->addOtherMessage(notice(VLOtherMessageKindGift, 7)));

    auto family = manager->getOtherMMessageWithType(VLOtherMessageKindFamily);
    ASSERT_TRUE(family);
    ASSERT_EQ(family->size(), 2u);
    // The notice dated 9 was added after the one dated 5 but comes first, because the list is
    // ordered by falling date.
    EXPECT_DOUBLE_EQ(*(*family)[0]->date, 9);
    EXPECT_EQ((*family)[0]->content, "+ % %20");
    EXPECT_EQ((*family)[0]->url, "http://x/?a=b");
    EXPECT_EQ((*family)[0]->mtype, 6);
    EXPECT_EQ((*family)[0]->ftranstype, 2);
    // Neither notice was marked as read before being stored; both come back as read, while the
    // table still has its three rows.
    EXPECT_TRUE((*family)[0]->isRead);
    EXPECT_TRUE((*family)[1]->isRead);
    EXPECT_EQ(rows("OtherMessage_42"), 3);

    EXPECT_TRUE(manager->clearOtherMessageWithType(VLOtherMessageKindFamily));
    EXPECT_EQ(rows("OtherMessage_42"), 1);
}

TEST_F(MessageTablesTest, conversationsAreReplacedWhole) {
    auto manager = makeManager();
    auto session = [](const std::string& id) {
        auto s = std::make_shared<SessionInfo>();
        s->sessionID = id;
        s->senderNickname = "n" + id;
        s->unreadCount = 2;
        s->lastMessage = "m";
        s->lastDate = 100;
        return s;
    };
    EXPECT_TRUE(manager->setChatSession({session("1"), session("2")}));
    // The old conversations are removed first, then "3" goes in, its repeat fails and the call
    // stops there. So "1" and "2" are gone, "4" was never stored, and the result is false.
    EXPECT_FALSE(manager->setChatSession({session("3"), session("3"), session("4")}));
    auto stored = manager->getChatSession();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0]->sessionID, "3");
    EXPECT_EQ((*stored)[0]->unreadCount, 2);
    EXPECT_DOUBLE_EQ(*(*stored)[0]->lastDate, 100);
    manager->clearChatSessionTable();
    EXPECT_TRUE(manager->getChatSession()->empty());
}

TEST_F(MessageTablesTest, signOutIdlesTheManagerAndTheNextLoginBindsItsOwnTables) {
    auto manager = makeManager();
    ASSERT_TRUE(manager->addMessage(message("1", "9", 1)));
    // An empty user id stands for signed out. The manager stays alive but is bound to no tables,
    // so each call below must fail and the getters give nothing instead of an empty list.
    login("");
    EXPECT_EQ(manager->boundUser(), "");
    EXPECT_FALSE(manager->addMessage(message("2", "9", 2)));
    EXPECT_FALSE(manager->getMessage("9", 0));
    EXPECT_FALSE(manager->getLastMessage("9"));
    EXPECT_FALSE(manager->getChatSession());
    EXPECT_FALSE(manager->setChatSession({}));
    EXPECT_FALSE(manager->addOtherMessage(notice(1, 1)));
    EXPECT_FALSE(manager->getOtherMMessageWithType(1));
    EXPECT_FALSE(manager->clearOtherMessageWithType(1));
    EXPECT_FALSE(manager->updateMessageStatus("1", 1, 1));
    EXPECT_FALSE(manager->deleteMessage("1"));

    // The same manager object now binds to user 77 and makes that user's tables.
    login("77");
    EXPECT_TRUE(manager->addMessage(message("2", "9", 2)));
    EXPECT_EQ(rows("ChatMessage_77"), 1);
    // The message of user 42 is still in its own table; signing out deletes nothing.
    EXPECT_EQ(rows("ChatMessage_42"), 1);
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->messageDBManagerVersion("42"), 5);
    // Both users have a message from peer 9, so getting id "2" shows that reads go to the tables
    // of user 77.
    EXPECT_EQ(manager->getLastMessage("9")->messageID, "2");
}

TEST_F(MessageTablesTest, aManagerMadeBeforeTheStoredLoginWasReadBindsOnItsFirstUse) {
    m_user = "";
    auto manager = makeManager();
    EXPECT_EQ(manager->boundUser(), "");
    // The stored login is read after the manager was made: no notice comes.
    m_user = "77";
    // m_user was assigned without calling login(), so it is this call itself that notices the new
    // id, binds to it and then stores the message.
    EXPECT_TRUE(manager->addMessage(message("1", "9", 1)));
    EXPECT_EQ(manager->boundUser(), "77");
    EXPECT_EQ(rows("ChatMessage_77"), 1);
    ASSERT_TRUE(manager->getLastMessage("9"));
    EXPECT_EQ(manager->getLastMessage("9")->messageID, "1");
}

TEST_F(MessageTablesTest, hostileIdsChangeNoStatementAndReadNoOtherRow) {
    auto manager = makeManager();
    GiftDBManager gifts(m_db);
    ASSERT_TRUE(gifts.insertItem(std::make_shared<GiftInfo>()));
    ASSERT_TRUE(manager->addMessage(message("1", "1", 1)));
    ASSERT_TRUE(manager->addMessage(message("2", "5", 2)));
    // "01" finds the message of peer 1, so ids are compared by their numeric value, while the
    // texts that are not plain numbers match no row. Each lookup still returns a list.
    for (const char* peer : {"1 OR 1=1", "'", "", "5 --", "01"}) {
        auto found = manager->getMessage(peer, 0);
        ASSERT_TRUE(found) << peer;
        EXPECT_EQ(found->size(), std::string(peer) == "01" ? 1u : 0u) << peer;
        // Fails just when a message with an id comes back for a peer other than "01".
        EXPECT_FALSE(manager->getLastMessage(peer)->messageID && std::string(peer) != "01") << peer;
    }
    // A user id that is not purely digits is not accepted for a table name: the manager ends up
    // unbound and stores nothing.
    for (const char* user : {"5; DROP TABLE gift", "a'b", "1 OR 1=1", "42x"}) {
        login(user);
        EXPECT_EQ(manager->boundUser(), "") << user;
        EXPECT_FALSE(manager->addMessage(message("3", "1", 3))) << user;
    }
    db_test::RawReader reader(m_file.path());
    // The three tables are those of user 42; none was created for the ids tried above.
    EXPECT_EQ(
        reader.count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Chat%' OR name LIKE 'Other%'"), 3);
    EXPECT_EQ(reader.count("SELECT count(*) FROM config WHERE key LIKE 'kMessageDBManagerVersion%'"), 1);
    // The gift table and its one row are still there, so the DROP TABLE text in the user id was
    // never run as a statement.
    EXPECT_EQ(reader.count("SELECT count(*) FROM gift"), 1);
}

// Each test runs in a process of its own, so the shared objects start fresh.
TEST(MessageDBManagerShared, followsTheLoginAndComesFromTheFactory) {
    auto& login = LoginManager::defaultManager();
    // The login manager is shared by the whole process, so it is reset before the message manager
    // is first asked for and bound to a user.
    login.resetForTesting();
    const auto& manager = DBManagerFactory::getMessageDBManager();
    EXPECT_EQ(manager, MessageDBManager::sharedManager());
    EXPECT_EQ(manager->boundUser(), "");

    // uid and sid have to be filled in before the notification is posted, since the manager reads
    // the login while handling it.
    login.loginDataInfo().uid = "1234";
    login.loginDataInfo().sid = "s";
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    EXPECT_EQ(manager->boundUser(), "1234");
    // A list, even an empty one, shows that the tables of user 1234 are open.
    EXPECT_TRUE(manager->getChatSession());

    login.logout();
    // The notification is posted by hand after logout(), and the check that follows expects the
    // manager to be unbound by then.
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    EXPECT_EQ(manager->boundUser(), "");
}

TEST(DBManagerFactory, handsOutTheSharedRecordTableManagers) {
    // The arguments are compared as handles to one object: the factory must pass on the shared
    // manager and not build a second one.
    EXPECT_EQ(DBManagerFactory::getGiftDBManager(), GiftDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getFamilyDBManager(), VLFamilyDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getFamilyListDBManager(), VLFamilyListDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getLiveRoomDBManager(), VLLiveRoomDBManager::defaultManager());
    EXPECT_EQ(DBManagerFactory::getErrorLogDBManager(), VLErrorLogDBManager::defaultManager());
    // Opened after the managers were requested above, so their tables should exist by now.
    // tableInfo() gives an empty list for a missing table, which makes "not empty" a test for
    // existence.
    db_test::RawReader reader(DBManager::defaultMgr()->path());
    for (const char* table :
         {"gift", "FamilyDynamicInfoList", "FamilyRankList", "RecentVisitRoomList", "ErrorLogList"})
        EXPECT_FALSE(reader.tableInfo(table).empty()) << table;
}
