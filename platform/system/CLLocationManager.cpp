/*
 * Delivers position answers to a delegate through a chain of main queue turns. Starting schedules
 * answer(), which picks a scripted outcome, a fixed position or a question to the desktop's
 * service; deliver() hands the result over and schedules the next turn. The generation number ties
 * queued turns and open questions to one start, so what is left from before a stop falls away. A
 * manager must be owned by a shared_ptr, since its callbacks hold it through weak_from_this().
 */
#include "platform/system/CLLocationManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/GeoClueLocator.h"
#include "platform/system/LocationSimulator.h"

#include <cmath>
#include <cstdlib>

using platform::LocationOutcome;
using platform::LocationSimulator;

CLLocationManager::CLLocationManager() = default;

CLLocationManager::~CLLocationManager() = default;

bool CLLocationManager::locationServicesEnabled() {
    return LocationSimulator::shared().servicesEnabled();
}

int CLLocationManager::authorizationStatus() {
    return LocationSimulator::shared().authorizationStatus();
}

void CLLocationManager::setPositionForTesting(std::optional<CLLocationCoordinate2D> position) {
    LocationSimulator::shared().setTestPosition(position);
}

std::optional<CLLocationCoordinate2D> CLLocationManager::currentPosition() {
    if (auto position = LocationSimulator::shared().testPosition())
        return position;
    const char* setting = std::getenv("LYRANO_LOCATION");
    return setting ? parsePosition(setting) : std::nullopt;
}

std::optional<CLLocationCoordinate2D> CLLocationManager::parsePosition(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    auto number = [](const std::string& part) -> std::optional<double> {
        char* end = nullptr;
        double value = std::strtod(part.c_str(), &end);
        // An empty part needs its own test, because strtod would stop at its start, which is also
        // its end. The end test refuses trailing text: "1,2,3" fails because its longitude part is
        // "2,3". isfinite refuses "nan" and "inf", which strtod accepts.
        if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    auto latitude = number(text.substr(0, comma));
    auto longitude = number(text.substr(comma + 1));
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return CLLocationCoordinate2D{*latitude, *longitude};
}

void CLLocationManager::requestWhenInUseAuthorization() {
    LocationSimulator::shared().addManager(weak_from_this());
    LocationSimulator::shared().askUser();
}

void CLLocationManager::setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) {
    m_delegate = std::move(delegate);
    LocationSimulator::shared().addManager(weak_from_this());
}

void CLLocationManager::startUpdatingLocation() {
    if (m_updating)
        return;
    m_updating = true;
    // A turn still queued from an earlier start carries the old number and does nothing, so two
    // chains never run side by side.
    ++m_generation;
    LocationSimulator::shared().addManager(weak_from_this());
    LocationSimulator::shared().noteStart();
    scheduleAnswer();
}

void CLLocationManager::stopUpdatingLocation() {
    m_updating = false;
    ++m_generation;
    // Destroying the locator cancels its question and joins its thread; a later start can then ask
    // anew, as askDesktop() refuses while one exists.
    m_desktop.reset();
}

void CLLocationManager::scheduleAnswer(double delay) {
    uint64_t generation = m_generation;
    std::weak_ptr<CLLocationManager> weak = weak_from_this();
    auto next = [weak, generation] {
        if (auto manager = weak.lock())
            manager->answer(generation);
    };
    if (delay > 0)
        DispatchQueue::main()->after(delay, next);
    else
        DispatchQueue::main()->async(next);
}

void CLLocationManager::deliverAuthorizationChange(int status) {
    if (auto delegate = m_delegate.lock())
        delegate->didChangeAuthorizationStatus(*this, status);
}

// One answer per turn while updating; a manager that waits for the user's
// permission answers once the user has.
void CLLocationManager::answer(uint64_t generation) {
    if (!m_updating || generation != m_generation)
        return;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    auto& simulator = LocationSimulator::shared();
    int status = simulator.authorizationStatus();
    if (simulator.servicesEnabled() && status == kCLAuthorizationStatusNotDetermined)
        return simulator.askUser();
    // Denied stands unless the tests below pass, so a switched-off device reports it even while
    // the status is undetermined.
    LocationOutcome outcome = LocationOutcome::failure(kCLErrorDenied);
    if (simulator.servicesEnabled() && status != kCLAuthorizationStatusRestricted &&
        status != kCLAuthorizationStatusDenied) {
        if (auto scripted = simulator.nextOutcome())
            outcome = *scripted;
        else if (auto position = currentPosition())
            outcome = LocationOutcome::fix(position->latitude, position->longitude);
        else
            return askDesktop(generation);
    }
    deliver(generation, outcome);
}

// One question at a time; the patience runs on the main run loop's clock.
void CLLocationManager::askDesktop(uint64_t generation) {
    if (m_desktop)
        return;
    std::weak_ptr<CLLocationManager> weak = weak_from_this();
    const uint64_t question = ++m_desktopQuestion;
    m_desktop = std::make_unique<platform::GeoClueLocator>(
        m_desiredAccuracy, m_distanceFilter, [weak, generation](const LocationOutcome& outcome) {
            if (auto manager = weak.lock())
                manager->desktopAnswered(generation, outcome);
        });
    // The timer cannot be taken back, so it compares question numbers. If question 1 is answered
    // after 2 seconds and question 2 follows at 7, the timer of question 1 fires at 30, finds
    // number 2 and leaves it alone.
    DispatchQueue::main()->after(kDesktopPatience, [weak, generation, question] {
        auto manager = weak.lock();
        if (manager && manager->m_desktop && question == manager->m_desktopQuestion)
            manager->desktopAnswered(generation, LocationOutcome::failure(kCLErrorLocationUnknown));
    });
}

// A manager that goes on updating asks the service again after a pause, not
// at once: each question costs the service a client and maybe the user a prompt.
void CLLocationManager::desktopAnswered(uint64_t generation, const LocationOutcome& outcome) {
    // This runs inside the locator's own completion. The queued block holds the shared state with
    // that completion, so both outlive the locator destroyed here.
    m_desktop.reset();
    if (m_updating && generation == m_generation && m_delegate.lock())
        deliver(generation, outcome, kDesktopInterval);
}

void CLLocationManager::deliver(uint64_t generation, const LocationOutcome& outcome, double nextAfter) {
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    switch (outcome.kind) {
    case LocationOutcome::Kind::Fix:
        delegate->didUpdateLocations(*this, {CLLocation{outcome.coordinate}});
        break;
    case LocationOutcome::Kind::NoLocations:
        delegate->didUpdateLocations(*this, {});
        break;
    case LocationOutcome::Kind::Failure:
        delegate->didFailWithError(*this, NSError::make(kErrorDomain, outcome.code, "location failed"));
        break;
    }
    // The delegate may have stopped the manager, or stopped and restarted it, during the call
    // above. A restart has scheduled its own turn, so going on here as well would double the
    // answers.
    if (m_updating && generation == m_generation)
        scheduleAnswer(nextAfter);
}
