/*
 * Gathers helpers for screens: badge and text pictures, video stills, payment-reply and
 * media-address conversion, emoji detection, and number and date texts. The badge getters share
 * one path that loads a named sprite and cuts the level's cell from it. The shorter overloads of
 * the two service conversions fetch their fixed value from the current service profile and pass it
 * to the full ones, which depend on their arguments alone. No state is kept between calls.
 */
#include "base/Tools/VLGlobalFunc.h"

#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/TextEncoding.h"
#include "base/Tools/VLFileManager.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/media/VideoStill.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// The number under which VLFileManager::getPathWithType knows Documents/MyOpus; the two must
// change together.
constexpr long kMyWorksPathKind = 10;
constexpr double kStillTime = 1.0 / 30;

// A missing picture gives an empty array, never an array holding a null pointer.
std::vector<std::shared_ptr<UIImage>> arrayOf(std::shared_ptr<UIImage> image) {
    if (!image)
        return {};
    return {std::move(image)};
}

std::shared_ptr<UIImage> badge(const char* sprite, long level) {
    auto image = UIImage::imageNamed(sprite);
    return image ? VLGlobalFunc::getImageInAllImage(image, level) : nullptr;
}

// Ordered by rank, with five levels to a title; the position in the array is the level divided by
// five, so inserting a title shifts those after it.
constexpr const char* kRichTitles[] = {"平民", "乡绅", "骑士", "男爵", "子爵", "伯爵", "侯爵",
                                       "公爵", "大公", "国公", "王子", "亲王", "国王", "皇帝"};

bool isEmojiSymbol(UChar unit) {
    switch (unit) {
    case 0x00A9:
    case 0x00AE:
    case 0x2B1B:
    case 0x2B1C:
    case 0x2B50:
    case 0x2B55:
    case 0x3030:
    case 0x303D:
        return true;
    default:
        // The first range is broad and takes in arrows, mathematical operators and box drawing as
        // well as pictographs, so a plain "→" (U+2192) counts.
        return (unit >= 0x2100 && unit <= 0x27FF) || (unit >= 0x2934 && unit <= 0x2935) ||
               (unit >= 0x2B05 && unit <= 0x2B07) || (unit >= 0x3297 && unit <= 0x3299);
    }
}

// One user-perceived character, as UTF-16 units.
bool isEmojiSequence(const icu::UnicodeString& text, int32_t start, int32_t end) {
    int32_t length = end - start;
    UChar first = text.charAt(start);
    if (U16_IS_LEAD(first)) {
        if (length < 2 || !U16_IS_TRAIL(text.charAt(start + 1)))
            return false;
        // Only the first code point decides; whatever else belongs to the character, such as a
        // skin tone, is not looked at. U+1F600 counts, while the ideograph U+20000 lies outside
        // the range.
        UChar32 codePoint = U16_GET_SUPPLEMENTARY(first, text.charAt(start + 1));
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    if (U16_IS_SURROGATE(first))
        return false;
    if (length >= 2) {
        // A keycap: a digit, "#" or "*", then U+20E3, with or without the
        // emoji presentation selector between them.
        UChar second = text.charAt(start + 1);
        return second == 0x20E3 || (second == 0xFE0F && length >= 3 && text.charAt(start + 2) == 0x20E3);
    }
    return isEmojiSymbol(first);
}

} // namespace

std::optional<std::string> VLGlobalFunc::richLevelNameWithRichLevel(long level) {
    // Level 7 gives index 1 and level 69 gives 13, the last title; 70 is past the end. Division
    // rounds toward zero, so -4 to -1 still give the first title and -5 gives none.
    long index = level / 5;
    if (index < 0 || index >= static_cast<long>(std::size(kRichTitles)))
        return std::nullopt;
    return kRichTitles[index];
}

std::string VLGlobalFunc::decryptAlipayString(const std::vector<uint8_t>& data, std::string_view key) {
    // An empty key would make the remainder below a division by zero.
    if (key.empty())
        return {};
    std::string bytes;
    bytes.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        // The key repeats: with a key of three bytes, data byte 4 is combined with key byte 1. For
        // example, 0x1A with the key byte "a" (0x61) gives 0x7B, which is "{".
        char plain = static_cast<char>(data[i] ^ static_cast<uint8_t>(key[i % key.size()]));
        if (plain == '\0')
            break;
        bytes.push_back(plain);
    }
    std::string text = GB18030ToNSString(bytes);
    // Searched after the conversion on purpose: in GB18030 the byte of "}" can also be the second
    // half of a character, while in UTF-8 it stands only for itself. A text without a brace is
    // returned whole.
    size_t brace = text.rfind('}');
    if (brace != std::string::npos)
        text.resize(brace + 1);
    return text;
}

std::string VLGlobalFunc::decryptAlipayString(const std::vector<uint8_t>& data) {
    return decryptAlipayString(data, ServiceProfile::current()->constant("payment_order_key"));
}

std::string VLGlobalFunc::trimSafetyChainWithOriUrl(std::string_view url, std::string_view cdnBase) {
    constexpr std::string_view kResource = "/resource/";
    if (cdnBase.empty() || url.size() <= 19 || url.find(cdnBase) == std::string_view::npos)
        return {};
    // The first "/resource/" is taken. What stood between the base and it is dropped and what
    // follows is kept, a query string included: with base "B", "B/sign/123/resource/a.mp3" becomes
    // "B/resource/a.mp3".
    size_t resource = url.find(kResource);
    if (resource == std::string_view::npos)
        return {};
    return std::string(cdnBase) + std::string(url.substr(resource));
}

