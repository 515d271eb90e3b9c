// The channel's Alipay order road on any reply: Base64, the descrambling with
// the order key, the GB18030 text cut after its last "}", the JSON. The text is
// valid UTF-8 (or empty) and an order, when there is one, is a JSON object.
#include "platform/foundation/Utf8.h"
#include "ui/gifts/VLAlipayOrder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const VLAlipayOrder decoded = VLAlipayOrder::decode(reply, "ftRCT9NQxtbZX8UgAbiE03c");
    if (!platform::Utf8::isValid(decoded.text))
        std::abort();
    if (decoded.order && !decoded.order->is_object())
        std::abort();
    return 0;
}
