#include "ui/square/VLConstellationHelper.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"

#include <array>
#include <cstdlib>

namespace {

const std::array<const char*, 12> kSigns = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                                            "天秤座", "天蝎座", "射手座", "魔羯座", "水瓶座", "双鱼座"};

// One digit a month: the sign that begins in a month starts on day digit + 19.
constexpr const char* kThresholds = "102123444543";
// Position k names the sign that begins in month k; Capricorn stands at both ends
// for the early January days and for late December.
const std::array<const char*, 13> kSignByMonth = {"魔羯", "水瓶", "双鱼", "白羊", "金牛", "双子", "巨蟹",
                                                  "狮子", "处女", "天秤", "天蝎", "射手", "魔羯"};

} // namespace

int64_t VLConstellationHelper::convertStringToInteger(const std::string& name) {
    for (size_t i = 0; i < kSigns.size(); ++i)
        if (name == kSigns[i])
            return static_cast<int64_t>(i + 1);
    return 0;
}

std::string VLConstellationHelper::convertIntegerToString(int64_t number) {
    if (number < 1 || number > static_cast<int64_t>(kSigns.size()))
        return "";
    return kSigns[static_cast<size_t>(number - 1)];
}

int64_t VLConstellationHelper::getConstellationIntegerWithTimeInterval(int64_t seconds) {
    std::string text = NSDateFormatter("MM.dd").stringFromDate(
        NSDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds)));
    auto dot = text.find('.');
    if (dot == std::string::npos)
        return 0;
    int month = std::atoi(text.substr(0, dot).c_str());
    int day = std::atoi(text.substr(dot + 1).c_str());
    if (month < 1 || month > 12)
        return 0;
    int threshold = (kThresholds[month - 1] - '0') + 19;
    size_t position = static_cast<size_t>(day < threshold ? month - 1 : month);
    return convertStringToInteger(std::string(kSignByMonth[position]) + "座");
}
