#include "NearbyScenes.h"

#include "SceneRenderer.h"
#include "ShellScenes.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/community/CommunityStore.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/system/LocationSimulator.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLLocationViewController.h"
#include "ui/square/VLNearbyViewController.h"
#include "ui/works/WorksNeighbours.h"

namespace {

using platform::LocationOutcome;
using platform::LocationSimulator;

constexpr const char* kLyraNearbyUid = "10001";
constexpr double kShanghaiLat = 31.2304;
constexpr double kShanghaiLon = 121.4737;

// The stand-in of these scenes, its users' and works' pictures on its picture host.
devservice::LocalStandIn& nearbyStandIn() {
    // Held by a static pointer and not deleted, so the scenes of one process share this service
    // and its database.
    static auto* local = new devservice::LocalStandIn();
    // The lambda runs on the first call only. If the service did not start, the picture addresses
    // stay unset and later calls do not retry; callers find out through started().
    static bool prepared = [] {
        if (!local->started())
            return false;
        devservice::CommunityStore store(local->service().state());
        const std::string image = local->service().baseUrl("image");
        // The address is put together inside SQL: uid 10001 ends in /pic/u10001s.jpg, and in the
        // next statement work 5002 ends in /pic/w5002.jpg.
        store.execute("UPDATE profiles SET headpic = ? || '/pic/u' || uid || 's.jpg'", {image});
        store.execute("UPDATE community_works SET pic = ? || '/pic/w' || id || '.jpg'", {image});
        return true;
    }();
    (void)prepared;
    return *local;
}

bool prepareNearbyService() {
    auto& local = nearbyStandIn();
    if (!local.started())
        return false;
    // The profile has to be set first, because the resolve map and the CA bundle below are read
    // from the current one.
    ServiceProfile::setCurrent(ServiceProfile::fromFile(local.service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
    platform::HttpClient::shared().setCaBundle(ServiceProfile::current()->caBundle());
    return true;
}

void installNearbyScreens() {
    SquareNeighbours::install();
    WorksNeighbours::install();
}

void logInLyraForNearby() {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = kLyraNearbyUid;
    info.sid = nearbyStandIn().service().state().openSession(kLyraNearbyUid);
    info.nickName = "Lyra";
}

// The device in Shanghai, answering at once; the location service forgets earlier scenes.
void placeDevice() {
    LocationSimulator::shared().reset();
    LocationSimulator::shared().setTestPosition(CLLocationCoordinate2D{kShanghaiLat, kShanghaiLon});
    VLLocationManager::defaultLocationManager()->resetForTesting();
}

// Waits until the location manager is idle and no HTTP operation is left, both at the same check,
// for at most 20 seconds. A timeout is not reported: the scene goes on with what it has, and the
// last 1.2 seconds let the screen finish moving.
void settle() {
    platform::RunLoop::main().runUntil(
        [] {
            return !VLLocationManager::defaultLocationManager()->locationMgr()->isUpdating() &&
                   platform::HttpClient::shared().operations().empty();
        },
        20);
    SceneRenderer::runFor(1.2);
}

void buildChooser(UIWindow& window, bool found) {
    placeDevice();
    // The failed answer is queued before the screen exists, so it is waiting when the position row
    // asks for a place name.
    if (!found)
        LocationSimulator::shared().enqueueGeocoderAnswer(
            {{}, NSError::make("kCLErrorDomain", kCLErrorGeocodeFoundNoResult)});
    buildSceneShell(window, installNearbyScreens);
    VLAppDelegate::rootNavController()->pushViewController(std::make_shared<VLLocationViewController>(true),
                                                           false);
    settle();
}

// The nearby screen on a segment, as the script before it leaves the device and the service.
void buildNearby(UIWindow& window, long segment, const std::function<void()>& script) {
    if (!prepareNearbyService())
        return;
    placeDevice();
    buildSceneShell(window, installNearbyScreens);
    logInLyraForNearby();
    // Runs after placeDevice, whose resets could undo it, and before the screen is created, so
    // that the first request already meets the scripted state.
    if (script)
        script();
    auto screen = std::make_shared<VLNearbyViewController>();
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
    settle();
    // Segment 0 needs no switch. Setting the index by code does not send the control's event, so
    // it is sent by hand, and the list it loads needs a settling of its own.
    if (segment != 0) {
        screen->segmentControl()->setSelectedSegmentIndex(segment);
        screen->segmentControl()->sendActionsForControlEvents(UIControlEventValueChanged);
        settle();
    }
}

// The path is given without its prefix: "/WorkLbs" is filed as "/nvl/mobile/WorkLbs".
void scriptApi(const std::string& path, int status, const std::string& body) {
    nearbyStandIn().service().scriptNext("api", "/nvl/mobile" + path,
                                         devservice::ScriptedReply(status, body));
}

} // namespace

std::vector<ScreenshotScenes::Scene> nearbyScenes() {
    return {
        {"region-chooser-found", "the region chooser with the whole country, its position row reading 上海",
         [](UIWindow& window) { buildChooser(window, true); }},
        {"region-chooser-failed", "the region chooser whose position row reads 定位失败",
         [](UIWindow& window) { buildChooser(window, false); }},
        {"nearby-works", "works published near Shanghai: cover, title, singer, gender, distance, counters",
         [](UIWindow& window) { buildNearby(window, 0, nullptr); }},
        {"nearby-people", "people near Shanghai with their levels and follow buttons",
         [](UIWindow& window) { buildNearby(window, 1, nullptr); }},
        {"nearby-location-off", "the nearby screen's hint while location is not allowed",
         [](UIWindow& window) {
             buildNearby(window, 0, [] {
                 LocationSimulator::shared().setAuthorizationStatus(kCLAuthorizationStatusDenied);
             });
         }},
        {"nearby-position-failed", "the nearby screen's hint when no position was found",
         [](UIWindow& window) {
             buildNearby(window, 0, [] {
                 // The position from placeDevice is still set; the scene depends on this queued
                 // failure being the answer to the first request.
                 LocationSimulator::shared().enqueue(LocationOutcome::failure(kCLErrorNetwork));
             });
         }},
        {"nearby-no-works", "the nearby screen's hint when no work is near",
         [](UIWindow& window) {
             buildNearby(window, 0, [] { scriptApi("/WorkLbs", 200, R"({"status":0,"list":[]})"); });
         }},
        {"nearby-no-people", "the nearby screen's hint when nobody is near",
         [](UIWindow& window) {
             // The segment and the scripted path must belong together: works on 0 with /WorkLbs,
             // people on 1 with /UserLbs. An empty list with status 200 is a successful load
             // without rows, unlike the 500 of the last scene.
             buildNearby(window, 1, [] { scriptApi("/UserLbs", 200, R"({"status":0,"list":[]})"); });
         }},
        {"nearby-load-failed", "the nearby screen's hint when the first page failed",
         [](UIWindow& window) { buildNearby(window, 0, [] { scriptApi("/WorkLbs", 500, "down"); }); }},
    };
}
