// Percent-decoding of any text: a result is valid UTF-8 and encodes back to
// a text that decodes to it again.
#include "base/category/NSStringExtended.h"
#include "platform/foundation/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = stringDecode(text);
    if (!decoded)
        return 0;
    if (!platform::Utf8::isValid(*decoded))
        std::abort();
    if (stringDecode(stringEncode(*decoded)) != decoded)
        std::abort();
    return 0;
}
