/*
 * Collects location requests by kind in m_requestList and answers them together from one fix or
 * one failure. A push queues the kind and starts the system updates; the system then calls
 * didUpdateLocations or didFailWithError. Both stop the updates, take the queue out of the member
 * and hand it to serveFix or serveFailure, which choose the receiver by kind. That order matters,
 * because a receiver may push a new request while it is being served. The city takes one more
 * step, through the geocoder to answerCity.
 */
#include "ui/square/VLLocationManager.h"

#include "base/Tools/VLLog.h"
#include "http/square/VLHTTPSquareModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/system/CLGeocoder.h"
#include "platform/system/DeviceInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The notification's object is read as a boolean number: true for a login, false for a logout.
constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";

// The system asks for permission to locate while in use from version 8 on.
bool asksWhenInUse() {
    // atoi stops at the first dot, so "8.1.2" gives 8 and "10.3" gives 10. Comparing the strings
    // would put "10" before "8".
    return std::atoi(platform::DeviceInfo::systemVersion().c_str()) >= 8;
}

bool isOnTheGlobe(const CLLocationCoordinate2D& coordinate) {
    // The limits themselves count as valid: latitude 90 and longitude -180 pass, latitude 90.5
    // does not. NaN and infinity are refused as well.
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
           std::fabs(coordinate.latitude) <= 90 && std::fabs(coordinate.longitude) <= 180;
}

} // namespace

// The instance is built once, on first use. The shared pointer lives on the heap and is not
// deleted, so the manager is not torn down among other statics at exit.
std::shared_ptr<VLLocationManager> VLLocationManager::defaultLocationManager() {
    static auto* manager = new std::shared_ptr<VLLocationManager>([] {
        auto made = std::make_shared<VLLocationManager>();
        // Cannot move into the constructor: shared_from_this works only once make_shared has given
        // the object its owner.
        made->attach();
        return made;
    }());
    return *manager;
}

VLLocationManager::VLLocationManager() : m_locationMgr(std::make_shared<CLLocationManager>()) {
    m_locationMgr->setDesiredAccuracy(kCLLocationAccuracyNearestTenMeters);
    // In metres: the system reports a new position after a move of at least this distance.
    m_locationMgr->setDistanceFilter(10);
    // The block holds a raw this, so the destructor has to remove the observer. Registering here
    // means that logins count from the moment the manager is first asked for.
    NSNotificationCenter::defaultCenter().addObserver(
        this, kLoginStateChanged,
        [this](const NSNotification& notification) { loginStateChangedWithNotification(notification); });
}

VLLocationManager::~VLLocationManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    m_requestList.clear();
}

// The system manager holds its delegate weakly, which needs the shared owner;
// the permission prompt, when one is due, answers that delegate.
void VLLocationManager::attach() {
    m_locationMgr->setDelegate(std::weak_ptr<CLLocationManagerDelegate>(shared_from_this()));
    if (asksWhenInUse())
        m_locationMgr->requestWhenInUseAuthorization();
}

// A permission not yet decided counts as enabled, so a request made while the prompt is open still
// starts the updates. Denied and restricted give false.
bool VLLocationManager::locationServiceEnabled() const {
    if (!CLLocationManager::locationServicesEnabled())
        return false;
    int status = CLLocationManager::authorizationStatus();
    return status == kCLAuthorizationStatusNotDetermined ||
           status == kCLAuthorizationStatusAuthorizedAlways ||
           status == kCLAuthorizationStatusAuthorizedWhenInUse;
}

// With location off this does nothing: the queue keeps its kinds and no delegate is told. The next
// push tries again.
void VLLocationManager::updatingLocationImmediately() {
    if (locationServiceEnabled())
        m_locationMgr->startUpdatingLocation();
}

// A kind already queued still starts the updates: it may have been queued
// while location was off, and would otherwise wait for another kind.
void VLLocationManager::pushRequestLocationWithType(int64_t type) {
    // Pushing 5, 0, 5 leaves 5, 0 in the queue, which is also the order in which they are served.
    if (std::find(m_requestList.begin(), m_requestList.end(), type) == m_requestList.end())
        m_requestList.push_back(type);
    updatingLocationImmediately();
}

