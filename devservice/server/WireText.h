#pragma once

#include <optional>
#include <string>

namespace devservice {

// Text forms the service's protocols use on the wire, written on the
// service's side independently of the client.
class WireText {
public:
    static std::string base64Encode(const std::string& bytes);
    // Nothing for text that is not Base64.
    static std::optional<std::string> base64Decode(const std::string& text);
    // Every byte XORed with the key's bytes in turn.
    static std::string xorWithKey(const std::string& bytes, const std::string& key);
    // Percent escapes undone; "+" stays "+" unless plusIsSpace.
    static std::string percentDecode(const std::string& text, bool plusIsSpace = false);
    // Every byte but letters, digits and "-._~" as %XX.
    static std::string percentEncode(const std::string& text);
};

} // namespace devservice
