/*
 * Finds which charset a page or sheet declares and converts its bytes to UTF-8 through ICU. The
 * name found by the first step feeds the second, which maps it to a converter, decodes to UTF-16,
 * replaces NULs there and encodes the result. An empty string comes back when a conversion fails.
 */
#include "platform/net/WebTextDecoder.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace platform {

namespace {

// How far into a page its <meta> charset declaration is looked for.
constexpr size_t kSniffBytes = 4096;

// The lambda takes unsigned char because tolower is undefined for negative values, which page
// bytes above 127 can be where char is signed.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The token after "charset=" at position at, without quotes.
std::string charsetAfter(const std::string& text, size_t at) {
    // Skips the 8 characters of "charset=", so 'charset="gbk"' yields gbk: the opening quote is
    // passed over and the closing one ends the token.
    at += 8;
    while (at < text.size() && (text[at] == '"' || text[at] == '\'' || text[at] == ' '))
        ++at;
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                 text[end] == '_'))
        ++end;
    return text.substr(at, end - at);
}

// GB18030 extends GBK and GB2312, so one converter reads all three; "GBK" is lower-cased first and
// then matches.
std::string converterName(const std::string& charset) {
    std::string name = lowerAscii(charset);
    if (name == "gb2312" || name == "gbk" || name == "gb18030" || name == "x-gbk" || name == "cp936")
        return "GB18030";
    if (name.empty() || name == "utf8")
        return "UTF-8";
    return name;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

} // namespace

std::string WebTextDecoder::declaredCharset(std::string_view contentType, std::string_view bytes) {
    std::string type = lowerAscii(contentType);
    if (size_t at = type.find("charset="); at != std::string::npos)
        return charsetAfter(type, at);
    std::string head = lowerAscii(bytes.substr(0, std::min(bytes.size(), kSniffBytes)));
    for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
        size_t close = head.find('>', meta);
        size_t at = head.find("charset=", meta);
        // The charset must lie inside this tag. A tag with no '>' in the sniffed bytes was cut off
        // or left open, and still counts.
        if (at != std::string::npos && (close == std::string::npos || at < close))
            return charsetAfter(head, at);
    }
    return {};
}

std::string WebTextDecoder::toUtf8(std::string_view bytes, const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> source(ucnv_open(converterName(charset).c_str(), &status));
    if (U_FAILURE(status)) {
        // ICU calls do nothing while status holds a failure, so it is cleared before the fallback
        // is opened.
        status = U_ZERO_ERROR;
        source.reset(ucnv_open("UTF-8", &status));
        if (U_FAILURE(status))
            return {};
    }
    std::vector<UChar> wide(bytes.size() + 1);
    status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(source.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU returns the full length needed, so the second attempt has room for it
        // and the terminator.
        wide.resize(static_cast<size_t>(length) + 1);
        status = U_ZERO_ERROR;
        length = ucnv_toUChars(source.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                               static_cast<int32_t>(bytes.size()), &status);
    }
    if (U_FAILURE(status))
        return {};
    for (int32_t i = 0; i < length; ++i)
        if (wide[static_cast<size_t>(i)] == 0)
            wide[static_cast<size_t>(i)] = 0xFFFD;

    std::unique_ptr<UConverter, ConverterCloser> utf8(ucnv_open("UTF-8", &status));
    // One UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair needs 4 for its two units.
    // Two units thus reserve 7 bytes, terminator included.
    std::string out(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t written = ucnv_fromUChars(utf8.get(), out.data(), static_cast<int32_t>(out.size()), wide.data(),
                                      length, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<size_t>(written));
    return out;
}

} // namespace platform
