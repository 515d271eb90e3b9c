#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An error passed to failure callbacks: an optional domain, a code and a text.
// The service's errors carry the server's message as the domain and its
// status as the code.
struct NSError {
    std::optional<std::string> domain;
    int64_t code = 0;
    std::string localizedDescription;

    static NSError make(std::string domain, int64_t code, std::string description = {}) {
        return NSError{std::move(domain), code, std::move(description)};
    }
    bool operator==(const NSError&) const = default;
};

// What a failure callback receives; empty where the design passes no error.
using NSErrorPtr = std::optional<NSError>;
