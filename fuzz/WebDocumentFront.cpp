// The web view's document front on any bytes: charset detection, decoding,
// HTML parsing and CSS, laid out at a phone's width. Nothing is fetched.
#include "platform/foundation/Utf8.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/WebPage.h"
#include "platform/net/WebTextDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string charset = platform::WebTextDecoder::declaredCharset("text/html", bytes);
    if (!platform::Utf8::isValid(platform::WebTextDecoder::toUtf8(bytes, charset)))
        std::abort();
    platform::HttpRequest offline;
    offline.cancel();
    platform::WebPage::build("http://fuzz.test/page.html", bytes, "text/html", 320, offline);
    platform::WebPage::build("http://fuzz.test/style.html",
                             "<html><head><style>" + bytes + "</style></head><body><div class=a><p>文字</p>"
                             "<table><tr><td>x</td></tr></table></div></body></html>",
                             "text/html; charset=utf-8", 320, offline);
    return 0;
}
