#include "../StandInFixture.h"

#include "base/alert/VLAlertView.h"
#include "devservice/server/AnnounceRoutes.h"
#include "http/VLHTTPFactory.h"

using devservice::ScriptedReply;

namespace {

class VLHTTPAnnounceModelTest : public StandInFixture {
protected:
    // Both blocks set done, but just the success block sets succeeded. That keeps a success
    // without a list apart from a failure.
    struct Outcome {
        bool done = false;
        bool succeeded = false;
        std::optional<nlohmann::json> announcements;
        NSErrorPtr error;
    };

    Outcome fetch() {
        Outcome outcome;
        VLHTTPFactory::defaultAnnounceModel().fetchAnnounceList(
            [&](const std::optional<nlohmann::json>& list) {
                outcome.succeeded = outcome.done = true;
                outcome.announcements = list;
            },
            [&](const NSErrorPtr& error) {
                outcome.done = true;
                outcome.error = error;
            });
        // The blocks hold references to the local outcome, so the reply has to arrive before this
        // method returns.
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }
};

TEST_F(VLHTTPAnnounceModelTest, announcementsArriveAsTheMsgArray) {
    Outcome seeded = fetch();
    ASSERT_TRUE(seeded.succeeded && seeded.announcements);
    ASSERT_EQ(seeded.announcements->size(), 2u);
    EXPECT_EQ((*seeded.announcements)[0]["tital"], "Upkeep");
    EXPECT_EQ(seen().back().query().find("uid="), std::string::npos) << "the list asks for no user";

    devservice::AnnounceRoutes::clearAnnouncements(service());
    Outcome empty = fetch();
    ASSERT_TRUE(empty.succeeded && empty.announcements);
    EXPECT_EQ(*empty.announcements, nlohmann::json::array());

    // A reply without msg still succeeds but carries no list, unlike the emptied list above, which
    // arrives as an empty array.
    service().scriptNext("api", "/nvl/mobile/AfficheList", ScriptedReply(200, R"({"status":0})"));
    Outcome without = fetch();
    EXPECT_TRUE(without.succeeded);
    EXPECT_FALSE(without.announcements);
}

TEST_F(VLHTTPAnnounceModelTest, failuresShowTheKindsTextAndMissingBlocksAreNotCalled) {
    VLAlertView::resetForTesting();
    service().scriptNext("api", "/nvl/mobile/AfficheList", ScriptedReply(200, R"({"status":1001})"));
    Outcome failed = fetch();
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, 1001);
    EXPECT_FALSE(VLAlertView::shownForTesting().empty());

    // Without blocks nothing signals completion, so a growing request count shows that the request
    // went out.
    size_t before = seen().size();
    VLHTTPFactory::defaultAnnounceModel().fetchAnnounceList(nullptr, nullptr);
    ASSERT_TRUE(runUntil([&] { return seen().size() > before; }));
    EXPECT_TRUE(fetch().succeeded) << "a request without blocks leaves the road usable";
}

} // namespace
