/*
 * Checks how a query is completed with the time and device fields and then signed. The signature
 * is computed over the items in sorted order, while the address keeps the order in which they were
 * given. The expected values are built from lists sorted by hand, so a change in the sorting shows
 * up as a different signature.
 */
#include "http/VLHTTPSigner.h"

#include "base/category/NSStringExtended.h"

#include <gtest/gtest.h>

namespace {

const VLDeviceIdentity kDevice{"x86_64", "D1CE", "lyrano_ip_3.3.4"};

// The constant is appended to the hex text of the first digest, and the result is hashed again.
std::string expectedSignature(const std::string& sortedJoined, const std::string& constant) {
    return md5HexDigest(md5HexDigest(stringEncode(sortedJoined)) + constant);
}

TEST(VLHTTPSigner, sortsWholeItemsWithoutCaseButKeepsTheCallersOrderInTheUrl) {
    struct Case {
        const char* query;
        const char* sortedJoined;
    };
    // The third query splits into "a=1", "", "b=2" and "". Sorted, the two empty items come first,
    // and joining them gives the leading "&&".
    const Case cases[] = {
        // "=" compares below "p", so A=1 comes before app_key.
        {"b=2&A=1", "A=1&app_key=D1CE&b=2&device_type=x86_64&time=7&ver=lyrano_ip_3.3.4"},
        // Upper-case keys sort by their letters.
        {"Name=x", "app_key=D1CE&device_type=x86_64&Name=x&time=7&ver=lyrano_ip_3.3.4"},
        // Empty items from "&&" and a trailing "&" take part and sort first.
        {"a=1&&b=2&", "&&a=1&app_key=D1CE&b=2&device_type=x86_64&time=7&ver=lyrano_ip_3.3.4"},
    };
    for (const auto& c : cases) {
        std::string query = VLHTTPSigner::signedQuery(std::string_view(c.query), 7, kDevice, "k0nstant1234z");
        std::string expected = std::string(c.query) +
                               "&time=7&device_type=x86_64&app_key=D1CE&ver=lyrano_ip_3.3.4" +
                               "&sign=" + expectedSignature(c.sortedJoined, "k0nstant1234z");
        EXPECT_EQ(query, expected) << c.query;
    }
}

TEST(VLHTTPSigner, escapesAreHashedEscapedAgain) {
    auto items = VLHTTPSigner::addCommonParams(std::string_view("q=a%20b"), 7, kDevice);
    EXPECT_EQ(items.front(), "q=a%20b");
    std::string joined = "app_key=D1CE&device_type=x86_64&q=a%20b&time=7&ver=lyrano_ip_3.3.4";
    // Hashing escapes the text once more, so "%20" becomes "%2520" and "=" becomes "%3D".
    EXPECT_NE(stringEncode(joined).find("q%3Da%2520b"), std::string::npos);
    EXPECT_EQ(VLHTTPSigner::signatureOf(items, "c"), expectedSignature(joined, "c"));
}

TEST(VLHTTPSigner, sameSecondSameSignatureAndAlwaysThirtyTwoUpperHexDigits) {
    std::string first = VLHTTPSigner::signedQuery(std::nullopt, 100, kDevice, "c");
    EXPECT_EQ(first, VLHTTPSigner::signedQuery(std::nullopt, 100, kDevice, "c"));
    EXPECT_NE(first, VLHTTPSigner::signedQuery(std::nullopt, 101, kDevice, "c"));
    EXPECT_EQ(first.rfind("time=100&device_type=", 0), 0u);
    std::string sign = first.substr(first.rfind("&sign=") + 6);
    ASSERT_EQ(sign.size(), 32u);
    for (char c : sign)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << sign;
    // An empty query adds no empty item; just the four common fields remain.
    EXPECT_EQ(VLHTTPSigner::addCommonParams(std::string_view(""), 1, kDevice).size(), 4u);
}

} // namespace
