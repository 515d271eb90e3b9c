// The lenient keyed decoder on any text, key and output size: it never
// writes past the output and what it gives re-encodes and decodes the same.
#include "base/base64/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    int outputSize = data[0] % 64;
    size_t keyLength = data[1] % 9;
    if (size < 2 + keyLength)
        return 0;
    std::string key(reinterpret_cast<const char*>(data + 2), keyLength);
    key = key.c_str(); // the key is a zero-terminated text
    std::string text(reinterpret_cast<const char*>(data + 2 + keyLength), size - 2 - keyLength);
    std::vector<uint8_t> output(static_cast<size_t>(outputSize));
    int count = base64_decode_with_key(output.data(), outputSize, text.c_str(), key.c_str());
    if (count > outputSize || count < -1)
        std::abort();
    if (count > 0) {
        std::vector<char> encoded(static_cast<size_t>(base64_encode_length(count)) + 1);
        if (base64_encode_with_key(encoded.data(), static_cast<int>(encoded.size()), output.data(), count,
                                   key.c_str()) < 0)
            std::abort();
        std::vector<uint8_t> back(static_cast<size_t>(count));
        if (base64_decode_with_key(back.data(), count, encoded.data(), key.c_str()) != count ||
            std::memcmp(back.data(), output.data(), static_cast<size_t>(count)) != 0)
            std::abort();
    }
    return 0;
}
