#pragma once

#include <cstdint>
#include <memory>

struct NSError;

// What the location service tells those who asked for a position. Every
// operation has an empty default: a receiver answers what it needs.
class VLLocationFinishedDelegate {
public:
    virtual ~VLLocationFinishedDelegate() = default;
    virtual void locationManagerdidChangeAuthorizationStatus() {}
    // A position asked for a work upload (latitude, longitude in degrees).
    virtual void didUpdateLocationCoordinate2D(double, double) {}
    virtual void didFailWithError(const NSError&) {}
};

// The one location service: a request is queued by its kind, and one fix
// then serves every queued kind. Main thread.
class IVLLocationManager {
public:
    // Kind 2: the position of a work just uploaded, for the upload-work delegate.
    static constexpr int64_t kRequestTypeWorkUpload = 2;

    virtual ~IVLLocationManager() = default;
    virtual void setUploadWorkDelegate(std::weak_ptr<VLLocationFinishedDelegate> delegate) = 0;
    // Queues the kind once and starts locating.
    virtual void pushRequestLocationWithType(int64_t type) = 0;
};
