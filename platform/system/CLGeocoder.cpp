/*
 * Answers a reverse geocoding request with a scripted answer when the simulator has one, else with
 * the province whose listed point lies nearest. The answer is settled during the call, and only
 * the handler is put off to the main queue.
 */
#include "platform/system/CLGeocoder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/LocationSimulator.h"

#include <cmath>
#include <limits>

namespace {

struct ProvincePoint {
    const char* state;
    double latitude;
    double longitude;
};

// Each province's capital, named as the geocoder spells the province, and a
// few large cities nearer to a neighbour's capital than to their own.
constexpr ProvincePoint kProvincePoints[] = {
    {"北京市", 39.9042, 116.4074},          {"天津市", 39.3434, 117.3616},
    {"河北省", 38.0428, 114.5149},          {"山西省", 37.8706, 112.5489},
    {"内蒙古自治区", 40.8424, 111.7490},    {"辽宁省", 41.8057, 123.4315},
    {"辽宁省", 38.9140, 121.6147},          {"吉林省", 43.8171, 125.3235},
    {"黑龙江省", 45.8038, 126.5349},        {"上海市", 31.2304, 121.4737},
    {"江苏省", 32.0603, 118.7969},          {"浙江省", 30.2741, 120.1551},
    {"安徽省", 31.8206, 117.2272},          {"福建省", 26.0745, 119.2965},
    {"福建省", 24.4798, 118.0894},          {"江西省", 28.6820, 115.8579},
    {"山东省", 36.6512, 117.1201},          {"山东省", 36.0671, 120.3826},
    {"河南省", 34.7466, 113.6254},          {"湖北省", 30.5928, 114.3055},
    {"湖南省", 28.2282, 112.9388},          {"广东省", 23.1291, 113.2644},
    {"广东省", 22.5431, 114.0579},          {"广西壮族自治区", 22.8170, 108.3665},
    {"海南省", 20.0440, 110.1999},          {"重庆市", 29.5630, 106.5516},
    {"四川省", 30.5728, 104.0668},          {"贵州省", 26.6470, 106.6302},
    {"云南省", 25.0389, 102.7183},          {"西藏自治区", 29.6520, 91.1721},
    {"陕西省", 34.3416, 108.9398},          {"甘肃省", 36.0611, 103.8343},
    {"青海省", 36.6171, 101.7782},          {"宁夏回族自治区", 38.4872, 106.2309},
    {"新疆维吾尔自治区", 43.8256, 87.6168}, {"台湾省", 25.0330, 121.5654},
    {"香港特别行政区", 22.3193, 114.1694},  {"澳门特别行政区", 22.1987, 113.5439},
};

// A nearest point farther away than this counts as no place found; exactly this distance still
// matches.
constexpr double kFarthestKilometres = 1500;

// Great-circle distance by the haversine formula, with 6371 km as the Earth's radius. Coordinates
// come in degrees; one degree of latitude gives about 111 km.
double kilometresBetween(const CLLocationCoordinate2D& a, double latitude, double longitude) {
    constexpr double kRadians = M_PI / 180;
    double h = std::pow(std::sin((latitude - a.latitude) * kRadians / 2), 2) +
               std::cos(a.latitude * kRadians) * std::cos(latitude * kRadians) *
                   std::pow(std::sin((longitude - a.longitude) * kRadians / 2), 2);
    return 6371 * 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

} // namespace

// Since only listed points compete, a province's second row matters: 22.5431, 114.0579 is about 27
// km from Hong Kong's point but 104 km from Guangdong's capital, so its own row keeps it in
// Guangdong.
std::vector<CLPlacemark> CLGeocoder::nearestProvince(const CLLocation& location) {
    const ProvincePoint* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& point : kProvincePoints) {
        double km = kilometresBetween(location.coordinate, point.latitude, point.longitude);
        // The strict comparison keeps the earlier row on a tie. A NaN coordinate never passes it,
        // leaving nearest null and the result empty.
        if (km < best) {
            best = km;
            nearest = &point;
        }
    }
    if (!nearest || best > kFarthestKilometres)
        return {};
    // The placemark carries the location asked about, not the matched point's.
    return {CLPlacemark{location, {{"State", nearest->state}, {"Country", "中国"}}}};
}

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location, CompletionHandler completionHandler) {
    auto scripted = platform::LocationSimulator::shared().nextGeocoderAnswer();
    platform::GeocoderAnswer answer;
    if (scripted) {
        // A scripted answer is used whole, its error included, with no lookup.
        answer = std::move(*scripted);
    } else {
        answer.placemarks = nearestProvince(location);
        if (answer.placemarks.empty())
            answer.error = NSError::make("kCLErrorDomain", kCLErrorGeocodeFoundNoResult, "no place found");
    }
    // The lambda owns the answer and the handler and captures no geocoder, so the geocoder need
    // not outlive the request.
    DispatchQueue::main()->async(
        [answer = std::move(answer), completionHandler = std::move(completionHandler)] {
            if (completionHandler)
                completionHandler(answer.placemarks, answer.error);
        });
}