void VLLocationManager::loginStateChangedWithNotification(const NSNotification& notification) {
    auto login = NSNumber::fromObject(notification.object);
    // A logout, or an object that is not a number, queues nothing.
    if (login && login->boolValue())
        pushRequestLocationWithType(kRequestTypeUserPosition);
}

// An array without locations says nothing yet: the updates go on and the
// queue waits for the next answer. A position off the globe is no position.
void VLLocationManager::didUpdateLocations(CLLocationManager& manager,
                                           const std::vector<CLLocation>& locations) {
    if (locations.empty())
        return;
    const CLLocation& location = locations.front();
    // Takes the failure path, so a latitude of 91 also stops the updates and empties the queue,
    // and m_oldLocation keeps its previous value.
    if (!isOnTheGlobe(location.coordinate))
        return didFailWithError(manager, NSError::make(CLLocationManager::kErrorDomain,
                                                       kCLErrorLocationUnknown, "position off the globe"));
    // Must precede serving: a receiver that pushes a new request starts the updates again, and a
    // stop after that would leave the request waiting.
    manager.stopUpdatingLocation();
    m_oldLocation = location.coordinate;
    VLLOG("location:<%+.8f,%+.8f>", m_oldLocation.latitude, m_oldLocation.longitude);
    // The walk runs over the kinds queued before it: a kind queued by a
    // receiver stays queued and has started the updates again.
    std::vector<int64_t> kinds = std::move(m_requestList);
    // The standard leaves a moved-from vector in an unspecified state; clearing makes sure that it
    // is empty before receivers push into it.
    m_requestList.clear();
    serveFix(location, kinds);
}

// The weak delegates are locked anew for each kind, so a receiver that goes away or is replaced
// during the walk is noticed. A kind without a branch here, such as 1, is dropped.
void VLLocationManager::serveFix(const CLLocation& location, const std::vector<int64_t>& kinds) {
    const CLLocationCoordinate2D& at = location.coordinate;
    for (int64_t kind : kinds) {
        if (kind == kRequestTypeUserPosition) {
            sendUserPosition(at);
        } else if (kind == kRequestTypeWorkUpload) {
            if (auto receiver = m_uploadWorkDelegate.lock())
                receiver->didUpdateLocationCoordinate2D(at.latitude, at.longitude);
        } else if (kind == kRequestTypeNearbyWorks || kind == kRequestTypeNearbyPeople) {
            // One callback serves both nearby lists; its last argument is true for works (3) and
            // false for people (4).
            if (auto receiver = m_delegate.lock())
                receiver->didUpdateLocationCoordinate2DForWork(at.latitude, at.longitude,
                                                               kind == kRequestTypeNearbyWorks);
        } else if (kind == kRequestTypeCity) {
            // The cast only tests whether the screen delegate can take a city; if not, the
            // geocoder is not asked. The delegate is looked up again when the answer comes.
            if (std::dynamic_pointer_cast<VLLocationCityDelegate>(m_delegate.lock()))
                reverseGeocode(location);
        }
    }
}

void VLLocationManager::reverseGeocode(const CLLocation& location) {
    std::weak_ptr<VLLocationManager> weak = weak_from_this();
    // The block captures the geocoder itself, which keeps it alive after this method returns,
    // while the manager is captured weakly.
    auto geocoder = std::make_shared<CLGeocoder>();
    geocoder->reverseGeocodeLocation(location, [weak, geocoder](const std::vector<CLPlacemark>& placemarks,
                                                                const std::optional<NSError>& error) {
        if (auto self = weak.lock())
            self->answerCity(placemarks, error);
    });
}

