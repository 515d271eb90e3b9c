/*
 * Checks the notice counters and the notice lists, from the reply of the service to the counters
 * in memory, the posted "count" events and the stored rows. Answers come either from the test
 * service's own data or from a reply scripted for the next request. Counters and lists are fetched
 * from the same path, so a reply has to be scripted right before the call it is meant for. The
 * helpers wait for each completion and turn it into a return value, which lets the tests read as
 * plain steps.
 */
#include "MessagingFixture.h"

#include <functional>

namespace {

using devservice::ScriptedReply;

// The helpers are public because the case lambdas call them through a reference to this class;
// from the derived test class, C++ would refuse protected members reached that way.
class VLOtherMessageManagerTest : public MessagingFixture {
public:
    // The tests fill this by position: {2, 1, 1, 0, 4, 1, 1} means focus 2, comment 1, gift 1,
    // share 0, level-up 4, system 1 and family 1. Changing the order of the fields changes the
    // meaning of those lists, and counters() has to follow it.
    struct Counters {
        int64_t focus, comment, gift, share, levelUp, system, family;
        bool operator==(const Counters&) const = default;
    };
    Counters counters() const {
        const auto& n = *m_notices;
        return {n.foucusCnt(),  n.commentCnt(),   n.giftCnt(),  n.shareCnt(),
                n.levelUpCnt(), n.sysNoticeCnt(), n.familyCnt()};
    }
    void setCounters(const Counters& c) {
        auto& n = *m_notices;
        n.setFoucusCnt(c.focus);
        n.setCommentCnt(c.comment);
        n.setGiftCnt(c.gift);
        n.setShareCnt(c.share);
        n.setLevelUpCnt(c.levelUp);
        n.setSysNoticeCnt(c.system);
        n.setFamilyCnt(c.family);
    }

