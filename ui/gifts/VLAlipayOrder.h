#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The Alipay order the pay page answers: Base64 of the order's JSON in
// GB18030, scrambled with the payment order key. Any text may arrive; what
// is not such an order gives no JSON.
struct VLAlipayOrder {
    // The descrambled text, as it is logged.
    std::string text;
    // The order, when the text is a JSON object.
    std::optional<nlohmann::json> order;

    static VLAlipayOrder decode(const std::string& reply);
    static VLAlipayOrder decode(const std::string& reply, const std::string& key);
};