// Every placemark goes to the screen delegate of the moment the answer
// arrives; its "State" counts only as a text. An answer without placemarks
// reaches that delegate as the city's failure, so that a chooser does not
// wait for a name that will not come.
void VLLocationManager::answerCity(const std::vector<CLPlacemark>& placemarks,
                                   const std::optional<NSError>& error) {
    if (placemarks.empty()) {
        if (auto receiver = m_delegate.lock())
            receiver->didFailWithError(error.value_or(NSError::make(
                CLLocationManager::kErrorDomain, kCLErrorGeocodeFoundNoResult, "no place found")));
        return;
    }
    for (const auto& placemark : placemarks) {
        // Looked up for each placemark, because handling one answer may release or replace the
        // delegate. With three placemarks a receiver that stays hears three times.
        auto receiver = std::dynamic_pointer_cast<VLLocationCityDelegate>(m_delegate.lock());
        if (!receiver)
            continue;
        const auto& address = placemark.addressDictionary;
        // Stays empty when the address is no object, lacks "State" or holds something other than
        // text there; the receiver is still called.
        std::optional<std::string> state;
        if (address.is_object() && address.contains("State") && address["State"].is_string())
            state = address["State"].get<std::string>();
        receiver->didUpdateLocationCity(state);
    }
}

// No delegate hears of the outcome; success and failure are just logged.
void VLLocationManager::sendUserPosition(const CLLocationCoordinate2D& coordinate) {
    VLHTTPSquareModel::defaultModel().fetchUserLocationWithLatitude(
        coordinate.latitude, coordinate.longitude, [](const auto&) { VLLOG("更新位置信息成功!"); },
        [](const NSErrorPtr& error) {
            VLLOG("更新位置信息失败！error:%s", error ? error->localizedDescription.c_str() : "(null)");
        });
}

// Reached from the system and from didUpdateLocations for an impossible position. Stop, take the
// queue, then serve: the same order as for a fix, and for the same reason.
void VLLocationManager::didFailWithError(CLLocationManager& manager, const NSError& error) {
    manager.stopUpdatingLocation();
    logFailure(error.code);
    std::vector<int64_t> kinds = std::move(m_requestList);
    m_requestList.clear();
    serveFailure(error, kinds);
}

void VLLocationManager::logFailure(int64_t code) {
    switch (code) {
    case kCLErrorDenied:
        VLLOG("用户关闭了定位功能。。。");
        break;
    case kCLErrorNetwork:
        VLLOG("没有网络。。。。");
        break;
    case kCLErrorLocationUnknown:
        VLLOG("获取不到定位。。");
        break;
    default:
        VLLOG("定位发生错误.");
        break;
    }
}

// The user's position (0) has no branch, so its failure goes no further than the log and the kind
// leaves the queue. A city failure needs no city delegate, since didFailWithError belongs to the
// base interface.
void VLLocationManager::serveFailure(const NSError& error, const std::vector<int64_t>& kinds) {
    for (int64_t kind : kinds) {
        if (kind == kRequestTypeWorkUpload) {
            if (auto receiver = m_uploadWorkDelegate.lock())
                receiver->didFailWithError(error);
        } else if (kind == kRequestTypeNearbyWorks || kind == kRequestTypeNearbyPeople) {
            if (auto receiver = m_delegate.lock())
                receiver->didFailWithErrorForWork(error, kind == kRequestTypeNearbyWorks);
        } else if (kind == kRequestTypeCity) {
            if (auto receiver = m_delegate.lock())
                receiver->didFailWithError(error);
        }
    }
}

// The new status is not passed on, so receivers have to query it themselves. An object set as both
// delegates is told twice. Queue and updates are left alone.
void VLLocationManager::didChangeAuthorizationStatus(CLLocationManager&, int) {
    if (auto receiver = m_delegate.lock())
        receiver->locationManagerdidChangeAuthorizationStatus();
    if (auto receiver = m_uploadWorkDelegate.lock())
        receiver->locationManagerdidChangeAuthorizationStatus();
}

void VLLocationManager::locationManagerDidPauseLocationUpdates(CLLocationManager&) {
    VLLOG("Pause location update...");
}

void VLLocationManager::locationManagerDidResumeLocationUpdates(CLLocationManager&) {
    VLLOG("Resume location update...");
}

// The login observer, the system delegate and m_oldLocation stay. A geocoder answer still on its
// way finds no delegate and goes nowhere.
void VLLocationManager::resetForTesting() {
    m_locationMgr->stopUpdatingLocation();
    m_requestList.clear();
    m_delegate.reset();
    m_uploadWorkDelegate.reset();
}
