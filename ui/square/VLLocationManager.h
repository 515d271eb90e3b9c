#pragma once

#include "app/neighbours/IVLLocationManager.h"
#include "platform/system/CLGeocoder.h"
#include "platform/system/CLLocationManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct NSNotification;

// The app's one location service over the system's location manager. A
// request is queued by its kind, each kind at most once; the first fix or
// failure serves every queued kind, stops the updates and empties the queue:
// the user's position (0) goes to the service, a work upload's (2) to the
// upload-work delegate, the nearby lists' (3 works, 4 people) to the screen
// delegate, and the city (5) through the geocoder to the screen delegate of
// the moment the geocoder answers. Every login queues the user's position.
// Main thread.
class VLLocationManager : public IVLLocationManager,
                          public CLLocationManagerDelegate,
                          public std::enable_shared_from_this<VLLocationManager> {
public:
    static std::shared_ptr<VLLocationManager> defaultLocationManager();

    VLLocationManager();
    ~VLLocationManager() override;

    // The device's switch is on and the app is allowed, or not yet asked.
    bool locationServiceEnabled() const;
    // Starts updates when enabled; starting while updating changes nothing.
    void updatingLocationImmediately();
    void pushRequestLocationWithType(int64_t type) override;

    std::shared_ptr<VLLocationFinishedDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLLocationFinishedDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<VLLocationFinishedDelegate> uploadWorkDelegate() const {
        return m_uploadWorkDelegate.lock();
    }
    void setUploadWorkDelegate(std::weak_ptr<VLLocationFinishedDelegate> delegate) override {
        m_uploadWorkDelegate = std::move(delegate);
    }

    const std::vector<int64_t>& requestList() const { return m_requestList; }
    const CLLocationCoordinate2D& oldLocation() const { return m_oldLocation; }
    const std::shared_ptr<CLLocationManager>& locationMgr() const { return m_locationMgr; }

    void didUpdateLocations(CLLocationManager& manager, const std::vector<CLLocation>& locations) override;
    void didFailWithError(CLLocationManager& manager, const NSError& error) override;
    void didChangeAuthorizationStatus(CLLocationManager& manager, int status) override;
    void locationManagerDidPauseLocationUpdates(CLLocationManager& manager) override;
    void locationManagerDidResumeLocationUpdates(CLLocationManager& manager) override;

    // Empties the queue, stops updates and forgets both delegates (tests).
    void resetForTesting();

private:
    void attach();
    void loginStateChangedWithNotification(const NSNotification& notification);
    void serveFix(const CLLocation& location, const std::vector<int64_t>& kinds);
    void serveFailure(const NSError& error, const std::vector<int64_t>& kinds);
    void reverseGeocode(const CLLocation& location);
    void answerCity(const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>& error);
    static void sendUserPosition(const CLLocationCoordinate2D& coordinate);
    static void logFailure(int64_t code);

    std::shared_ptr<CLLocationManager> m_locationMgr;
    CLLocationCoordinate2D m_oldLocation;
    std::vector<int64_t> m_requestList;
    std::weak_ptr<VLLocationFinishedDelegate> m_delegate;
    std::weak_ptr<VLLocationFinishedDelegate> m_uploadWorkDelegate;
};
