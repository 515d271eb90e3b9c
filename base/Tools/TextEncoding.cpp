/*
 * Turns GB18030 and UTF-8 bytes into the app's UTF-8 strings. GB18030 input goes through a
 * per-thread ICU converter into UTF-16 units, which are then written out as UTF-8; UTF-8 input is
 * only checked and copied. Failure comes back as an empty string, so a caller cannot tell bad
 * input from empty input.
 */
#include "base/Tools/TextEncoding.h"

#include "platform/foundation/Utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// A converter serves one thread at a time, so each thread keeps its own.
UConverter* gb18030Converter() {
    // The lambda runs once per thread, so a failed open is remembered too: this thread's converter
    // then stays null and its GB18030 conversions return an empty string.
    thread_local ConverterPtr converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr opened(ucnv_open(GetGB18030Encoding().c_str(), &status));
        if (U_FAILURE(status))
            return ConverterPtr();
        // Stop at the first byte sequence that is not GB18030 instead of
        // putting a replacement character in its place.
        ucnv_setToUCallBack(opened.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        return U_FAILURE(status) ? ConverterPtr() : std::move(opened);
    }();
    return converter.get();
}

std::string utf16ToUtf8(const std::vector<UChar>& units, int32_t count) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Measures first: without a buffer ICU reports the needed length together with
    // U_BUFFER_OVERFLOW_ERROR, which is the expected outcome here and not a failure.
    u_strToUTF8(nullptr, 0, &length, units.data(), count, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    // ICU functions return at once when handed a failed status, so the overflow from measuring
    // must be cleared before the real call.
    status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), length, nullptr, units.data(), count, &status);
    return U_FAILURE(status) ? std::string() : text;
}

} // namespace

const std::string& GetGB18030Encoding() {
    static const std::string name = [] {
        UErrorCode status = U_ZERO_ERROR;
        const char* canonical = ucnv_getCanonicalName("gb18030", "", &status);
        return std::string(U_SUCCESS(status) && canonical ? canonical : "gb18030");
    }();
    return name;
}

std::string GB18030ToNSString(std::string_view bytes) {
    UConverter* converter = gb18030Converter();
    // Half of INT32_MAX keeps the size plus one within the 32-bit lengths passed to ICU below.
    if (!converter || bytes.size() > INT32_MAX / 2)
        return {};
    ucnv_reset(converter);
    // GB18030 never takes fewer bytes than UTF-16 units.
    std::vector<UChar> units(bytes.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t count = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    return utf16ToUtf8(units, count);
}

std::string GB18030ToNSString(const char* bytes) {
    return bytes ? GB18030ToNSString(std::string_view(bytes)) : "";
}

std::string UTF8ToNSString(const char* bytes) {
    if (!bytes)
        return {};
    std::string_view text(bytes);
    return platform::Utf8::isValid(text) ? std::string(text) : std::string();
}
