#pragma once

#include "platform/system/CLGeocoder.h"
#include "platform/system/CLLocationManager.h"
#include "platform/system/LocationOutcome.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The geocoder's answer: placemarks, or an error and none.
struct GeocoderAnswer {
    std::vector<CLPlacemark> placemarks;
    std::optional<NSError> error;
};

// What the device's location services do, as tests script them: the device
// switch, the app's authorisation and the user's answer when asked for it,
// the answers to updating managers in order, pauses and resumes, and the
// geocoder's answers. Unscripted, the device is on, the app may locate when
// in use, and answers fall back to the set position (CLLocationManager) and
// to the nearest province centre (CLGeocoder). Main thread.
class LocationSimulator {
public:
    static LocationSimulator& shared();

    // Back to the unscripted device; managers stay known.
    void reset();

    void setServicesEnabled(bool on);
    bool servicesEnabled();
    // Changes the status; every manager's delegate hears of it on the main queue.
    void setAuthorizationStatus(int status);
    int authorizationStatus();
    // The user's answer when the app asks while the status is not determined:
    // allowing gives "when in use", refusing gives "denied" and a failure with
    // kCLErrorDenied to managers that are updating.
    void setPromptAnswer(bool allow);
    int promptCount();

    void enqueue(const LocationOutcome& outcome);
    size_t pendingOutcomes();
    // Starts that began updating, counted since the last reset.
    int startCount();

    // Each manager that is updating hears of a pause or a resume at once.
    void pauseUpdates();
    void resumeUpdates();

    void enqueueGeocoderAnswer(GeocoderAnswer answer);
    int geocodeCount();

    void setTestPosition(std::optional<CLLocationCoordinate2D> position);
    std::optional<CLLocationCoordinate2D> testPosition();

    // Used by the managers and the geocoder.
    void addManager(const std::weak_ptr<CLLocationManager>& manager);
    void askUser();
    void noteStart();
    std::optional<LocationOutcome> nextOutcome();
    std::optional<GeocoderAnswer> nextGeocoderAnswer();

private:
    std::vector<std::shared_ptr<CLLocationManager>> liveManagers();
    void answerPrompt();

    std::mutex m_mutex;
    bool m_servicesEnabled = true;
    int m_status = kCLAuthorizationStatusAuthorizedWhenInUse;
    bool m_promptAllows = true;
    bool m_promptPending = false;
    int m_promptCount = 0;
    int m_startCount = 0;
    int m_geocodeCount = 0;
    std::deque<LocationOutcome> m_outcomes;
    std::deque<GeocoderAnswer> m_geocoderAnswers;
    std::optional<CLLocationCoordinate2D> m_testPosition;
    std::vector<std::weak_ptr<CLLocationManager>> m_managers;
};

} // namespace platform
