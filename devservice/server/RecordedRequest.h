#pragma once

#include <string>
#include <utility>
#include <vector>

namespace devservice {

// One request as it reached the stand-in, before any decoding.
struct RecordedRequest {
    std::string method;
    std::string host;
    std::string role;
    // The request target exactly as sent: path and query, escapes included.
    std::string target;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string header(const std::string& name) const;
    // The raw query, without the "?"; empty when there is none.
    std::string query() const;
};

} // namespace devservice
