/*
 * Turns the start of a UTF-8 name into a one-character key, "A" to "Z" or "#". An ASCII letter is
 * answered directly, while a name beginning with an ideograph in the range below is looked up in
 * ICU's Chinese alphabetic index. Failures along the way end in "#", so callers get a usable key.
 */
#include "ui/songs/VLSingerIndex.h"

#include <unicode/alphaindex.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace {

constexpr UChar32 kFirstIdeograph = 0x4E00;
constexpr UChar32 kLastIdeograph = 0x9FA6;

// The Chinese index is built once and never changes, so lookups from any
// thread share it.
const icu::AlphabeticIndex::ImmutableIndex* chineseIndex() {
    static const std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::AlphabeticIndex builder(icu::Locale("zh"), status);
        std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> built;
        if (U_SUCCESS(status))
            built.reset(builder.buildImmutableIndex(status));
        // A failed build stays null for the rest of the process, and pinyinInitial then answers
        // "#".
        if (U_FAILURE(status))
            built.reset();
        return built;
    }();
    return index.get();
}

std::string letterOrHash(UChar32 c) {
    // 'b' is 98, and 98 - 32 = 66 is 'B'.
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    return c >= 'A' && c <= 'Z' ? std::string(1, static_cast<char>(c)) : "#";
}

std::string pinyinInitial(std::string_view name) {
    const auto* index = chineseIndex();
    if (!index)
        return "#";
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    const int32_t bucket = index->getBucketIndex(text, status);
    const icu::AlphabeticIndex::Bucket* found = U_SUCCESS(status) ? index->getBucket(bucket) : nullptr;
    if (!found || found->getLabel().isEmpty())
        return "#";
    // Buckets outside the letters have a label that is no letter, which becomes "#".
    return letterOrHash(found->getLabel().char32At(0));
}

} // namespace

std::string VLSingerIndex::getFirstPinyinChar(std::string_view name) {
    if (name.empty())
        return "#";
    int32_t offset = 0;
    UChar32 first = 0;
    // Decodes one code point and sets first to a negative value for malformed UTF-8.
    U8_NEXT(reinterpret_cast<const uint8_t*>(name.data()), offset, static_cast<int32_t>(name.size()), first);
    if (first < 0)
        return "#";
    if (first >= kFirstIdeograph && first <= kLastIdeograph)
        return pinyinInitial(name);
    return letterOrHash(first);
}
