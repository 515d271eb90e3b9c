// A banner item's detail text from the service through the square's split into
// keys and values: every key is non-empty and holds no "&", every value holds
// no "&", and a text without "=" gives nothing.
#include "app/Web/VLBannerLink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto fields = VLBannerLink::parseUrlToDictionary(text);
    for (const auto& [key, value] : fields)
        if (key.empty() || key.find('&') != std::string::npos || value.find('&') != std::string::npos)
            std::abort();
    if (text.find('=') == std::string::npos && !fields.empty())
        std::abort();
    return 0;
}
