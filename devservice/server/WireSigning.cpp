/*
 * Checks a signed query string by computing its signature again and comparing. verify() splits the
 * raw query, takes the closing "sign=" item off and passes the rest to signatureOf(), which
 * orders, joins, escapes and hashes it. The query must come in as it was sent, since decoding it
 * first would change the digest.
 */
#include "devservice/server/WireSigning.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace devservice {

namespace {

std::vector<std::string> splitItems(const std::string& query) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        // Without a further "&" the end is npos and substr() takes the rest. Even an empty query
        // gives one empty item, so verify() can call back() on the list.
        size_t end = query.find('&', start);
        items.push_back(query.substr(start, end - start));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

bool lessWithoutCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

} // namespace

bool WireSigning::verify(const std::string& rawQuery, const std::string& constant) {
    std::vector<std::string> items = splitItems(rawQuery);
    const std::string& last = items.back();
    if (last.rfind("sign=", 0) != 0)
        return false;
    // The value is copied before pop_back(), which destroys the string that "last" refers to.
    std::string sent = last.substr(5);
    items.pop_back();
    // A query that holds nothing but a signature is refused.
    return !items.empty() && sent == signatureOf(items, constant);
}

std::string WireSigning::signatureOf(const std::vector<std::string>& items, const std::string& constant) {
    std::vector<std::string> sorted = items;
    // Being stable, the sort leaves items that differ only in case in the order they were sent.
    std::stable_sort(sorted.begin(), sorted.end(), lessWithoutCase);
    std::string joined;
    for (size_t i = 0; i < sorted.size(); ++i)
        joined += (i ? "&" : "") + sorted[i];
    // "B=2&a=1" is sorted and escaped to "a%3D1%26B%3D2". The constant is appended to the hex text
    // of the first digest, not to its raw bytes.
    return md5UpperHex(md5UpperHex(escapeAll(joined)) + constant);
}

std::string WireSigning::md5UpperHex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string WireSigning::escapeAll(const std::string& text) {
    std::string out;
    char escape[4];
    // Unsigned, because std::isalnum is undefined for negative values and "%02X" must see 0 to
    // 255.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

} // namespace devservice
