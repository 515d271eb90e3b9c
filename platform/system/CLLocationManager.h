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

// The failure codes a manager reports.
constexpr int64_t kCLErrorLocationUnknown = 0;
constexpr int64_t kCLErrorDenied = 1;
constexpr int64_t kCLErrorNetwork = 2;

constexpr double kCLLocationAccuracyNearestTenMeters = 10;

class CLLocationManager;

class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>&) {}
    virtual void didFailWithError(CLLocationManager&, const NSError&) {}
    virtual void didChangeAuthorizationStatus(CLLocationManager&, int) {}
    virtual void locationManagerDidPauseLocationUpdates(CLLocationManager&) {}
    virtual void locationManagerDidResumeLocationUpdates(CLLocationManager&) {}
};

namespace platform {
class GeoClueLocator;
struct LocationOutcome;
} // namespace platform

// The device's position. The device switch, the authorisation and scripted
// answers come from platform::LocationSimulator, which tests script.
// Unscripted, a manager reports the position a test set, else the one the
// LYRANO_LOCATION setting gives as "latitude,longitude", else it asks the
// desktop's location service (platform::GeoClueLocator), whose refusal is a
// failure with kCLErrorDenied; without an answer from the service within
// kDesktopPatience seconds, or without the service, it fails with
// kCLErrorLocationUnknown. While updating, a manager delivers one answer per
// turn of the main queue (the service's once it comes, and the service is
// asked again kDesktopInterval seconds after each answer) until it is stopped.
// Main thread.
class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
public:
    static constexpr const char* kErrorDomain = "kCLErrorDomain";
    // How long the desktop's service may take, asking the user included.
    static constexpr double kDesktopPatience = 30;
    // How long a manager that goes on updating waits before it asks the service again.
    static constexpr double kDesktopInterval = 5;

    CLLocationManager();
    ~CLLocationManager();

    static bool locationServicesEnabled();
    static int authorizationStatus();

    // Asks the user while the status is not determined; the answer arrives
    // as an authorisation change.
    void requestWhenInUseAuthorization();
    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate);
    std::shared_ptr<CLLocationManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    double distanceFilter() const { return m_distanceFilter; }

    // Starting while already updating changes nothing.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // The position unscripted managers report from now on; none falls back to the setting.
    static void setPositionForTesting(std::optional<CLLocationCoordinate2D> position);
    static std::optional<CLLocationCoordinate2D> currentPosition();
    // "latitude,longitude" in degrees; none for any other text or a value out of range.
    static std::optional<CLLocationCoordinate2D> parsePosition(const std::string& text);

    // Called by the simulator: the next answer is due, or the status changed.
    void scheduleAnswer(double delay = 0);
    void deliverAuthorizationChange(int status);

private:
    void answer(uint64_t generation);
    void askDesktop(uint64_t generation);
    void desktopAnswered(uint64_t generation, const platform::LocationOutcome& outcome);
    void deliver(uint64_t generation, const platform::LocationOutcome& outcome, double nextAfter = 0);

    std::weak_ptr<CLLocationManagerDelegate> m_delegate;
    double m_desiredAccuracy = 0;
    double m_distanceFilter = 0;
    bool m_updating = false;
    uint64_t m_generation = 0;
    // The desktop's service while it is asked.
    std::unique_ptr<platform::GeoClueLocator> m_desktop;
    uint64_t m_desktopQuestion = 0;
};
