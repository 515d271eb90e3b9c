#pragma once

#include "platform/ui/CALayer.h"

#include <memory>
#include <unordered_map>

namespace platform {

// Something kept for each of some layers (their drawing as pixels), held
// here by layer rather than in the layer. All layers are drawn on the main
// thread, which alone uses a table.
template <typename Kept> class LayerTable {
public:
    // The thing kept for a layer, made when first asked for.
    static Kept& of(const CALayer& layer) {
        auto& kept = table()[&layer];
        if (!kept)
            kept = std::make_unique<Kept>();
        return *kept;
    }

    static void forget(const CALayer& layer) {
        if (!table().empty())
            table().erase(&layer);
    }

    // Calls visit with what is kept for the layer and for each layer above it.
    template <typename Visit> static void forEachUp(const CALayer& layer, Visit&& visit) {
        auto& all = table();
        if (all.empty())
            return;
        for (const CALayer* l = &layer; l; l = l->superlayer())
            if (auto found = all.find(l); found != all.end())
                visit(*found->second);
    }

    // The same with each such layer: visit(layer, kept).
    template <typename Visit> static void forEachLayerUp(const CALayer& layer, Visit&& visit) {
        auto& all = table();
        if (all.empty())
            return;
        for (const CALayer* l = &layer; l; l = l->superlayer())
            if (auto found = all.find(l); found != all.end())
                visit(*l, *found->second);
    }

private:
    static std::unordered_map<const CALayer*, std::unique_ptr<Kept>>& table() {
        // Never destroyed: layers may go away during the program's exit.
        static auto* table = new std::unordered_map<const CALayer*, std::unique_ptr<Kept>>();
        return *table;
    }
};

} // namespace platform
