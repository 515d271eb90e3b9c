/*
 * Small helpers for the screens: colours from numbers, a blank image, time texts and the main
 * screen's size. The time texts are worked out from the clock at the moment of the call, so they
 * age and need to be asked for again.
 */
#include "base/Tools/GlobalFunctions.h"

#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <cmath>

UIColor HexColor(unsigned rgb) {
    return HexColorWithAlpha(rgb, 255);
}

UIColor HexColorWithAlpha(unsigned rgb, unsigned alpha) {
    // Each shift moves one component into the low byte and the mask drops the rest: 0x336699 gives
    // 51, 102 and 153, or 0.2, 0.4 and 0.6. Bits above the lowest 24 are ignored.
    return UIColor((rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                   (alpha & 0xFF) / 255.0);
}

UIColor RGBColor(double red, double green, double blue) {
    return UIColor(red / 255, green / 255, blue / 255, 1);
}

std::shared_ptr<UIImage> ClearImageWithSize(double width, double height) {
    // A new image context starts cleared; nothing is drawn into it.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), false, 1);
    // The image has to be taken before the context ends, and each begin needs its end because
    // contexts stack.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::string TimeAgoString(int64_t secondsSince1970) {
    if (secondsSince1970 == 0)
        return {};
    auto now = static_cast<int64_t>(std::floor(NSDate::now()));
    int64_t elapsed = now - secondsSince1970;
    // The steps go by elapsed time: 299 seconds still fall here, 300 give 5 minutes, 3600 give 1
    // hour, and 1440 to 2879 minutes count as yesterday.
    if (elapsed < 300)
        return "刚刚";
    int64_t minutes = elapsed / 60;
    if (minutes <= 59)
        return platform::FormatString("%ld分钟前", minutes);
    if (minutes <= 1439)
        return platform::FormatString("%ld小时前", minutes / 60);
    if (minutes <= 2879)
        return "昨天";
    NSDateFormatter formatter("yyyy-MM-dd");
    std::string date = formatter.stringFromDate(
        NSDate::dateWithTimeIntervalSince1970(static_cast<double>(secondsSince1970)));
    std::string today = formatter.stringFromDate(NSDate::date());
    // The first four characters are the year; when they match, "2024-03-09" becomes "03-09". The
    // length test keeps substr(5) from throwing.
    if (date.size() >= 5 && date.compare(0, 4, today, 0, 4) == 0)
        return date.substr(5);
    return date;
}

std::string TimeAgoStringFromDate(const NSDate& date) {
    return TimeAgoString(static_cast<int64_t>(date.timeIntervalSince1970()));
}

std::string CurrentTimeString() {
    return NSDateFormatter("yyyy-MM-dd-HH-mm-ss").stringFromDate(NSDate::date());
}

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

double screenWidth() {
    return screenSize().width;
}
