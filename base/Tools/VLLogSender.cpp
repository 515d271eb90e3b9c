/*
 * Checks addresses and hands transfers to the shared HTTP client, set up from the current service
 * profile. Completion gets a bare status number, so transport errors and HTTP answers share one
 * channel.
 */
#include "base/Tools/VLLogSender.h"

#include "base/ServiceProfile.h"
#include "platform/net/HttpClient.h"

#include <cctype>
#include <string>

namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isAddressCharacter(char c) {
    static const std::string kMarks = "-._~:/?#[]@!$&'()*+,;=";
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || kMarks.find(c) != std::string::npos;
}

} // namespace

std::string VLLogSender::baseUrl(std::string_view role) {
    return ServiceProfile::current()->baseUrl(role);
}

bool VLLogSender::isValidAddress(std::string_view url) {
    if (url.find("://") == std::string_view::npos)
        return false;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%') {
            // An escape needs two digits after the sign: "%2F" passes, while "%2" at the end of
            // the text fails.
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
                return false;
            continue;
        }
        if (!isAddressCharacter(url[i]))
            return false;
    }
    return true;
}

void VLLogSender::send(platform::HttpTransfer transfer, Completion completion) {
    auto profile = ServiceProfile::current();
    auto& client = platform::HttpClient::shared();
    // The client is shared, so the profile's settings go in before start.
    client.setResolveMap(profile->resolveMap());
    client.setCaBundle(profile->caBundle());
    client.start(std::move(transfer),
                 [completion = std::move(completion)](const platform::HttpResult& result) {
                     // A failed transfer reports 0, which is no HTTP status.
                     if (completion)
                         completion(result.error ? 0 : result.response.status);
                 });
}
