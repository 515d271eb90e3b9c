/*
 * Holds the table of packs and turns a pack into a product identifier or picture name, and an
 * identifier back into its table index.
 */
#include "ui/gifts/VLRechargePacks.h"

#include "platform/foundation/FormatString.h"

const std::vector<std::string>& VLRechargePacks::packs() {
    static const std::vector<std::string> packs = {"6", "12", "18", "30", "60", "88", "158", "188", "288"};
    return packs;
}

std::string VLRechargePacks::productIdentifier(const std::string& pack) {
    return platform::FormatString("%@%@", kProductPrefix, pack);
}

std::optional<size_t> VLRechargePacks::indexOfProduct(const std::string& productIdentifier) {
    // Every occurrence of the prefix goes, as the store's names were read before.
    std::string rest = productIdentifier;
    const std::string prefix = kProductPrefix;
    for (size_t at; (at = rest.find(prefix)) != std::string::npos;)
        rest.erase(at, prefix.size());
    // The remainder must equal a pack exactly: "lyrano_product_id_30" leaves "30", index 3, while
    // "lyrano_product_id_06" leaves "06" and gives nothing.
    const auto& all = packs();
    for (size_t index = 0; index < all.size(); ++index)
        if (all[index] == rest)
            return index;
    return std::nullopt;
}

// Pack "6" gives "recharge_6", or "recharge_6_qudao" in a channel build.
std::string VLRechargePacks::pictureName(const std::string& pack, bool channelBuild) {
    return platform::FormatString("recharge_%@%@", pack, channelBuild ? "_qudao" : "");
}
