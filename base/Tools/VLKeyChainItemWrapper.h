#pragma once

#include "platform/system/KeychainItem.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The app's keychain item (service "Lyrano_CREDENTIALS"): one dictionary,
// read and written whole, holding the device identifier that must outlive a
// reinstall and the typed login password. Every call reads the item anew.
class VLKeyChainItemWrapper {
public:
    static constexpr const char* kService = "Lyrano_CREDENTIALS";
    static constexpr const char* kUUIDKey = "UUIDKeyChainKey";

    // A new wrapper of the item, service "Lyrano_CREDENTIALS".
    static platform::KeychainItem keyChainGetInstance();
    // The stored dictionary, or nothing.
    static std::optional<nlohmann::json> queryDataDic();
    static bool writeKeysChainWithDictionary(const nlohmann::json& dictionary);
    // The dictionary's object for key; nothing when the item holds none.
    static std::optional<nlohmann::json> objectForKey(const std::string& key);
    // Sets key in the stored dictionary (an empty one when there is none).
    static bool setObject(const nlohmann::json& object, const std::string& key);
    static bool resetKeyChainItem();
    // The stored identifier; when it is missing, empty or "(null)", the
    // device's vendor identifier, stored first.
    static std::string deviceUUID();
};
