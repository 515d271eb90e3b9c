#pragma once

#include <cstdint>

// Told when a hot-work tile is tapped, with the index and section the tile
// was last filled with.
class HotWorkConrtentItemDelegate {
public:
    virtual ~HotWorkConrtentItemDelegate() = default;
    virtual void didSelectWithIndex(int64_t index, int64_t section) = 0;
};
