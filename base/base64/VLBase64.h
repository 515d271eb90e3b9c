#pragma once

#include <string>
#include <string_view>

// Base64 from text to text. Decoding results are read as UTF-8; input that
// does not decode, or bytes that are not UTF-8, give "".
class VLBase64 {
public:
    static std::string Base64Encode(std::string_view text);
    // The decoded text up to its first zero byte; "" unless the input is strict Base64.
    static std::string Base64Decode(std::string_view base64);
    // The text's bytes XORed with the key, then Base64; "" for an empty key.
    static std::string Base64Encode(std::string_view text, const std::string& key);
    // Lenient decoding, then the key XOR; "" for malformed input or an empty key.
    static std::string Base64Decode(const std::string& base64, const std::string& key);
};
