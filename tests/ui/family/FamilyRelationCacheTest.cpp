#include "FamilyTabFixture.h"

#include "app/VLShellNotifications.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/family/VLUserAndFamilyReleationInfo.h"

namespace {

// The seeded relations: 20001 leads family 1, 20005 applies to it, 20006 leads 3, 30001 has none.
class FamilyRelationCacheTest : public FamilyTabFixture {
protected:
    struct Answer {
        bool ok = false;
        std::shared_ptr<VLUserAndFamilyReleationInfo> info;
    };
    // One question to the cache, waited for.
    Answer ask() {
        // The block writes to these locals by reference, so ask() stays in until() for the block
        // to run before they go out of scope.
        bool done = false;
        Answer answer;
        VLUserFamilyRelationManager::defaultManager().fetchUserAndFamilyReleationWithFinishedBlock(
            [&](bool ok, const std::shared_ptr<VLUserAndFamilyReleationInfo>& info) {
                answer = {ok, info};
                done = true;
            });
        EXPECT_TRUE(until([&] { return done; }));
        return answer;
    }
    size_t asked() { return requestsTo("/FMAndUserRelevance").size(); }
    // Reads the manager's record directly instead of asking, so looking at it adds no request to
    // the count.
    const VLUserAndFamilyReleationInfo& record() {
        return *VLUserFamilyRelationManager::defaultManager().releationInfo();
    }
};

TEST_F(FamilyRelationCacheTest, aMembersRelationIsReusedForFiveMinutesFromTheQuestion) {
    logIn("20001");
    auto first = ask();
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.info->releation, VLUserAndFamilyReleationInfo::kMember);
    EXPECT_EQ(first.info->fid, 1);
    EXPECT_EQ(first.info->uid, 20001);
    EXPECT_EQ(asked(), 1u);

    advance(300.5);
    auto second = ask();
    EXPECT_EQ(asked(), 1u) << "300 whole seconds are still fresh";
    EXPECT_EQ(second.info, first.info) << "the one record is handed out";
    EXPECT_EQ(second.info->releation, VLUserAndFamilyReleationInfo::kMember);

    // The steps add up to 300.5 + 0.6 = 301.1 seconds since the first question. The reuse at 300.5
    // did not restart the age, or the record would be only 0.6 seconds old here and no request
    // would follow.
    advance(0.6);
    ask();
    EXPECT_EQ(asked(), 2u) << "301 seconds after the question ask again";
}

TEST_F(FamilyRelationCacheTest, theRelationFollowsTheReplysEntriesAndItsState) {
    // The order of the rows matters: nothing is reset between them, so 30001 expects fid 3 only
    // because 20006 was asked for just before.
    const struct {
        const char* uid;
        int32_t releation;
        int64_t fid;
    } cases[] = {
        {"20001", VLUserAndFamilyReleationInfo::kMember, 1},
        {"20005", VLUserAndFamilyReleationInfo::kApplying, 1},
        {"20006", VLUserAndFamilyReleationInfo::kMember, 3},
        {"30001", VLUserAndFamilyReleationInfo::kNoFamily, 3}, // no family keeps the last fid
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto answer = ask();
        ASSERT_TRUE(answer.ok) << c.uid;
        EXPECT_EQ(answer.info->releation, c.releation) << c.uid;
        EXPECT_EQ(answer.info->fid, c.fid) << c.uid;
    }
    EXPECT_EQ(asked(), 4u) << "each new user is asked for";
}

TEST_F(FamilyRelationCacheTest, aUserWithoutFamilyIsAskedForEachTime) {
    logIn("30001");
    EXPECT_EQ(ask().info->releation, VLUserAndFamilyReleationInfo::kNoFamily);
    // With uid 0 the record belongs to no user, so it does not answer the next question and three
    // questions make three requests.
    EXPECT_EQ(record().uid, 0);
    ask();
    ask();
    EXPECT_EQ(asked(), 3u);
}

TEST_F(FamilyRelationCacheTest, aLoginChangeOrLeavingAFamilyClearsTheRecord) {
    for (const char* notification :
         {VLShellNotifications::kLoginStateChanged, "vlNotificationFamilyUserRelationChanged"}) {
        // The reset empties the relation record but not the request log, which is why the second
        // round counts from before and not from zero.
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        logIn("20001");
        const size_t before = asked();
        ask();
        NSNotificationCenter::defaultCenter().postNotificationName(notification);
        EXPECT_EQ(record().releation, VLUserAndFamilyReleationInfo::kNotFetched) << notification;
        EXPECT_EQ(record().uid, 0) << notification;
        ask();
        // One request for the question before the notification and one after it; a record that
        // survived the notification would give only before + 1.
        EXPECT_EQ(asked(), before + 2) << notification;
    }
}

TEST_F(FamilyRelationCacheTest, nobodyLoggedInOrAFailedRequestAnswersNoAndKeepsTheRecord) {
    auto loggedOut = ask();
    EXPECT_FALSE(loggedOut.ok);
    EXPECT_FALSE(loggedOut.info);
    EXPECT_EQ(asked(), 0u);

    logIn("20001");
    ask();
    // 400 seconds put the record past its five minutes, so the next question really goes out and
    // meets the scripted 500.
    advance(400);
    scriptApi("/FMAndUserRelevance", 500, "down");
    auto failed = ask();
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.info);
    EXPECT_EQ(record().releation, VLUserAndFamilyReleationInfo::kMember);
    EXPECT_EQ(record().fid, 1);
}

TEST_F(FamilyRelationCacheTest, junkRepliesCountAsNoFamily) {
    logIn("20001");
    // The three shapes are a msg that is a string, no msg at all, and a msg whose fields have the
    // wrong types.
    for (const char* reply : {R"({"status":200,"msg":"abc"})", R"({"status":200})",
                              R"({"status":200,"msg":{"uid":"x","fid":[]}})"}) {
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        scriptApi("/FMAndUserRelevance", 200, reply);
        auto answer = ask();
        EXPECT_TRUE(answer.ok) << reply;
        EXPECT_EQ(answer.info->releation, VLUserAndFamilyReleationInfo::kNoFamily) << reply;
    }
}

} // namespace
