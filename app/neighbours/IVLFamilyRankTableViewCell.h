#pragma once

#include "app/neighbours/VLFamilyRankTableViewCellDelegate.h"

#include <memory>
#include <vector>

class ListInfo;
class OpusBaseInfo;

// A grid row of picture tiles, as the rank boards fill it: entry i into
// tile i, the tiles past the list emptied as list entries (YES) or works (NO).
class IVLFamilyRankTableViewCell {
public:
    virtual ~IVLFamilyRankTableViewCell() = default;
    virtual void setDelegate(std::weak_ptr<VLFamilyRankTableViewCellDelegate> delegate) = 0;
    virtual void updateWithListInfoArray(const std::vector<std::shared_ptr<OpusBaseInfo>>& works,
                                         bool isListInfo) = 0;
    virtual void updateWithListInfoArray(const std::vector<std::shared_ptr<ListInfo>>& entries,
                                         bool isListInfo) = 0;
};
