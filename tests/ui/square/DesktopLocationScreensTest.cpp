// The nearby screen and the region chooser where the position comes from the
// desktop's location service: a scripted GeoClue2 service on a private bus
// that the app takes for the system bus, with no position set by a test or by
// LYRANO_LOCATION.
#include "NearbyScreenFixture.h"

#include "base/model/VLPeopleNearbyInfo.h"
#include "platform/ui/UILabel.h"
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/ScopedEnvironment.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/square/VLLocationViewController.h"

#include <regex>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;

class DesktopLocationScreensTest : public NearbyScreenFixture {
protected:
    void SetUp() override {
        NearbyScreenFixture::SetUp();
        simulator().setTestPosition(std::nullopt);
        env.set("LYRANO_LOCATION", nullptr);
        bus = std::make_unique<ChildProgram>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        address = bus->waitForMatch(std::regex("(unix:[^\\n]+)\\n"), 10);
        ASSERT_FALSE(address.empty()) << bus->output();
        env.set("DBUS_SYSTEM_BUS_ADDRESS", address.c_str());
    }
    void TearDown() override {
        NearbyScreenFixture::TearDown();
        service.reset();
        bus.reset();
    }

    void startService(double latitude, double longitude) {
        service = std::make_unique<ChildProgram>(
            std::vector<std::string>{BuildPaths::geoClueStandIn(), address, "answer",
                                     std::to_string(latitude), std::to_string(longitude)});
        ASSERT_TRUE(service->waitFor("ready", 10)) << service->output();
    }
    static std::string hint(const std::shared_ptr<VLNearbyViewController>& screen) {
        auto error = screen->errorView();
        return error->isHidden() || !error->superview() ? "" : error->titleLabel()->text();
    }
    // The chooser's position row once it has moved on from "正在定位".
    std::string chooserPosition() {
        auto chooser = push(std::make_shared<VLLocationViewController>(false));
        until([&] { return chooser->positionText() != "正在定位"; });
        settle(0.2);
        std::string shown = chooser->positionText();
        nav->popViewControllerAnimated(false);
        settle();
        return shown;
    }

    testing_support::ScopedEnvironment env;
    std::unique_ptr<ChildProgram> bus;
    std::unique_ptr<ChildProgram> service;
    std::string address;
};

TEST_F(DesktopLocationScreensTest, nearbyPeopleAndTheRegionChooserAreWhereTheDesktopSaysTheUserIs) {
    struct Case {
        const char* city;
        double latitude;
        double longitude;
        const char* nearest;
        const char* region;
    };
    const Case cases[] = {
        {"Shanghai", 31.2304, 121.4737, "10002", "上海"},
        {"Shenzhen", 22.5431, 114.0579, "10005", "广东"},
    };
    logIn(kLyra, "Lyra");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        startService(c.latitude, c.longitude);
        auto screen = open();
        switchTo(screen, 1);
        ASSERT_EQ(hint(screen), "");
        ASSERT_FALSE(screen->friendsArray().empty());
        EXPECT_EQ(screen->friendsArray()[0]->uid, c.nearest) << "the nearest person lives in that city";
        char coordinate[64];
        std::snprintf(coordinate, sizeof coordinate, "lat=%0.6f&lon=%0.6f", c.latitude, c.longitude);
        EXPECT_NE(lastTarget("/UserLbs").find(coordinate), std::string::npos) << lastTarget("/UserLbs");
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(chooserPosition(), c.region);
        service.reset();
    }
}

// Without the service and without LYRANO_LOCATION both screens say the
// position failed, as with any failure of the device.
TEST_F(DesktopLocationScreensTest, withoutTheServiceBothScreensSayThePositionFailed) {
    auto screen = open();
    EXPECT_EQ(hint(screen), VLNearbyViewController::kPositionFailedHint);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(chooserPosition(), "定位失败");
}

} // namespace
