/*
 * Draws whole numbers from one engine shared by its callers.
 */
#include "ui/Common/VLAnimation/VLRandomSource.h"

VLRandomSource& VLRandomSource::shared() {
    static VLRandomSource source;
    return source;
}

int VLRandomSource::uniform(int low, int high) {
    // The distribution needs low <= high; this path leaves the engine's sequence untouched.
    if (high <= low)
        return low;
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}
