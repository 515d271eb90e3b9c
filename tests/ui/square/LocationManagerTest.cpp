/*
 * Checks the location manager by pushing request kinds as numbers, letting a simulated device
 * answer with scripted fixes, failures or geocoder answers, and comparing what the delegates were
 * told. Two receivers, one for the screen and one for the upload, write into one shared log, so a
 * case can check the order of calls across both. Manager and simulator are shared by the whole
 * process, which is why the fixture resets them around each case. A case scripts its outcomes,
 * pushes its kinds, runs the main loop with settle() and then reads the log and the queue. The
 * last case asks the geocoder's province table directly, without the manager.
 */
#include "ui/square/VLLocationManager.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/LocationSimulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::GeocoderAnswer;
using platform::LocationOutcome;
using platform::LocationSimulator;

// Writes down what the service tells it, in order: "near:works 31.2304",
// "near:people", "fail:works 1", "fail 0", "city:广东省", "city:(none)",
// "upload 22.5", "auth".
class Receiver : public VLLocationFinishedDelegate, public VLLocationCityDelegate {
public:
    // The log is kept by reference, so several receivers can fill one vector and their lines stand
    // in true call order. The vector has to outlive them; the fixture declares it before its
    // receivers for that.
    explicit Receiver(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}

    void locationManagerdidChangeAuthorizationStatus() override { note("auth"); }
    // The longitude is dropped here and in the nearby callback, so the log can't show a wrong one.
    // The first test checks it through oldLocation() instead.
    void didUpdateLocationCoordinate2D(double latitude, double) override {
        note("upload " + number(latitude));
    }
    void didFailWithError(const NSError& error) override { note("fail " + std::to_string(error.code)); }
    void didUpdateLocationCoordinate2DForWork(double latitude, double, bool isForWork) override {
        note(std::string("near:") + (isForWork ? "works " : "people ") + number(latitude));
    }
    void didFailWithErrorForWork(const NSError& error, bool isForWork) override {
        note(std::string("fail:") + (isForWork ? "works " : "people ") + std::to_string(error.code));
    }
    // A missing city is written as "(none)", which keeps it apart from a city whose text is empty.
    void didUpdateLocationCity(const std::optional<std::string>& city) override {
        note("city:" + city.value_or("(none)"));
    }

private:
    // std::to_string gives six decimals and the trailing zeros are cut: 31.2304 becomes
    // "31.230400" and then "31.2304". A whole number keeps its point, so 31.0 would read "31." in
    // an expected line.
    static std::string number(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        return text;
    }
    void note(const std::string& what) { m_log.push_back(m_name + " " + what); }

    std::vector<std::string>& m_log;
    std::string m_name;
};

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        simulator().reset();
        // With this variable set, a fix can arrive that no case has scripted, as the test of the
        // setting shows. A value inherited from the shell is therefore removed before the case
        // begins.
        unsetenv("LYRANO_LOCATION");
        manager()->resetForTesting();
        screen = std::make_shared<Receiver>(log, "screen");
        upload = std::make_shared<Receiver>(log, "upload");
        manager()->setDelegate(screen);
        manager()->setUploadWorkDelegate(upload);
    }
    void TearDown() override {
        // The loop runs out first, while both receivers still live, so callbacks this case has
        // caused are delivered before manager and simulator are reset.
        settle();
        manager()->resetForTesting();
        simulator().reset();
        unsetenv("LYRANO_LOCATION");
    }
    static std::shared_ptr<VLLocationManager> manager() {
        return VLLocationManager::defaultLocationManager();
    }
    static LocationSimulator& simulator() { return LocationSimulator::shared(); }
    // Runs the main queue until the device has nothing more to say.
    void settle() {
        // The first run ends as soon as updating stops, or at the limit of 5. The second has a
        // condition that is never true, so it lasts its whole 0.05 and lets in answers that arrive
        // after updating has ended.
        platform::RunLoop::main().runUntil([] { return !manager()->locationMgr()->isUpdating(); }, 5);
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    // Reaches the manager by notification rather than by a call. A login makes it queue kind 0 and
    // start; a logout queues nothing.
    static void postLogin(bool login) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged",
                                                                   NSNumber::numberWithBool(login));
    }

    std::vector<std::string> log;
    // These pointers keep the receivers alive. The manager doesn't do so, as the test with the
    // gone delegate relies on, so a receiver held nowhere else would be skipped without a word.
    std::shared_ptr<Receiver> screen;
    std::shared_ptr<Receiver> upload;
};

