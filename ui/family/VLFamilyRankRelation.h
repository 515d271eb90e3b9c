#pragma once

#include <cstdint>
#include <functional>

// Asks the relation cache for the user's own family before a rank list is
// fetched: fid is the family the user is in or applying to, 0 for none;
// status is 1 or 3 then, and kept (-1) otherwise.
class VLFamilyRankRelation {
public:
    static constexpr int32_t kKeepStatus = -1;
    using Answer = std::function<void(int64_t fid, int32_t status)>;

    static void fetchOwnFamily(Answer answer);
};
