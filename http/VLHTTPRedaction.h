#pragma once

#include <string>
#include <string_view>

// Everything the request road writes to the log passes through here, so
// that passwords, sessions, receipts, keys, tokens, signatures and the texts
// users write ("content", private messages above all) never reach a log
// file. Values are hidden in query and form text (key=value) and in JSON
// text ("key":"value" or "key":number) alike.
class VLHTTPRedaction {
public:
    static constexpr std::string_view kHidden = "***";

    static std::string redact(std::string_view text);
    // Only the password and platform token values (password, oldpwd,
    // newpwd, access_token): what the log collector may receive of a failed URL.
    static std::string hidePasswords(std::string_view text);
};
