#pragma once

#include "platform/system/CLLocationManager.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

// A place found for a position. The address dictionary holds what the
// geocoder knows ("State": the province, or the city of a municipality;
// "Country"), in whatever types it sent.
struct CLPlacemark {
    CLLocation location;
    nlohmann::json addressDictionary = nlohmann::json::object();
};

// The failure code of a position no place was found for.
constexpr int64_t kCLErrorGeocodeFoundNoResult = 8;

// Turns a position into places. Answers come on the main queue: those
// platform::LocationSimulator was given, else the province whose centre lies
// nearest (within 1500 km; farther, an error without placemarks). Main thread.
class CLGeocoder {
public:
    using CompletionHandler =
        std::function<void(const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>& error)>;

    void reverseGeocodeLocation(const CLLocation& location, CompletionHandler completionHandler);

    // The answer of the province table alone.
    static std::vector<CLPlacemark> nearestProvince(const CLLocation& location);
};
