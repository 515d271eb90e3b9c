/*
 * Turns the pay page's reply into an order by Base64 decoding, descrambling and a parse that does
 * not throw.
 */
#include "ui/gifts/VLAlipayOrder.h"

#include "base/ServiceProfile.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/category/NSStringExtended.h"

VLAlipayOrder VLAlipayOrder::decode(const std::string& reply) {
    return decode(reply, ServiceProfile::current()->constant("payment_order_key"));
}

VLAlipayOrder VLAlipayOrder::decode(const std::string& reply, const std::string& key) {
    VLAlipayOrder result;
    result.text = VLGlobalFunc::decryptAlipayString(base64Decode(reply), key);
    auto parsed = nlohmann::json::parse(result.text, nullptr, false);
    // Text that fails to parse comes back as a discarded value, which is no object either.
    if (parsed.is_object())
        result.order = std::move(parsed);
    return result;
}
