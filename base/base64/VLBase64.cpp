/*
 * Wraps Base64 coding for strings, with and without a key. The keyed pair sizes its own buffers
 * for the functions in Base64.h and turns their -1 into an empty string.
 */
#include "base/base64/VLBase64.h"

#include "base/Tools/TextEncoding.h"
#include "base/base64/Base64.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/Utf8.h"

#include <climits>
#include <cstdint>
#include <vector>

std::string VLBase64::Base64Encode(std::string_view text) {
    auto encoded = base64Encode(text);
    return std::string(encoded.begin(), encoded.end());
}

std::string VLBase64::Base64Decode(std::string_view base64) {
    auto decoded = base64Decode(base64);
    std::string text(decoded.begin(), decoded.end());
    return UTF8ToNSString(text.c_str());
}

std::string VLBase64::Base64Encode(std::string_view text, const std::string& key) {
    // Keeps the encoded length within int: 1073741823 bytes become 1431655764 characters.
    if (text.size() > INT_MAX / 2)
        return {};
    int count = static_cast<int>(text.size());
    // The extra byte is for the terminating zero that base64_encode_with_key insists on; the
    // resize below removes it.
    std::string encoded(static_cast<size_t>(base64_encode_length(count)) + 1, '\0');
    int length = base64_encode_with_key(encoded.data(), static_cast<int>(encoded.size()),
                                        reinterpret_cast<const uint8_t*>(text.data()), count, key.c_str());
    if (length < 0)
        return {};
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

std::string VLBase64::Base64Decode(const std::string& base64, const std::string& key) {
    if (base64.size() > INT_MAX)
        return {};
    // Four characters give at most 3 bytes, and the added 3 keeps the buffer from being empty, so
    // an empty text still passes a usable output pointer.
    std::vector<uint8_t> decoded(base64.size() / 4 * 3 + 3);
    int count =
        base64_decode_with_key(decoded.data(), static_cast<int>(decoded.size()), base64.c_str(), key.c_str());
    if (count < 0)
        return {};
    std::string text(decoded.begin(), decoded.begin() + count);
    // A wrong key usually shows up here, as bytes that are not UTF-8.
    return platform::Utf8::isValid(text) ? text : std::string();
}
