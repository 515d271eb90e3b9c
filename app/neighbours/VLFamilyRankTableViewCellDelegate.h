#pragma once

#include <cstdint>

class UITableViewCell;

// Told of a tap on a tile of a grid row of pictures (IVLFamilyRankTableViewCell),
// by the tile's place in creation order. The row does not check the place
// against the list it shows; the owner does.
class VLFamilyRankTableViewCellDelegate {
public:
    virtual ~VLFamilyRankTableViewCellDelegate() = default;
    virtual void familyRankTableViewCell(UITableViewCell& cell, int64_t index) = 0;
};
