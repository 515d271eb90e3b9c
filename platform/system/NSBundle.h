#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The app bundle's information list (Info.json in the bundle's resources):
// the version texts and the install channel.
class NSBundle {
public:
    // The list, read once. The bundle's own file wins; a build from the source
    // tree uses the one the build filled with the project's version.
    static nlohmann::json infoDictionary();
    // The text under key; nothing when missing or not a text.
    static std::optional<std::string> objectForInfoDictionaryKey(const std::string& key);

    // Tests put their own list in place; null reads the files again.
    static void setInfoDictionaryForTesting(std::optional<nlohmann::json> dictionary);
};
