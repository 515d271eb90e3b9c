#pragma once

#include <map>
#include <memory>
#include <utility>

namespace platform {

class WebImageOperation;

// The load running for each view (and button state), so that a new load on
// the same place first cancels the one before. Entries are dropped when their
// load finishes. Main thread only.
class WebImageViewOperations {
public:
    static constexpr int kImageSlot = -1;

    static WebImageViewOperations& shared();

    void cancel(const void* view, int slot = kImageSlot);
    void remember(const void* view, int slot, std::shared_ptr<WebImageOperation> operation);
    void forgetFinished(const void* view, int slot);

private:
    std::map<std::pair<const void*, int>, std::shared_ptr<WebImageOperation>> m_operations;
};

} // namespace platform
