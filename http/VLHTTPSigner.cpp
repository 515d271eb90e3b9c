/*
 * Turns a query into one that carries its own signature. signedQuery gathers the items with
 * addCommonParams, lets signatureOf hash a sorted copy of them, and joins the unsorted items with
 * the signature at the end. The hash therefore doesn't depend on the order in which items with
 * different texts were given.
 */
#include "http/VLHTTPSigner.h"

#include "base/category/NSStringExtended.h"

#include <algorithm>
#include <cctype>

namespace {

bool lessWithoutCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "&" : "") + items[i];
    return text;
}

} // namespace

std::vector<std::string> VLHTTPSigner::addCommonParams(std::optional<std::string_view> query, int64_t now,
                                                       const VLDeviceIdentity& identity) {
    std::vector<std::string> items;
    if (query && !query->empty()) {
        size_t start = 0;
        while (true) {
            size_t end = query->find('&', start);
            // After the last "&" end is npos, which as a count takes the rest. Empty pieces stay:
            // "a=1&&b=2" gives "a=1", "" and "b=2".
            items.emplace_back(query->substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    items.push_back("time=" + std::to_string(now));
    items.push_back("device_type=" + identity.platform);
    items.push_back("app_key=" + identity.uuid);
    items.push_back("ver=" + identity.clientVersion);
    return items;
}

std::string VLHTTPSigner::signatureOf(const std::vector<std::string>& items, const std::string& constant) {
    std::vector<std::string> sorted = items;
    // Items differing only in case compare equal; the stable sort keeps their given order.
    std::stable_sort(sorted.begin(), sorted.end(), lessWithoutCase);
    return md5HexDigest(md5HexDigest(stringEncode(joined(sorted))) + constant);
}

std::string VLHTTPSigner::signedQuery(std::optional<std::string_view> query, int64_t now,
                                      const VLDeviceIdentity& identity, const std::string& constant) {
    std::vector<std::string> items = addCommonParams(query, now, identity);
    // Computed before the push, so the signature doesn't cover itself.
    std::string sign = "sign=" + signatureOf(items, constant);
    items.push_back(std::move(sign));
    return joined(items);
}
