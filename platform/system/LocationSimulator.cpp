/*
 * Holds the scripted state of a simulated location device and passes changes on to the managers
 * registered with it. Tests set values and queue answers; managers and the geocoder take them from
 * the front of the queues, and an empty result tells the caller that nothing is scripted. One
 * mutex guards the fields and is not recursive, so methods that reach managers first release it
 * and then work on a list of strong pointers from liveManagers(). Authorisation changes and prompt
 * answers go through the main queue, while pauses and resumes call the delegates directly.
 */
#include "platform/system/LocationSimulator.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

namespace platform {

LocationSimulator& LocationSimulator::shared() {
    // Never deleted, so the main-queue work that captures this in askUser() can't outlive it.
    static auto* simulator = new LocationSimulator();
    return *simulator;
}

void LocationSimulator::reset() {
    std::lock_guard lock(m_mutex);
    m_servicesEnabled = true;
    m_status = kCLAuthorizationStatusAuthorizedWhenInUse;
    m_promptAllows = true;
    // A prompt answer already queued finds this false and does nothing, so it can't change the
    // status after a reset.
    m_promptPending = false;
    m_promptCount = 0;
    m_startCount = 0;
    m_geocodeCount = 0;
    m_outcomes.clear();
    m_geocoderAnswers.clear();
    m_testPosition.reset();
}

void LocationSimulator::setServicesEnabled(bool on) {
    std::lock_guard lock(m_mutex);
    m_servicesEnabled = on;
}

bool LocationSimulator::servicesEnabled() {
    std::lock_guard lock(m_mutex);
    return m_servicesEnabled;
}

void LocationSimulator::setAuthorizationStatus(int status) {
    {
        // The lock ends with this block because liveManagers() takes the same mutex; holding it
        // across the loop would deadlock.
        std::lock_guard lock(m_mutex);
        m_status = status;
    }
    for (const auto& manager : liveManagers()) {
        std::weak_ptr<CLLocationManager> weak = manager;
        // Carries the status by value, so two changes in a row are delivered as two values even if
        // the second is set before the first arrives. The weak pointer lets a manager die while
        // its notice waits.
        DispatchQueue::main()->async([weak, status] {
            if (auto target = weak.lock())
                target->deliverAuthorizationChange(status);
        });
    }
}

int LocationSimulator::authorizationStatus() {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void LocationSimulator::setPromptAnswer(bool allow) {
    std::lock_guard lock(m_mutex);
    m_promptAllows = allow;
}

int LocationSimulator::promptCount() {
    std::lock_guard lock(m_mutex);
    return m_promptCount;
}

void LocationSimulator::enqueue(const LocationOutcome& outcome) {
    std::lock_guard lock(m_mutex);
    m_outcomes.push_back(outcome);
}

size_t LocationSimulator::pendingOutcomes() {
    std::lock_guard lock(m_mutex);
    return m_outcomes.size();
}

int LocationSimulator::startCount() {
    std::lock_guard lock(m_mutex);
    return m_startCount;
}

void LocationSimulator::pauseUpdates() {
    // The delegate is called without the lock held, so it may call back into the simulator; the
    // strong pointer keeps the manager alive meanwhile.
    for (const auto& manager : liveManagers())
        if (auto delegate = manager->delegate(); delegate && manager->isUpdating())
            delegate->locationManagerDidPauseLocationUpdates(*manager);
}

void LocationSimulator::resumeUpdates() {
    for (const auto& manager : liveManagers())
        if (auto delegate = manager->delegate(); delegate && manager->isUpdating())
            delegate->locationManagerDidResumeLocationUpdates(*manager);
}

void LocationSimulator::enqueueGeocoderAnswer(GeocoderAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_geocoderAnswers.push_back(std::move(answer));
}

int LocationSimulator::geocodeCount() {
    std::lock_guard lock(m_mutex);
    return m_geocodeCount;
}

void LocationSimulator::setTestPosition(std::optional<CLLocationCoordinate2D> position) {
    std::lock_guard lock(m_mutex);
    m_testPosition = position;
}

std::optional<CLLocationCoordinate2D> LocationSimulator::testPosition() {
    std::lock_guard lock(m_mutex);
    return m_testPosition;
}

void LocationSimulator::addManager(const std::weak_ptr<CLLocationManager>& manager) {
    std::lock_guard lock(m_mutex);
    // Dropping dead entries here keeps the list from growing as managers come and go.
    std::erase_if(m_managers, [](const auto& known) { return known.expired(); });
    // Two weak pointers are the same when neither orders before the other, which compares
    // ownership without locking them. A manager added twice is thus kept once and hears each
    // change once.
    auto same = [&](const auto& known) {
        return !known.owner_before(manager) && !manager.owner_before(known);
    };
    if (std::none_of(m_managers.begin(), m_managers.end(), same))
        m_managers.push_back(manager);
}

// The system asks once at a time; the user's answer comes in a later turn.
void LocationSimulator::askUser() {
    {
        std::lock_guard lock(m_mutex);
        // Asking again before the answer arrives is ignored: three calls in one turn show one
        // prompt and raise the count by 1.
        if (m_status != kCLAuthorizationStatusNotDetermined || m_promptPending)
            return;
        m_promptPending = true;
        ++m_promptCount;
    }
    DispatchQueue::main()->async([this] { answerPrompt(); });
}

void LocationSimulator::answerPrompt() {
    int status = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_promptPending)
            return;
        m_promptPending = false;
        // The scripted answer is read now, not when the app asked, so setPromptAnswer() still
        // counts between the two.
        status = m_promptAllows ? kCLAuthorizationStatusAuthorizedWhenInUse : kCLAuthorizationStatusDenied;
    }
    // Comes first so that the new status is stored, and its notices queued, before waiting
    // managers schedule their answers.
    setAuthorizationStatus(status);
    // Managers that waited for the answer go on: with a fix, or with a refusal.
    for (const auto& manager : liveManagers())
        if (manager->isUpdating())
            manager->scheduleAnswer();
}

void LocationSimulator::noteStart() {
    std::lock_guard lock(m_mutex);
    ++m_startCount;
}

std::optional<LocationOutcome> LocationSimulator::nextOutcome() {
    std::lock_guard lock(m_mutex);
    if (m_outcomes.empty())
        return std::nullopt;
    LocationOutcome outcome = m_outcomes.front();
    m_outcomes.pop_front();
    return outcome;
}

std::optional<GeocoderAnswer> LocationSimulator::nextGeocoderAnswer() {
    std::lock_guard lock(m_mutex);
    // Counts each request, including those that find no scripted answer.
    ++m_geocodeCount;
    if (m_geocoderAnswers.empty())
        return std::nullopt;
    GeocoderAnswer answer = std::move(m_geocoderAnswers.front());
    m_geocoderAnswers.pop_front();
    return answer;
}

// Copies the living managers in the order they were added. Callers can walk the copy without the
// lock, even if a delegate adds or releases managers meanwhile.
std::vector<std::shared_ptr<CLLocationManager>> LocationSimulator::liveManagers() {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<CLLocationManager>> live;
    for (const auto& manager : m_managers)
        if (auto strong = manager.lock())
            live.push_back(strong);
    return live;
}

} // namespace platform