// Five pushes leave four kinds, since the second 3 is dropped. The single fix then answers 3, 2
// and 4 in queue order, while the unknown 9 gives no callback but leaves the queue with the rest.
TEST_F(LocationManagerTest, oneFixServesEachQueuedKindOnceInOrder) {
    simulator().enqueue(LocationOutcome::fix(31.2304, 121.4737));
    manager()->pushRequestLocationWithType(3);
    manager()->pushRequestLocationWithType(3);
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    manager()->pushRequestLocationWithType(4);
    manager()->pushRequestLocationWithType(9);
    EXPECT_EQ(manager()->requestList(), (std::vector<int64_t>{3, 2, 4, 9}));
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen near:works 31.2304", "upload upload 31.2304",
                                             "screen near:people 31.2304"}));
    EXPECT_TRUE(manager()->requestList().empty());
    EXPECT_DOUBLE_EQ(manager()->oldLocation().longitude, 121.4737);
    EXPECT_EQ(simulator().startCount(), 1) << "queuing again while updating starts nothing new";
}

// Though the city kind is pushed first, its line comes second: the geocoder is asked while the fix
// is being handled, and its answer arrives later.
TEST_F(LocationManagerTest, theCityIsAskedFirstAndArrivesAfterTheNearbyCallback) {
    simulator().enqueue(LocationOutcome::fix(23.1291, 113.2644));
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeCity);
    manager()->pushRequestLocationWithType(3);
    // Starts at -1 so that a nearby callback that never came can't be mistaken for one that came
    // before any geocoding.
    int geocodesAtNearby = -1;
    // Reads the geocoder's counter inside the nearby callback, the one moment that shows which
    // came first, and then hands on to Receiver so that the log is filled as usual.
    struct Watch : Receiver {
        using Receiver::Receiver;
        void didUpdateLocationCoordinate2DForWork(double latitude, double longitude,
                                                  bool isForWork) override {
            *geocodes = LocationSimulator::shared().geocodeCount();
            Receiver::didUpdateLocationCoordinate2DForWork(latitude, longitude, isForWork);
        }
        int* geocodes = nullptr;
    };
    auto watch = std::make_shared<Watch>(log, "screen");
    watch->geocodes = &geocodesAtNearby;
    manager()->setDelegate(watch);
    settle();
    EXPECT_EQ(geocodesAtNearby, 1) << "the geocoder was asked before the nearby callback";
    EXPECT_EQ(log, (std::vector<std::string>{"screen near:works 23.1291", "screen city:广东省"}));
    EXPECT_TRUE(manager()->requestList().empty());
}

