#pragma once

#include <optional>
#include <string>
#include <vector>

// The nine coin packs, by their price in yuan, and how they are named in
// the store and among the pictures.
class VLRechargePacks {
public:
    static constexpr const char* kProductPrefix = "lyrano_product_id_";
    static constexpr int64_t kStoreCoinsPerYuan = 70;
    static constexpr int64_t kChannelCoinsPerYuan = 100;

    static const std::vector<std::string>& packs();
    static std::string productIdentifier(const std::string& pack);
    // The pack index of a store product; nothing for any other identifier.
    static std::optional<size_t> indexOfProduct(const std::string& productIdentifier);
    static std::string pictureName(const std::string& pack, bool channelBuild);
};
