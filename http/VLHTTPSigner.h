#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the signed hosts learn of the device with every request.
struct VLDeviceIdentity {
    std::string platform;
    std::string uuid;
    std::string clientVersion;
};

// The common items and the signature of requests to the production API and
// pay hosts. Items are the query's key=value texts as they stand in the URL,
// escapes included; they are never decoded or split.
class VLHTTPSigner {
public:
    // The query's items (none for no query or an empty one), then time,
    // device_type, app_key and ver.
    static std::vector<std::string> addCommonParams(std::optional<std::string_view> query, int64_t now,
                                                    const VLDeviceIdentity& identity);
    // The items sorted without case, joined with "&", escaped with
    // stringEncode, hashed, and hashed again with the constant after it.
    static std::string signatureOf(const std::vector<std::string>& items, const std::string& constant);
    // The query to send: the caller's items in their own order, the common
    // items and "sign=" with the signature.
    static std::string signedQuery(std::optional<std::string_view> query, int64_t now,
                                   const VLDeviceIdentity& identity, const std::string& constant);
};
