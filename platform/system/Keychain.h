#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The stand-in for the system keychain's generic-password items: one JSON
// dictionary per service, in a file under Library/Keychain that only the
// user can read. Items hold credentials, so they are never stored in the
// clear: each is sealed (AES-256-GCM, the service name as associated data)
// with a key made once per install and kept beside them, mode 0600. Writes
// replace the whole item atomically.
class Keychain {
public:
    // The stored dictionary; nothing when there is none, or when the item
    // cannot be opened or is not a JSON object (a damaged item reads as empty).
    static std::optional<nlohmann::json> read(const std::string& service);
    static bool write(const std::string& service, const nlohmann::json& dictionary);
    // Forgets the item.
    static bool reset(const std::string& service);

    static std::string pathForService(const std::string& service);
    static std::string installKeyPath();
    // How many writes this process made, for tests that check a read writes nothing.
    static uint64_t writeCount();
};

} // namespace platform
