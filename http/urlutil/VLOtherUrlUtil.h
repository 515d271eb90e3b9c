#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <string>
#include <utility>
#include <vector>

// Parameters in the order the caller gave them.
using VLParameters = std::vector<std::pair<std::string, std::string>>;

// Builds the URLs that belong to no domain; among them the joining of a
// parameter list to a URL that every GET of the request manager uses.
class VLOtherUrlUtil : public VLBaseUrlUtil {
public:
    static VLOtherUrlUtil& defaultManager();

    // The URL, then "?k=v" for the first pair and "&k=v" for each further
    // one, unescaped; the URL unchanged for no pairs.
    std::string buildURLString(const std::string& url, const VLParameters& parameters) const;
    // The log collector's address reporting url, with its password values hidden.
    std::string buildLoginErrorBackWithUrlString(const std::string& url) const;
};
