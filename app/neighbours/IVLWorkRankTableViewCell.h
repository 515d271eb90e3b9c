#pragma once

#include <cstdint>
#include <memory>

class OpusBaseInfo;

// A work's row in a full works ranking.
class IVLWorkRankTableViewCell {
public:
    virtual ~IVLWorkRankTableViewCell() = default;
    // Shows work at position index (from 1) of a list of totalNum rows.
    virtual void updateContentWithOpusBaseInfo(const std::shared_ptr<OpusBaseInfo>& work, int64_t index,
                                               int64_t totalNum) = 0;
};
