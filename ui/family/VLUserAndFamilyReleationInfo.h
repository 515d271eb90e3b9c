#pragma once

#include <cstdint>

// The logged-in user's place among the families, as the relation cache keeps
// it: releation 0 not fetched, 1 member of fid, 2 in no family, 3 applying to
// fid. Screens read it and treat 0, 2 and 4 alike as no family.
class VLUserAndFamilyReleationInfo {
public:
    static constexpr int32_t kNotFetched = 0;
    static constexpr int32_t kMember = 1;
    static constexpr int32_t kNoFamily = 2;
    static constexpr int32_t kApplying = 3;

    void clearInfo() { releation = 0, fid = 0, uid = 0; }
    // Whether the user is in a family or applying to one (1 or 3).
    bool hasFamily() const { return releation == kMember || releation == kApplying; }

    int32_t releation = 0;
    int64_t fid = 0;
    int64_t uid = 0;
};