// Each placemark gives its own city line, and a state that isn't text counts as none. With no
// placemarks the result is failure 8, whether or not the geocoder supplied an error.
TEST_F(LocationManagerTest, placemarksReportTheirStateOnlyAsText) {
    struct Case {
        const char* name;
        GeocoderAnswer answer;
        std::vector<std::string> expected;
    };
    CLLocation here{{39.9, 116.4}};
    const Case cases[] = {
        {"two placemarks, one without a state",
         {{CLPlacemark{here, {{"State", "北京市"}}}, CLPlacemark{here, {{"City", "x"}}}}, std::nullopt},
         {"screen city:北京市", "screen city:(none)"}},
        {"a state that is a number",
         {{CLPlacemark{here, {{"State", 11}}}}, std::nullopt},
         {"screen city:(none)"}},
        {"an address that is no dictionary",
         {{CLPlacemark{here, nlohmann::json::array()}}, std::nullopt},
         {"screen city:(none)"}},
        {"an error without placemarks", {{}, NSError::make("kCLErrorDomain", 8)}, {"screen fail 8"}},
        {"no placemarks and no error", {{}, std::nullopt}, {"screen fail 8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The geocoder's answer and the fix are both scripted before the push, because the fix is
        // what sets the geocoder going.
        simulator().enqueueGeocoderAnswer(c.answer);
        simulator().enqueue(LocationOutcome::fix(here.coordinate.latitude, here.coordinate.longitude));
        manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeCity);
        settle();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(LocationManagerTest, aScreenThatTakesNoCityStartsNoGeocoder) {
    // The plain delegate lacks the city interface that Receiver also implements. The request is
    // dropped after the fix without a geocoder call, instead of waiting for a delegate that could
    // take it.
    auto plain = std::make_shared<VLLocationFinishedDelegate>();
    manager()->setDelegate(plain);
    simulator().enqueue(LocationOutcome::fix(39.9, 116.4));
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeCity);
    settle();
    EXPECT_EQ(simulator().geocodeCount(), 0);
    EXPECT_TRUE(manager()->requestList().empty());
}

TEST_F(LocationManagerTest, failuresGoToTheKindsThatAskedAndTheUserPositionFailsSilently) {
    simulator().enqueue(LocationOutcome::failure(kCLErrorNetwork));
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeUserPosition);
    settle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager()->requestList().empty());

    simulator().enqueue(LocationOutcome::failure(kCLErrorLocationUnknown));
    // Five kinds give four lines: 5 reports the general failure, 4 and 3 the nearby ones, 2 goes
    // to the upload delegate, and 0 stays silent. The lines follow the order of the pushes.
    for (int64_t kind : {5, 4, 0, 2, 3})
        manager()->pushRequestLocationWithType(kind);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen fail 0", "screen fail:people 0", "upload fail 0",
                                             "screen fail:works 0"}));
    EXPECT_TRUE(manager()->requestList().empty());
}

TEST_F(LocationManagerTest, aGoneDelegateIsSkippedAndItsKindStillLeavesTheQueue) {
    // Drops the last owner on the test's side, so the receiver is destroyed before the fix
    // arrives. The upload kind queued behind it must still be served.
    screen.reset();
    simulator().enqueue(LocationOutcome::fix(31.2, 121.4));
    manager()->pushRequestLocationWithType(3);
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"upload upload 31.2"}));
    EXPECT_TRUE(manager()->requestList().empty());
}

// An array without locations tells nothing: the updates go on, the queue
// waits, and the next answer serves it. A position off the globe is none.
TEST_F(LocationManagerTest, anEmptyArrayKeepsTheQueueAndAPositionOffTheGlobeFails) {
    simulator().enqueue(LocationOutcome::noLocations());
    simulator().enqueue(LocationOutcome::fix(31.2, 121.4));
    manager()->pushRequestLocationWithType(3);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen near:works 31.2"}));

    log.clear();
    // Latitude ends at 90, so 91 is no position. It reaches the nearby callback as failure 0, the
    // same code as an unknown location.
    simulator().enqueue(LocationOutcome::fix(91, 10));
    manager()->pushRequestLocationWithType(4);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen fail:people 0"}));
    EXPECT_TRUE(manager()->requestList().empty());
}

TEST_F(LocationManagerTest, kindsQueuedWhileOffWaitForTheNextStart) {
    simulator().setServicesEnabled(false);
    EXPECT_FALSE(manager()->locationServiceEnabled());
    // While the service is off a push is remembered, once per kind, but starts no updates. The
    // later login adds kind 0 and starts them, and that one fix serves the waiting 4 as well; kind
    // 0 leaves without a line.
    manager()->pushRequestLocationWithType(4);
    manager()->pushRequestLocationWithType(4);
    settle();
    EXPECT_EQ(simulator().startCount(), 0);
    EXPECT_EQ(manager()->requestList(), (std::vector<int64_t>{4}));

    simulator().setServicesEnabled(true);
    simulator().enqueue(LocationOutcome::fix(31.2, 121.4));
    postLogin(false);
    EXPECT_EQ(manager()->requestList(), (std::vector<int64_t>{4})) << "a logout queues nothing";
    postLogin(true);
    EXPECT_EQ(manager()->requestList(), (std::vector<int64_t>{4, 0}));
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen near:people 31.2"}));
    EXPECT_TRUE(manager()->requestList().empty());
}

