// GB18030 and UTF-8 decoding of any bytes: a result is valid UTF-8 or empty.
#include "base/Tools/TextEncoding.h"
#include "platform/foundation/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = GB18030ToNSString(bytes.c_str());
    if (!platform::Utf8::isValid(text))
        std::abort();
    std::string utf8 = UTF8ToNSString(bytes.c_str());
    if (!utf8.empty() && utf8 != bytes.c_str())
        std::abort();
    return 0;
}
