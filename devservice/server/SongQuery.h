#pragma once

#include <map>
#include <optional>
#include <string>

namespace devservice {

class DevProfile;

// The song server's enciphered query: "q" holds the whole query as Base64 of
// its cipher blocks, which the server runs back through the same network
// with the subkeys reversed.
class SongQuery {
public:
    // The plain query of an escaped or unescaped q value; nothing when it
    // does not decipher to text.
    static std::optional<std::string> decipher(const std::string& q, const DevProfile& profile);
    // The query's items, values percent-decoded.
    static std::map<std::string, std::string> items(const std::string& plainQuery);
};

} // namespace devservice