std::string VLGlobalFunc::trimSafetyChainWithOriUrl(std::string_view url) {
    return trimSafetyChainWithOriUrl(url, ServiceProfile::current()->constant("media_cdn_base"));
}

bool VLGlobalFunc::stringContainsEmoji(std::string_view text) {
    icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    // Character boundaries keep a digit and its keycap mark together, which isEmojiSequence needs
    // to recognise a keycap. The root locale makes the result independent of the device's
    // language.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return false;
    // The iterator refers to this string without copying it, so units must stay alive and
    // unchanged until the loop ends.
    characters->setText(units);
    int32_t start = characters->first();
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next())
        if (isEmojiSequence(units, start, end))
            return true;
    return false;
}

std::string VLGlobalFunc::formatNumberStringWithNumber(long number) {
    if (number <= 9999)
        return platform::FormatString("%ld", number);
    // The decimal appears only when the thousands digit is not zero: 12345 gives "1.2万", but 20500
    // gives "2万". This form rounds, so 19999 gives "2.0万", whereas the whole form below cuts off,
    // so 129999 gives "12万".
    if (number <= 99999 && (number / 1000) % 10 != 0)
        return platform::FormatString("%2.1f万", static_cast<double>(number) / 10000.0);
    return platform::FormatString("%ld万", number / 10000);
}

bool VLGlobalFunc::isToday(const std::optional<NSDate>& date) {
    if (!date)
        return false;
    // Both moments are formatted by the same formatter and compared as day texts, so the day
    // changes at midnight and not after 24 hours.
    NSDateFormatter day("yyyy-MM-dd");
    return day.stringFromDate(*date) == day.stringFromDate(NSDate::date());
}

std::string VLGlobalFunc::convertTimeToString(double secondsSince1970,
                                              std::optional<std::string_view> format) {
    // Only an absent format takes the default; an empty one goes to the formatter as given.
    NSDateFormatter formatter(format.value_or("yyyy-MM-dd HH:mm:ss"));
    return formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(secondsSince1970));
}

std::string VLGlobalFunc::convertTimeToString(double secondsSince1970) {
    return convertTimeToString(secondsSince1970, std::nullopt);
}

std::shared_ptr<UIImage> VLGlobalFunc::getImageWithHotlevel(long level) {
    return badge("family_hot_level", level);
}

std::shared_ptr<UIImage> VLGlobalFunc::getBigImageWithHotlevel(long level) {
    return badge("family_hot_level_big", level);
}

std::vector<std::shared_ptr<UIImage>> VLGlobalFunc::getImageArrayWithHotlevel(long level) {
    return arrayOf(getImageWithHotlevel(level));
}

std::shared_ptr<UIImage> VLGlobalFunc::getImageWithRichlevel(long level) {
    return badge("family_wealth_level", level);
}

std::shared_ptr<UIImage> VLGlobalFunc::getBigImageWithRichlevel(long level) {
    return badge("family_wealth_level_big", level);
}

std::vector<std::shared_ptr<UIImage>> VLGlobalFunc::getImageArrayWithRichlevel(long level) {
    return arrayOf(getImageWithRichlevel(level));
}

std::shared_ptr<UIImage> VLGlobalFunc::getImageInAllImage(const std::shared_ptr<UIImage>& sprite, long level) {
    if (!sprite)
        return nullptr;
    // The sprite is drawn at twice its point size, so a cell is a tenth of its width in points, doubled, in pixels.
    double cell = std::floor(sprite->size().width / 10 * 2);
    if (cell <= 0)
        return nullptr;
    // With a sprite 200 points wide the cell is 40 pixels, so level 23 is column 3 of row 2 and is
    // cut at x 120, y 80.
    long column = level % 10;
    // A level past the sprite's rows takes the last row: rows below it crop
    // nothing, and a level from a reply may be in the billions.
    const long lastRow = static_cast<long>(std::ceil(sprite->pixelHeight() / cell)) - 1;
    // Walks up from the level's row until a crop succeeds. With three rows, level 57 starts at row
    // 2 instead of 5 and keeps column 7. A picture without height has a last row of -1, so the
    // loop is skipped.
    for (long row = std::min(level / 10, lastRow); row >= 0; --row)
        if (auto cut = sprite->imageByCroppingToRect(CGRectMake(cell * column, cell * row, cell, cell)))
            return cut;
    return nullptr;
}

std::shared_ptr<UIImage> VLGlobalFunc::imageFromText(const std::string& text, double width, double height) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), false, 0);
    NSAttributedString drawn(text, {{NSFontAttributeName, UIFont::systemFontOfSize(15)},
                                    {NSForegroundColorAttributeName, HexColor(0xC96B28)}});
    drawn.drawInRect(CGRectMake(0, 0, width, height));
    // The picture must be taken before the context is closed, and the context must be closed
    // before returning, or later drawing would land in it.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIImage> VLGlobalFunc::getImageFromVideo(const std::string& path) {
    std::string file = path;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        file = VLFileManager::getPathWithType(kMyWorksPathKind) + "/" + std::filesystem::path(path).filename().string();
    // Covers both routes: the file may be missing from the folder too, or the path may name a
    // directory.
    if (!std::filesystem::is_regular_file(file, ignored))
        return nullptr;
    return platform::VideoStill::frameAt(file, kStillTime, UIScreen::mainScreen().currentMode().size);
}
