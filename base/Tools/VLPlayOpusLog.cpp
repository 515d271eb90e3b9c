#include "base/Tools/VLPlayOpusLog.h"

#include <algorithm>

namespace {

constexpr int64_t kLongWork = 30000;
constexpr int64_t kLongWorkTicks = 30;

} // namespace

bool VLPlayOpusLog::shouldSendPlayLogWithDuration(int64_t duration) const {
    if (duration <= 0 || wid <= 0)
        return false;
    if (duration >= kLongWork)
        return playDuration >= kLongWorkTicks;
    // A short work is due once it has played through: its whole seconds.
    return playDuration >= std::max<int64_t>(duration / 1000, 1);
}
