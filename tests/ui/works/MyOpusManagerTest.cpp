/*
 * Checks the store of recorded takes against its database table and the shared login state. A test
 * writes rows, lets start build a store that reads them, and then changes the login or calls the
 * store. What the store lists and which server ids it gives out depend on who is logged in at the
 * time of the call. The tests compare opusArray, the list in memory, with rows, the table, because
 * some changes are written at once while others wait until the application goes to the background.
 */
#include "ui/works/MyOpusManager.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The defaults describe a saved take unknown to the server, so a case spells out only what
// differs.
struct Take {
    std::string recodeID;
    std::string uid;
    int64_t kid = 0;
    int32_t state = MyOpusInfo::kLocalStateSaved;
};

// Each call makes a new object, so the store can match it with a held take only by its values, not
// by its pointer. An empty uid is left unset, which makes a take without an owner.
std::shared_ptr<MyOpusInfo> makeTake(const Take& take) {
    auto opus = std::make_shared<MyOpusInfo>();
    opus->rid = 1001;
    opus->name = "take " + take.recodeID;
    opus->recodeID = take.recodeID;
    if (!take.uid.empty())
        opus->uid = take.uid;
    opus->kid = take.kid;
    opus->eumLocalState = take.state;
    return opus;
}

std::vector<std::string> ids(const MyOpusManager::OpusList& list) {
    std::vector<std::string> out;
    for (const auto& opus : list)
        out.push_back(opus->recodeID.value_or("?"));
    return out;
}

// The works store over the real MyOpusList table of a fresh home; the table
// starts with the given takes, as an earlier run left them.
class MyOpusManagerTest : public ::testing::Test {
protected:
    // Login, table and the legacy upload record outlive a test, so all three are emptied before
    // the next one begins.
    void SetUp() override {
        LoginManager::defaultManager().resetForTesting();
        table()->clearMyOpusTable();
        DBManagerFactory::getConfigDBManager()->removeUserOpusStatus();
    }
    void TearDown() override {
        // The store goes first, so that no live store holds takes that the table has just lost.
        m_store.reset();
        LoginManager::defaultManager().resetForTesting();
        table()->clearMyOpusTable();
    }

    static const std::shared_ptr<MySongDBManager>& table() { return DBManagerFactory::getMySongDBManager(); }

    // The rows have to be in place before the store is built, since it starts with what it finds.
    // The returned reference lasts until the next call, which replaces the store; the loops over
    // cases therefore take it anew in each round.
    MyOpusManager& start(const std::vector<Take>& stored) {
        for (const auto& take : stored)
            table()->insertOpus(*makeTake(take));
        m_store = std::make_unique<MyOpusManager>(table());
        return *m_store;
    }
    // Fills in the login data and posts nothing itself; a test that needs the store to react posts
    // the notification.
    static void logIn(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = "session-" + uid;
    }
    static std::vector<std::string> rows() { return ids(table()->getMyOpusList()); }

    std::unique_ptr<MyOpusManager> m_store;
};

