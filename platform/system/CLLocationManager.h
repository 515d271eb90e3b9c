#pragma once

#include "platform/foundation/NSError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CLLocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
};

struct CLLocation {
    CLLocationCoordinate2D coordinate;
};

enum CLAuthorizationStatus : int {
    kCLAuthorizationStatusNotDetermined = 0,
    kCLAuthorizationStatusRestricted = 1,
    kCLAuthorizationStatusDenied = 2,
    kCLAuthorizationStatusAuthorizedAlways = 3,
    kCLAuthorizationStatusAuthorizedWhenInUse = 4,
};

// The failure code when no position could be determined.
constexpr int64_t kCLErrorLocationUnknown = 0;

class CLLocationManager;

class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>&) {}
    virtual void didFailWithError(CLLocationManager&, const NSError&) {}
    virtual void didChangeAuthorizationStatus(CLLocationManager&, int) {}
};

// The device's position. A desktop knows no position of its own: every
// manager reports the one a test set, else the one the LYRANO_LOCATION
// setting gives as "latitude,longitude", else it fails with
// kCLErrorLocationUnknown. Each start brings one answer on the main queue
// unless updates are stopped first. The app counts as allowed to ask.
class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
public:
    static constexpr const char* kErrorDomain = "kCLErrorDomain";

    static bool locationServicesEnabled() { return true; }
    static int authorizationStatus() { return kCLAuthorizationStatusAuthorizedWhenInUse; }

    void requestWhenInUseAuthorization() {}
    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // The position every manager reports from now on; none falls back to the setting.
    static void setPositionForTesting(std::optional<CLLocationCoordinate2D> position);
    static std::optional<CLLocationCoordinate2D> currentPosition();
    // "latitude,longitude" in degrees; none for any other text or a value out of range.
    static std::optional<CLLocationCoordinate2D> parsePosition(const std::string& text);

private:
    void answer(uint64_t generation);

    std::weak_ptr<CLLocationManagerDelegate> m_delegate;
    double m_desiredAccuracy = 0;
    double m_distanceFilter = 0;
    bool m_updating = false;
    uint64_t m_generation = 0;
};
