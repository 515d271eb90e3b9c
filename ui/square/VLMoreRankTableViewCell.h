#pragma once

#include <cstdint>
#include <string>

// A row of the full rankings.
class VLMoreRankTableViewCell {
public:
    // The title of a ranking by its type; "" for a type it does not name.
    static std::string titleForRankType(int32_t rankType);
};
