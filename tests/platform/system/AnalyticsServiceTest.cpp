/*
 * Drives the shared analytics service through a start, a config update and two events, then
 * compares what it holds in memory with the file it writes. The service is one instance for the
 * process, so the test resets it before and after.
 */
#include "platform/system/AnalyticsService.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::AnalyticsService;

TEST(AnalyticsService, keepsTheStartAndEachEventInOrderAndAsAFileLine) {
    auto& service = AnalyticsService::shared();
    service.resetForTesting();
    service.start({"key", 0, "AppStore", "3.3.4", true, false});
    service.updateOnlineConfig();
    service.event("A", "1");
    service.event("B", std::map<std::string, std::string>{{"x", "y"}});

    ASSERT_TRUE(service.startOptions());
    EXPECT_EQ(service.startOptions()->channelId, "AppStore");
    EXPECT_EQ(service.startOptions()->version, "3.3.4");
    EXPECT_TRUE(service.startOptions()->crashReportEnabled);
    EXPECT_FALSE(service.startOptions()->logEnabled);
    EXPECT_EQ(service.onlineConfigUpdates(), 1);
    // The start and the config update are not events, so only A and B are counted.
    ASSERT_EQ(service.events().size(), 2u);
    EXPECT_EQ(service.events()[0].label, "1");
    EXPECT_EQ(service.events()[1].attributes.at("x"), "y");

    std::ifstream file(AnalyticsService::eventsFilePath());
    std::string first, second;
    ASSERT_TRUE(std::getline(file, first));
    ASSERT_TRUE(std::getline(file, second));
    // Each event is a line of JSON in the order sent. B being the second line also shows that the
    // start wrote none and that no older lines were left.
    auto parsed = platform::Json::parse(second);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(platform::Json::getString(*parsed.value, "event"), "B");
    EXPECT_EQ(platform::Json::getString(*parsed.value, "attributes.x"), "y");

    service.resetForTesting();
    EXPECT_TRUE(service.events().empty());
    EXPECT_FALSE(service.startOptions());
}
