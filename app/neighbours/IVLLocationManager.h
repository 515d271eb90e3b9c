#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct NSError;

// What the location service tells those who asked for a position. Every
// operation has an empty default: a receiver answers what it needs.
class VLLocationFinishedDelegate {
public:
    virtual ~VLLocationFinishedDelegate() = default;
    // The app's permission changed; the receiver asks the service whether it may locate.
    virtual void locationManagerdidChangeAuthorizationStatus() {}
    // A position asked for a work upload (latitude, longitude in degrees).
    virtual void didUpdateLocationCoordinate2D(double, double) {}
    // No position for a work upload, or no place name for the region chooser.
    virtual void didFailWithError(const NSError&) {}
    // A position asked for the nearby works (isForWork) or the nearby people.
    virtual void didUpdateLocationCoordinate2DForWork(double, double, bool) {}
    virtual void didFailWithErrorForWork(const NSError&, bool) {}
};

// A receiver that takes the province or city name of the position. The
// service asks the geocoder only for a screen delegate that is one.
class VLLocationCityDelegate {
public:
    virtual ~VLLocationCityDelegate() = default;
    // The placemark's "State"; none when the placemark has no such text.
    virtual void didUpdateLocationCity(const std::optional<std::string>& city) = 0;
};

// The one location service: a request is queued by its kind, and one fix
// then serves every queued kind. Main thread.
class IVLLocationManager {
public:
    static constexpr int64_t kRequestTypeUserPosition = 0;
    // Kind 2: the position of a work just uploaded, for the upload-work delegate.
    static constexpr int64_t kRequestTypeWorkUpload = 2;
    static constexpr int64_t kRequestTypeNearbyWorks = 3;
    static constexpr int64_t kRequestTypeNearbyPeople = 4;
    static constexpr int64_t kRequestTypeCity = 5;

    virtual ~IVLLocationManager() = default;
    virtual void setUploadWorkDelegate(std::weak_ptr<VLLocationFinishedDelegate> delegate) = 0;
    // Queues the kind once and starts locating.
    virtual void pushRequestLocationWithType(int64_t type) = 0;
};