// The status table: what counts as enabled.
TEST_F(LocationManagerTest, enabledMeansSwitchedOnAndAllowedOrNotYetAsked) {
    // The platform's values run from 0, not yet asked, through 1 restricted and 2 denied to 3 and
    // 4, the two allowed ones. 7 is none of them and counts as off.
    const std::pair<int, bool> statuses[] = {{0, true}, {1, false}, {2, false},
                                             {3, true}, {4, true},  {7, false}};
    for (auto [status, enabled] : statuses) {
        simulator().setAuthorizationStatus(status);
        EXPECT_EQ(manager()->locationServiceEnabled(), enabled) << status;
    }
    // An allowed status doesn't outweigh the device's own switch.
    simulator().setAuthorizationStatus(4);
    simulator().setServicesEnabled(false);
    EXPECT_FALSE(manager()->locationServiceEnabled());
}

TEST_F(LocationManagerTest, aRefusedPromptFailsTheNearbyKindsAndTellsBothDelegates) {
    simulator().setAuthorizationStatus(kCLAuthorizationStatusNotDetermined);
    // Changing the status may itself be reported to the delegates, so the loop is run and the log
    // emptied; what follows then stems from the prompt alone.
    settle();
    log.clear();
    simulator().setPromptAnswer(false);
    manager()->pushRequestLocationWithType(3);
    manager()->pushRequestLocationWithType(4);
    settle();
    // Two kinds share one prompt. Both delegates hear of the changed status before the failures,
    // which carry code 1, denied; the upload delegate gets no failure because its kind wasn't
    // queued.
    EXPECT_EQ(simulator().promptCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"screen auth", "upload auth", "screen fail:works 1",
                                             "screen fail:people 1"}));
    EXPECT_FALSE(manager()->locationServiceEnabled());
    EXPECT_TRUE(manager()->requestList().empty());
}

// Without setPromptAnswer the simulator allows. The kind pushed before the prompt is served
// without being pushed again.
TEST_F(LocationManagerTest, anAllowedPromptGoesOnToTheFix) {
    simulator().setAuthorizationStatus(kCLAuthorizationStatusNotDetermined);
    settle();
    log.clear();
    simulator().enqueue(LocationOutcome::fix(31.2, 121.4));
    manager()->pushRequestLocationWithType(3);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"screen auth", "upload auth", "screen near:works 31.2"}));
}

TEST_F(LocationManagerTest, theSettingGivesThePositionWhenItReads) {
    struct Case {
        const char* setting;
        bool reads;
        double latitude;
        double longitude;
    };
    // A setting reads only as two numbers with one comma, latitude within 90 and longitude within
    // 180 of zero. Thus "91,0" and "0,181" fail by range, "22.5" and "1,2,3" by count.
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
    // No outcome is scripted here, so the logged latitude can come only from the setting.
    setenv("LYRANO_LOCATION", "22.543096,114.057865", 1);
    manager()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeWorkUpload);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"upload upload 22.543096"}));
}

// Unscripted, the geocoder names the province whose centre lies nearest.
TEST_F(LocationManagerTest, theProvinceTableNamesTheNearestProvince) {
    struct Case {
        double latitude, longitude;
        const char* state;
    };
    // A null state marks a place too far from the table's centres: nearest isn't enough, and the
    // list stays empty rather than naming some province.
    const Case cases[] = {
        {22.5431, 114.0579, "广东省"}, {39.95, 116.3, "北京市"}, {43.8, 87.6, "新疆维吾尔自治区"},
        {31.3, 121.5, "上海市"},       {48.85, 2.35, nullptr},
    };
    for (const auto& c : cases) {
        auto placemarks = CLGeocoder::nearestProvince(CLLocation{{c.latitude, c.longitude}});
        if (!c.state) {
            EXPECT_TRUE(placemarks.empty()) << "far from every centre";
            continue;
        }
        ASSERT_EQ(placemarks.size(), 1u) << c.state;
        EXPECT_EQ(placemarks[0].addressDictionary["State"], c.state);
    }
}

} // namespace
