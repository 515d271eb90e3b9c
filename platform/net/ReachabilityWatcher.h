#pragma once

#include "platform/net/Reachability.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

extern const char* const kReachabilityChangedNotification;

// Watches the machine's network and posts "ReachabilityChangedNotification"
// with itself as the object each time the reachability status changes. The
// kernel's route messages (a netlink socket, read on a thread of its own)
// ask the main loop to look again; tests change the interface list and call
// refresh() instead. Main thread, but for start() and stop().
class ReachabilityWatcher : public std::enable_shared_from_this<ReachabilityWatcher> {
public:
    static std::shared_ptr<ReachabilityWatcher> shared();
    ~ReachabilityWatcher();

    // Starts following the kernel's link and address changes; false when
    // the netlink socket cannot be opened (the status is then only looked at on refresh()).
    bool start();
    void stop();

    void setInterfaceLister(Reachability::InterfaceLister lister);
    void setLoopbackCountsAsReachable(bool counts);

    // Looks at the interfaces again and posts when the status changed.
    void refresh();
    int currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != Reachability::kNotReachable; }

    ReachabilityWatcher();

private:
    int lookNow() const;
    void watch(int socket);

    mutable std::mutex m_mutex;
    Reachability::InterfaceLister m_lister = Reachability::systemInterfaces;
    bool m_loopbackCounts = false;
    int m_status = Reachability::kNotReachable;
    bool m_known = false;
    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace platform
