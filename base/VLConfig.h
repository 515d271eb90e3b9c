#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The service's configuration: lines of a key, "=" and a value that switch
// features on and off. Kept as one process-wide dictionary (absent until the
// first load or parse, which matters for the flags' answers), stored as JSON
// in the settings store between runs. Also tells the build's channel.
class VLConfig {
public:
    static constexpr const char* kStoreChannelName = "App Store";

    // Reads the stored configuration; NO (and nothing changes) when none is
    // stored. A stored text that is no dictionary leaves the dictionary as it
    // was, or empty when there was none, and still answers YES.
    static bool loadConfigFromDB();
    static void saveConfigToDB();
    // Parses a configuration text into the dictionary and stores it; NO for
    // no text or an empty one. Later lines win; keys it does not mention keep
    // their values; nothing is ever removed.
    static bool parseConfigWithString(std::optional<std::string_view> text);

    static bool isApproved();
    static bool isShareEnabled();
    static bool isVideoUploadTheme();
    static bool isOpenBarrage();
    static bool isTestModeEnabled();
    static bool isPrintLogEnabled();
    static bool isSquareLatestWorkEnabled();
    static bool isHappyNewYear();

    // "Channel Name" of the bundle information; nothing when it is missing.
    static std::optional<std::string> channelName();
    // YES for every build but the store build, also when the name is missing.
    static bool isQudaoIPA();

    // Told whether test mode is on after every load that finds a stored text
    // and after every parse. The hosts install their switch here.
    static void setTestModeHandler(std::function<void(bool)> handler);

    // Tests: the dictionary and its text as now held, and its removal.
    static std::optional<std::string> dictionaryJsonForTesting();
    static void resetForTesting();
};
