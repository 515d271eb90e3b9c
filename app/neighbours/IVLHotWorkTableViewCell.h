#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class HotWorkConrtentItemDelegate;
class OpusBaseInfo;

// A row of a works grid (VLHotWorkSpecialTableViewCell with two tiles,
// VLHotWorkTableViewCell with three), as the screens of other folders fill it.
class IVLHotWorkTableViewCell {
public:
    virtual ~IVLHotWorkTableViewCell() = default;
    virtual void setContentItemDelegate(const std::weak_ptr<HotWorkConrtentItemDelegate>& delegate) = 0;
    // The tiles from the left.
    virtual size_t hotWorkItemCount() const = 0;
    // Tile item shows work (none empties it) and reports index and section when tapped.
    virtual void setHotWorkItemContent(size_t item, const std::shared_ptr<OpusBaseInfo>& work, int64_t index,
                                       int64_t section, bool showBadge) = 0;
};
