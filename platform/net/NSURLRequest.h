#pragma once

#include <string>
#include <utility>

// A request for an address, as the web view loads it.
struct NSURLRequest {
    std::string URL;

    static NSURLRequest requestWithURL(std::string url) { return NSURLRequest{std::move(url)}; }
    bool operator==(const NSURLRequest&) const = default;
};
