/*
 * Escapes, hashes, compares, encodes and measures UTF-8 texts, mostly by handing them to platform
 * helpers, OpenSSL and the Base64 routines. The functions do not depend on each other, and the
 * only state kept between calls is the digest algorithm and one digest context per thread. A
 * digest that fails and a Base64 input too long for the routines come back as an empty value, not
 * as an exception.
 */
#include "base/category/NSStringExtended.h"

#include "base/base64/Base64.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The algorithm is looked up once; each thread keeps a context, so a digest
// costs no look-up and no allocation.
const EVP_MD* md5Algorithm() {
    // The static is set once even when threads race for it. A failed fetch is remembered too, and
    // md5HexDigest then answers "" for the rest of the run.
    static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return algorithm;
}

} // namespace

std::string stringEncode(std::string_view text) {
    return platform::PercentEscapes::escape(text, "-_.");
}

std::optional<std::string> stringDecode(std::string_view text) {
    return platform::PercentEscapes::unescape(text, true);
}

std::string md5HexDigest(std::string_view text) {
    // Without a zero byte find answers npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    thread_local std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The init call starts the context afresh, so nothing of the thread's previous digest,
    // finished or not, leaks into this one.
    if (!context || !md5Algorithm() || !EVP_DigestInit_ex2(context.get(), md5Algorithm(), nullptr) ||
        !EVP_DigestUpdate(context.get(), text.data(), text.size()) ||
        !EVP_DigestFinal_ex(context.get(), digest, &size))
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Two digits for each byte, so the 16 bytes of MD5 give 32. A byte 0xAF becomes "A" from its
    // high half and "F" from its low half.
    std::string hex(2 * size, '0');
    for (unsigned int i = 0; i < size; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 15];
    }
    return hex;
}

bool isEmpty(std::string_view text) {
    return text.empty();
}

bool myContainsString(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool isEqualToNumber(std::string_view text, const nlohmann::json& object) {
    if (object.is_string())
        return object.get_ref<const std::string&>() == text;
    // Texts are compared, not values: "01" is not equal to the number 1.
    if (object.is_number())
        return platform::Json::description(object) == text;
    return false;
}

std::vector<uint8_t> base64Encode(std::string_view text) {
    // Base64 writes four characters for every three bytes, so half of INT_MAX as input still keeps
    // the encoded length within an int.
    if (text.size() > INT_MAX / 2)
        return {};
    int count = static_cast<int>(text.size());
    std::vector<uint8_t> encoded(static_cast<size_t>(base64_encode_length(count)));
    int length = base64_encode(reinterpret_cast<const uint8_t*>(text.data()), count,
                               reinterpret_cast<char*>(encoded.data()), static_cast<int>(encoded.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

std::vector<uint8_t> base64Decode(std::string_view text) {
    // The decoder takes its lengths as int, so a longer text cannot be handed over.
    if (text.size() > INT_MAX)
        return {};
    int length = static_cast<int>(text.size());
    std::vector<uint8_t> decoded(static_cast<size_t>(base64_decode_length(length)));
    int count = base64_decode(text.data(), length, decoded.data(), static_cast<int>(decoded.size()));
    decoded.resize(static_cast<size_t>(count));
    return decoded;
}

CGRect boundingRectWithSize(std::string_view text, CGSize size, const UIFont& font, double lineSpacing) {
    if (text.empty())
        return CGRectZero;
    NSAttributedString measured(std::string(text), {{NSFontAttributeName, font}});
    platform::TextLayout::Options options;
    // A side of zero or less goes to the layout as -1, not as its own value.
    options.width = size.width > 0 ? size.width : -1;
    options.height = size.height > 0 ? size.height : -1;
    options.lineBreakMode = NSLineBreakMode::ByWordWrapping;
    options.lineSpacing = lineSpacing;
    platform::TextLayout layout(measured, options);
    return {{0, 0}, layout.size()};
}
