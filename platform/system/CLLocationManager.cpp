#include "platform/system/CLLocationManager.h"

#include "platform/foundation/DispatchQueue.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
std::optional<CLLocationCoordinate2D> g_testPosition;

} // namespace

void CLLocationManager::setPositionForTesting(std::optional<CLLocationCoordinate2D> position) {
    std::lock_guard lock(g_mutex);
    g_testPosition = position;
}

std::optional<CLLocationCoordinate2D> CLLocationManager::currentPosition() {
    {
        std::lock_guard lock(g_mutex);
        if (g_testPosition)
            return g_testPosition;
    }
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

void CLLocationManager::startUpdatingLocation() {
    if (m_updating)
        return;
    m_updating = true;
    uint64_t generation = ++m_generation;
    std::weak_ptr<CLLocationManager> weak = weak_from_this();
    DispatchQueue::main()->async([weak, generation] {
        if (auto manager = weak.lock())
            manager->answer(generation);
    });
}

void CLLocationManager::stopUpdatingLocation() {
    m_updating = false;
    ++m_generation;
}

void CLLocationManager::answer(uint64_t generation) {
    if (!m_updating || generation != m_generation)
        return;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (auto position = currentPosition())
        delegate->didUpdateLocations(*this, {CLLocation{*position}});
    else
        delegate->didFailWithError(
            *this, NSError::make(kErrorDomain, kCLErrorLocationUnknown, "no position could be determined"));
}