    // The counters fetched once; the completion's error, or none.
    NSErrorPtr updateCounters() {
        // The completion writes to these locals by reference, which works because the function
        // stays here until done is set. If the wait runs out, the EXPECT fails and a null error is
        // returned, which by itself looks like success.
        bool done = false;
        NSErrorPtr error;
        m_notices->updateMessageNotice([&](const NSErrorPtr& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return error;
    }

    struct ListOutcome {
        // No value means that the fetch failed; an empty vector means that it succeeded and there
        // was nothing to list.
        std::optional<std::vector<std::shared_ptr<MessageInfo>>> list;
        NSErrorPtr error;
    };
    ListOutcome fetchList(int32_t kind) {
        bool done = false;
        ListOutcome outcome;
        m_notices->fetchOtheMessageList(kind, [&](const auto& list, const NSErrorPtr& error) {
            outcome = {list, error};
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return outcome;
    }

    // The status is the HTTP one; the service's own status is part of the body, so a 200 can still
    // carry an error.
    void scriptNotice(int status, const std::string& body) {
        service().scriptNext("api", "/nvl/mobile/NoticeNew", ScriptedReply(status, body));
    }
};

TEST_F(VLOtherMessageManagerTest, theServicesCountsAndListsReachTheCountersAndTheStore) {
    logInAs(kLyra, "Lyra");
    // Set before the fetch to show that the reply does not touch it: the 4 is still there
    // afterwards and is part of the total, 2 + 1 + 1 + 0 + 4 + 1 + 1 = 10.
    m_notices->setLevelUpCnt(4);
    EXPECT_FALSE(updateCounters());
    EXPECT_EQ(counters(), (Counters{2, 1, 1, 0, 4, 1, 1}));
    EXPECT_EQ(m_events, std::vector<std::string>{"count"});
    EXPECT_EQ(m_notices->getTotalNoticeCount(), 10);

    auto follows = fetchList(VLOtherMessageKindFollow);
    ASSERT_TRUE(follows.list);
    ASSERT_EQ(follows.list->size(), 2u);
    EXPECT_EQ(follows.list->at(0)->nickname, "Eli");
    EXPECT_EQ(follows.list->at(0)->messageType, VLOtherMessageKindFollow);
    // The fetched entry is unread while its stored copy, read back below, counts as read already.
    EXPECT_FALSE(follows.list->at(0)->isRead);
    auto kept = m_notices->getOtheMessageFromDB(VLOtherMessageKindFollow);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0]->isRead);
    EXPECT_EQ(kept[0]->nickname, "Eli");
    // The list leaves the counters alone; the list screen clears its own.
    EXPECT_EQ(m_notices->foucusCnt(), 2);
    m_events.clear();
    m_notices->clearUnreadCount(VLOtherMessageKindFollow);
    EXPECT_EQ(m_notices->getUnreadCount(VLOtherMessageKindFollow), 0);
    EXPECT_EQ(m_events, std::vector<std::string>{"count"});
    // Clearing the counter and clearing the list are separate calls; this one removes the stored
    // rows of the kind.
    EXPECT_TRUE(m_notices->clearOtheMessage(VLOtherMessageKindFollow));
    EXPECT_TRUE(m_notices->getOtheMessageFromDB(VLOtherMessageKindFollow).empty());
}

TEST_F(VLOtherMessageManagerTest, noticeCases) {
    using Check = std::function<void(VLOtherMessageManagerTest&)>;
    struct Case {
        const char* name;
        Check run;
    } cases[] = {
        {"a count of focusCnt 2 and mergeCnt 1 zeroes the others and keeps the level-up counter",
         [](VLOtherMessageManagerTest& t) {
             // A counter missing from the reply becomes 0 and does not keep its 9. mergeCnt feeds
             // the system counter, and level-up stays at 3.
             t.setCounters({9, 9, 9, 9, 3, 9, 9});
             t.scriptNotice(200, R"({"status":0,"focusCnt":2,"mergeCnt":1})");
             EXPECT_FALSE(t.updateCounters());
             EXPECT_EQ(t.counters(), (Counters{2, 0, 0, 0, 3, 1, 0}));
             EXPECT_EQ(t.m_events, std::vector<std::string>{"count"});
         }},
        {"counts sent as texts read as their leading digits, else 0",
         [](VLOtherMessageManagerTest& t) {
             // "3" gives 3, while "many", an array and null each give 0; none of them makes the
             // fetch fail.
             t.scriptNotice(
                 200, R"({"status":0,"focusCnt":"3","giftCnt":"many","shareCnt":[1],"familyCnt":null})");
             EXPECT_FALSE(t.updateCounters());
             EXPECT_EQ(t.counters(), (Counters{3, 0, 0, 0, 0, 0, 0}));
         }},
        {"the totals with and without the family counter and the chat unread count",
         [](VLOtherMessageManagerTest& t) {
             t.setCounters({1, 2, 3, 4, 5, 6, 7});
             t.m_chat->handleRecvReply({{"userlist", {user(kBo, "Bo")}},
                                        {"msglist", {message(1, 10002, "a", 1), message(2, 10002, "b", 2)}}});
             // 1 + 2 + 3 + 4 + 5 + 6 = 21 leaves out the family's 7. The full total adds that 7
             // and the two unread chat messages, 21 + 7 + 2 = 30.
             EXPECT_EQ(t.m_notices->getNotiNoticeCount(), 21);
             EXPECT_EQ(t.m_notices->getTotalNoticeCount(), 30);
         }},
        {"kinds 0 and 6 have no counter, yet clearing them posts",
         [](VLOtherMessageManagerTest& t) {
             t.setCounters({1, 2, 3, 4, 5, 6, 7});
             for (int32_t kind : {0, 6}) {
                 EXPECT_EQ(t.m_notices->getUnreadCount(kind), 0);
                 t.m_notices->clearUnreadCount(kind);
             }
             EXPECT_EQ(t.counters(), (Counters{1, 2, 3, 4, 5, 6, 7}));
             // Only the two clear calls are in the log, so setting a counter through its setter
             // posts nothing.
             EXPECT_EQ(t.m_events, (std::vector<std::string>{"count", "count"}));
             // Pairs of kind and expected count. The kinds are not a plain sequence: the system
             // counter is reached through 100, since 6 has none.
             const std::pair<int32_t, int32_t> byKind[] = {{1, 1}, {2, 2},   {3, 3}, {4, 4},
                                                           {5, 5}, {100, 6}, {7, 7}};
             for (auto [kind, count] : byKind)
                 EXPECT_EQ(t.m_notices->getUnreadCount(kind), count) << kind;
         }},
        {"an empty list completes with an empty list",
         [](VLOtherMessageManagerTest& t) {
             t.scriptNotice(200, R"({"status":0,"list":[]})");
             auto outcome = t.fetchList(VLOtherMessageKindGift);
             ASSERT_TRUE(outcome.list);
             EXPECT_TRUE(outcome.list->empty());
             EXPECT_FALSE(outcome.error);
         }},
        {"a family's applicants notice is returned but not stored",
         [](VLOtherMessageManagerTest& t) {
             // Three elements go in: "junk" is skipped, the type 1 entry is returned only, and the
             // type 4 entry is returned and stored with its name decoded.
             t.scriptNotice(200, R"({"status":0,"list":[{"type":1,"fid":9,"num":3},"junk",)"
                                 R"({"type":4,"fid":9,"fname":"Harbour%20Crew"}]})");
             auto outcome = t.fetchList(VLOtherMessageKindFamily);
             ASSERT_TRUE(outcome.list);
             ASSERT_EQ(outcome.list->size(), 2u);
             EXPECT_EQ(outcome.list->at(0)->fnum, 3);
             auto kept = t.m_notices->getOtheMessageFromDB(VLOtherMessageKindFamily);
             ASSERT_EQ(kept.size(), 1u);
             EXPECT_EQ(kept[0]->fname, "Harbour Crew");
         }},
        {"the level-up counter changes through its setter only and enters both totals",
         [](VLOtherMessageManagerTest& t) {
             // The 8 in the reply is ignored; the counter moves only with the setter call below.
             t.scriptNotice(200, R"({"status":0,"levelUpCnt":8})");
             EXPECT_FALSE(t.updateCounters());
             EXPECT_EQ(t.m_notices->levelUpCnt(), 0);
             t.m_notices->setLevelUpCnt(2);
             EXPECT_EQ(t.m_notices->getNotiNoticeCount(), 2);
             EXPECT_EQ(t.m_notices->getTotalNoticeCount(), 2);
             EXPECT_EQ(t.m_notices->getUnreadCount(VLOtherMessageKindLevelUp), 2);
         }},
        {"a failed count posts nothing and hands the error on",
         [](VLOtherMessageManagerTest& t) {
             t.setCounters({1, 1, 1, 1, 1, 1, 1});
             // HTTP succeeds, but the status in the body does not, and that status becomes the
             // error's code. The counters stay at 1 instead of dropping to 0.
             t.scriptNotice(200, R"({"status":1001,"msg":"busy"})");
             auto error = t.updateCounters();
             ASSERT_TRUE(error);
             EXPECT_EQ(error->code, 1001);
             EXPECT_EQ(t.counters(), (Counters{1, 1, 1, 1, 1, 1, 1}));
             EXPECT_TRUE(t.m_events.empty());
             t.scriptNotice(500, "gone");
             auto list = t.fetchList(VLOtherMessageKindGift);
             EXPECT_FALSE(list.list);
             EXPECT_TRUE(list.error);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        logInAs(kLyra, "Lyra");
        // The cases compare the whole log, so it has to be empty once the login is over.
        m_events.clear();
        c.run(*this);
    }
}

TEST_F(VLOtherMessageManagerTest, withoutALoginNothingIsSentAndTheCallersHearWhy) {
    expectRefusedUnsent([&](auto, auto failure) {
        // This completion takes just an error, so the failure callback fits as it is; the list's
        // completion takes two arguments and needs the wrapper below.
        m_notices->updateMessageNotice(failure);
        m_chat->fetchRecvChatMessage();
    });
    expectRefusedUnsent([&](auto, auto failure) {
        m_notices->fetchOtheMessageList(1, [failure](const auto& list, const NSErrorPtr& error) {
            EXPECT_FALSE(list);
            failure(error);
        });
    });
    // The condition never holds, so the loop runs for the full 0.1 and a late event would still
    // reach the log before it is checked.
    runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(m_notices->getOtheMessageFromDB(1).empty());
}

} // namespace
