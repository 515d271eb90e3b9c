#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every log line that may carry a request passes through here (the app's
// request road, the stand-in's request log), so that passwords, sessions,
// receipts, keys, tokens, signatures and the texts users write ("content",
// private messages above all) never reach a log file. Values are hidden in
// query and form text (key=value) and in JSON text ("key":"value" or
// "key":number) alike.
class LogRedaction {
public:
    static constexpr std::string_view kHidden = "***";

    static std::string redact(std::string_view text);
    // Only the password and platform token values (password, oldpwd,
    // newpwd, access_token): what the log collector may receive of a failed URL.
    static std::string hidePasswords(std::string_view text);
};

} // namespace platform
