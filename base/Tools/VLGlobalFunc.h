#pragma once

#include "platform/foundation/NSDate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Shared helpers of many screens: wealth titles, counts for display, the
// emoji test of user texts, dates, and the two service-specific conversions
// (payment-order replies, media-CDN addresses) whose fixed values come from
// the service profile.
class UIImage;

class VLGlobalFunc {
public:
    // Badges of family hot levels and wealth levels, cut from the bundle's
    // sprites (rows of ten cells, drawn at twice the point size); nothing, or
    // an empty array, when the level has no cell.
    static std::shared_ptr<UIImage> getImageWithHotlevel(long level);
    static std::shared_ptr<UIImage> getBigImageWithHotlevel(long level);
    static std::vector<std::shared_ptr<UIImage>> getImageArrayWithHotlevel(long level);
    static std::shared_ptr<UIImage> getImageWithRichlevel(long level);
    static std::shared_ptr<UIImage> getBigImageWithRichlevel(long level);
    static std::vector<std::shared_ptr<UIImage>> getImageArrayWithRichlevel(long level);
    // The cell of level (row level / 10, column level % 10) of a sprite; when
    // the row lies outside the picture, the same column of the nearest row
    // above that has one.
    static std::shared_ptr<UIImage> getImageInAllImage(const std::shared_ptr<UIImage>& sprite, long level);

    // The text drawn from the top left of a width x height picture (screen
    // scale, transparent), in the 15-point system font, colour C96B28.
    static std::shared_ptr<UIImage> imageFromText(const std::string& text, double width, double height);

    // The frame at 1/30 s of a video, turned as the file says and bounded to
    // the screen's pixels. A path that does not exist is looked for by its
    // file name in the my-works folder.
    static std::shared_ptr<UIImage> getImageFromVideo(const std::string& path);

    // The wealth title of level / 5 (toward zero): 平民 ... 皇帝; nothing
    // outside the 14 titles.
    static std::optional<std::string> richLevelNameWithRichLevel(long level);

    // The payment-order reply, already Base64-decoded: XORed with the key
    // (from its start every key-length bytes), cut at the first zero byte,
    // read as GB18030 and cut after the last "}". "" when the text is not
    // GB18030 or the key is empty.
    static std::string decryptAlipayString(const std::vector<uint8_t>& data, std::string_view key);
    // The same with the service profile's "payment_order_key".
    static std::string decryptAlipayString(const std::vector<uint8_t>& data);

    // The media CDN's form of a work address: cdnBase followed by the part
    // from "/resource/" on, when the address is longer than 19 characters and
    // holds both; "" otherwise.
    static std::string trimSafetyChainWithOriUrl(std::string_view url, std::string_view cdnBase);
    // The same with the service profile's "media_cdn_base".
    static std::string trimSafetyChainWithOriUrl(std::string_view url);

    // True when a character of the text is an emoji by the app's rules (the
    // pictographs from U+1D000 to U+1F77F, keycaps, and a set of symbols).
    static bool stringContainsEmoji(std::string_view text);

    // Counts up to 9999 as they are; then in ten-thousands ("1.2万", "2万", "12万").
    static std::string formatNumberStringWithNumber(long number);

    // True when the date falls on today's local date.
    static bool isToday(const std::optional<NSDate>& date);
    // The local time in the format; "yyyy-MM-dd HH:mm:ss" when none is given.
    static std::string convertTimeToString(double secondsSince1970, std::optional<std::string_view> format);
    static std::string convertTimeToString(double secondsSince1970);
};
