#pragma once

#include "platform/foundation/NSDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Shared helpers of many screens: wealth titles, counts for display, the
// emoji test of user texts, dates, and the two service-specific conversions
// (payment-order replies, media-CDN addresses) whose fixed values come from
// the service profile.
class VLGlobalFunc {
public:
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
