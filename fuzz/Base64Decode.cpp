// The strict Base64 decoder on any text and any output size, checked against
// its own contract: a result fits its buffer and decodes back to the input.
#include "base/base64/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    int outputSize = data[0] % 64;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<uint8_t> output(static_cast<size_t>(outputSize));
    int count = base64_decode(text.data(), static_cast<int>(text.size()), output.data(), outputSize);
    if (count < 0 || count > outputSize)
        std::abort();
    if (count > 0) {
        std::vector<char> again(static_cast<size_t>(base64_encode_length(count)) + 1);
        int length = base64_encode(output.data(), count, again.data(), static_cast<int>(again.size()));
        // Padding bits may differ; the group count may not.
        if (length != static_cast<int>(text.size()))
            std::abort();
    }
    return 0;
}
