/*
 * Reads parts of a kept request: the first header whose name matches regardless of case, and the
 * text after the target's first "?".
 */
#include "devservice/server/RecordedRequest.h"

#include <strings.h>

namespace devservice {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

std::string RecordedRequest::query() const {
    auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

} // namespace devservice
