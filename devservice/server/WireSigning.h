#pragma once

#include <string>
#include <vector>

namespace devservice {

// The signature that the production API and pay hosts demand, recomputed
// from the wire: the query items as sent, the common items included, sorted
// without case, joined, percent-escaped and hashed twice with the signing
// constant. Written from the wire format, independently of the client.
class WireSigning {
public:
    // True when the raw query ends in "sign=" and the digest of the items before it.
    static bool verify(const std::string& rawQuery, const std::string& constant);
    static std::string signatureOf(const std::vector<std::string>& items, const std::string& constant);

    static std::string md5UpperHex(const std::string& text);
    // Every byte but ASCII letters, digits, "-", "_" and "." becomes "%XX".
    static std::string escapeAll(const std::string& text);
};

} // namespace devservice