TEST_F(MyOpusManagerTest, updatesWriteNewTakesAtOnceAndChangesWithTheWholeListSave) {
    auto& store = start({{"a", "7"}, {"b", "7"}});
    logIn("7");
    auto changed = makeTake({"a", "7", 0, MyOpusInfo::kLocalStateUploading});
    // The recodeID is already held, so the old entry goes and the new one is put at the end: a, b
    // becomes b, a.
    store.updateMyOpus(changed);
    EXPECT_EQ(ids(store.opusArray()), (std::vector<std::string>{"b", "a"}));
    // The replaced take is not written yet: its row still holds the old state.
    EXPECT_EQ(table()->getMyOpusList()[0]->eumLocalState, MyOpusInfo::kLocalStateSaved);

    // An unknown recodeID is written at once, but only its own row: the table still has a before
    // b.
    store.updateMyOpus(makeTake({"c", ""}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(store.opusArray().back()->uid.value_or(""), "7") << "a new take belongs to who is logged in";

    // Going to the background saves the whole list, so the rows take its order and a is now found
    // at index 1 with its new state.
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(rows(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(table()->getMyOpusList()[1]->eumLocalState, MyOpusInfo::kLocalStateUploading);
}

TEST_F(MyOpusManagerTest, listsWhatTheCurrentUserMaySee) {
    struct Case {
        const char* name;
        std::string uid;
        std::vector<std::string> visible;
    } cases[] = {
        {"logged out: only takes nobody owns", "", {"free", "free2"}},
        {"owner 7: own and ownerless takes", "7", {"seven", "free", "free2"}},
        {"owner 8: its own take only beside the free ones", "8", {"free", "eight", "free2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table()->clearMyOpusTable();
        LoginManager::defaultManager().resetForTesting();
        auto& store = start({{"seven", "7", 70, MyOpusInfo::kLocalStateUploaded},
                             {"free", "", 0, MyOpusInfo::kLocalStateUploading},
                             {"eight", "8", 80, MyOpusInfo::kLocalStateUploaded},
                             {"free2", ""}});
        if (!c.uid.empty())
            logIn(c.uid);
        // The store was built while logged out in every case, yet the uploading state is changed
        // only if nobody is logged in now, so loading alone does not change it.
        auto visible = store.getUserOpusArray();
        EXPECT_EQ(ids(visible), c.visible);
        // A take left uploading by an earlier run shows as saved while nobody is logged in.
        EXPECT_EQ(store.opusArray()[1]->eumLocalState,
                  c.uid.empty() ? MyOpusInfo::kLocalStateSaved : MyOpusInfo::kLocalStateUploading);
    }
}

TEST_F(MyOpusManagerTest, serverIdsBelongToTheirAccount) {
    // Two takes share owner 7 and kid 70, which gives the deletion below two candidates.
    auto& store = start({{"mine", "7", 70, MyOpusInfo::kLocalStateUploaded},
                         {"theirs", "8", 80, MyOpusInfo::kLocalStateUploaded},
                         {"twin", "7", 70, MyOpusInfo::kLocalStateUploaded}});
    EXPECT_EQ(store.getOpusKid("mine"), 0) << "logged out";
    store.deleteMyOpusByOnline(70);
    EXPECT_EQ(store.opusArray()[0]->kid, 70) << "logged out changes nothing";

    logIn("7");
    struct Case {
        std::string recodeID;
        int64_t kid;
    } lookups[] = {{"mine", 70}, {"theirs", 0}, {"missing", 0}};
    // The take of user 8 has kid 80, but user 7 gets 0 for it, the same answer as for a take that
    // does not exist.
    for (const auto& c : lookups)
        EXPECT_EQ(store.getOpusKid(c.recodeID), c.kid) << c.recodeID;

    // Only the link to the server goes: the take stays in the list, with kid 0 and the saved
    // state.
    store.deleteMyOpusByOnline(70);
    EXPECT_EQ(store.opusArray()[0]->kid, 0);
    EXPECT_EQ(store.opusArray()[0]->eumLocalState, MyOpusInfo::kLocalStateSaved);
    EXPECT_EQ(store.opusArray()[2]->kid, 70) << "only the first take with the id";
    EXPECT_EQ(table()->getMyOpusList()[0]->kid, 0) << "saved at once";
}

TEST_F(MyOpusManagerTest, deletingRemovesTheRowEvenOfATakeNotHeld) {
    auto& store = start({{"a", ""}, {"b", ""}});
    // Inserted after the store has read the table, so this take has a row but no entry in the
    // list.
    table()->insertOpus(*makeTake({"stray", ""}));
    store.deleteMySong(makeTake({"a", ""}));
    store.deleteMySong(makeTake({"stray", ""}));
    EXPECT_EQ(ids(store.opusArray()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"b"}));
}

TEST_F(MyOpusManagerTest, theLegacyUploadRecordAppliesOnlyTheLoggedInUsersEntry) {
    struct Case {
        const char* name;
        // In these braces a pair that starts with a text becomes an object member, while a lone
        // name becomes an array. The cases thus cover an object, an array and a plain number under
        // the user's id.
        nlohmann::json record;
        // Expected values for a, b and c in that order; an empty uid means the take still has no
        // owner.
        std::vector<int64_t> kids;
        std::vector<std::string> uids;
    } cases[] = {
        {"uploaded works by id, another user's entry ignored",
         {{"7", {{"a", "501"}, {"c", 503}}}, {"8", {{"b", "502"}}}},
         {501, 0, 503},
         {"7", "", "7"}},
        {"owned works as a list", {{"7", {"b"}}}, {0, 0, 0}, {"", "7", ""}},
        {"an entry of another kind is ignored", {{"7", 5}}, {0, 0, 0}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table()->clearMyOpusTable();
        LoginManager::defaultManager().resetForTesting();
        // The record is keyed by user, so while nobody is logged in the store cannot pick an entry
        // and has to keep it.
        DBManagerFactory::getConfigDBManager()->setUserOpusStatus(c.record);
        auto& store = start({{"a", ""}, {"b", ""}, {"c", ""}});
        EXPECT_TRUE(DBManagerFactory::getConfigDBManager()->UserOpusStatus()) << "kept while logged out";
        logIn("7");
        // This notification makes the store apply the record. In the first case user 7 gives a the
        // kid 501, written as text, and c the kid 503, written as a number, while b stands under
        // user 8 and keeps 0.
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(store.opusArray()[i]->kid, c.kids[i]) << i;
            EXPECT_EQ(store.opusArray()[i]->uid.value_or(""), c.uids[i]) << i;
        }
        // The whole record goes, even if the user's entry was of a kind that changed nothing.
        EXPECT_FALSE(DBManagerFactory::getConfigDBManager()->UserOpusStatus()) << "converted once";
    }
}

} // namespace
