#include "ui/square/VLLocationManager.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Keeps what the location service hands to the work-upload receiver.
class UploadReceiver : public VLLocationFinishedDelegate {
public:
    void didUpdateLocationCoordinate2D(double latitude, double longitude) override {
        positions.push_back({latitude, longitude});
    }
    void didFailWithError(const NSError& error) override { failures.push_back(error.code); }

    std::vector<CLLocationCoordinate2D> positions;
    std::vector<int64_t> failures;
};

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLLocationManager::setPositionForTesting(std::nullopt);
        unsetenv("LYRANO_LOCATION");
        receiver = std::make_shared<UploadReceiver>();
        manager()->setUploadWorkDelegate(receiver);
    }
    void TearDown() override {
        CLLocationManager::setPositionForTesting(std::nullopt);
        unsetenv("LYRANO_LOCATION");
        manager()->setUploadWorkDelegate({});
    }
    static std::shared_ptr<VLLocationManager> manager() {
        return VLLocationManager::defaultLocationManager();
    }
    void settle() {
        platform::RunLoop::main().runUntil([&] { return manager()->requestList().empty(); }, 5);
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    }

    std::shared_ptr<UploadReceiver> receiver;
};

TEST_F(LocationManagerTest, aKindQueuedTwiceIsServedOnceByOneFix) {
    CLLocationManager::setPositionForTesting(CLLocationCoordinate2D{31.2304, 121.4737});
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    manager()->pushRequestLocationWithType(3);
    EXPECT_EQ(manager()->requestList(), (std::vector<int64_t>{2, 3}));
    settle();
    ASSERT_EQ(receiver->positions.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver->positions[0].latitude, 31.2304);
    EXPECT_DOUBLE_EQ(receiver->positions[0].longitude, 121.4737);
    EXPECT_TRUE(manager()->requestList().empty());
    EXPECT_DOUBLE_EQ(manager()->oldLocation().latitude, 31.2304);
}

TEST_F(LocationManagerTest, withoutAPositionTheUploadReceiverHearsOfTheFailure) {
    manager()->pushRequestLocationWithType(0);
    settle();
    EXPECT_TRUE(receiver->failures.empty()) << "only the kinds that asked are told";
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    settle();
    EXPECT_EQ(receiver->failures, (std::vector<int64_t>{kCLErrorLocationUnknown}));
    EXPECT_TRUE(receiver->positions.empty());
    EXPECT_TRUE(manager()->requestList().empty());
}

TEST_F(LocationManagerTest, theSettingGivesThePositionWhenItReads) {
    struct Case {
        const char* setting;
        bool reads;
        double latitude;
        double longitude;
    };
    const Case cases[] = {
        {"22.543096,114.057865", true, 22.543096, 114.057865},
        {"-33.5,-70.25", true, -33.5, -70.25},
        {"91,0", false, 0, 0},
        {"0,181", false, 0, 0},
        {"22.5", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"north,east", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto parsed = CLLocationManager::parsePosition(c.setting);
        ASSERT_EQ(parsed.has_value(), c.reads);
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->latitude, c.latitude);
            EXPECT_DOUBLE_EQ(parsed->longitude, c.longitude);
        }
    }
    setenv("LYRANO_LOCATION", "22.543096,114.057865", 1);
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    settle();
    ASSERT_EQ(receiver->positions.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver->positions[0].longitude, 114.057865);
}

} // namespace
