/*
 * Keeps the last known reachability status and posts a notification when a new look differs from
 * it. The thread begun by start() blocks in poll() on a netlink socket and a pipe: a route message
 * makes it post refresh() to the main loop, a byte in the pipe makes it leave. The mutex guards
 * the lister, the loopback setting and the cached status, and is released before the interfaces
 * are listed or the notification is posted.
 */
#include "platform/net/ReachabilityWatcher.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

const char* const kReachabilityChangedNotification = "ReachabilityChangedNotification";

std::shared_ptr<ReachabilityWatcher> ReachabilityWatcher::shared() {
    static auto watcher = std::make_shared<ReachabilityWatcher>();
    return watcher;
}

ReachabilityWatcher::ReachabilityWatcher() = default;

ReachabilityWatcher::~ReachabilityWatcher() {
    stop();
}

bool ReachabilityWatcher::start() {
    if (m_thread.joinable())
        return true;
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_socket = fd;
    // Looks before the thread runs, so that the first kernel message is compared with a known
    // status. The socket is already bound, so a change during this look waits there as a message.
    refresh();
    m_thread = std::thread([this, fd] { watch(fd); });
    return true;
}

void ReachabilityWatcher::stop() {
    if (!m_thread.joinable())
        return;
    // The byte makes the pipe's read end readable, which ends the unlimited poll in watch(). The
    // descriptors are closed only after the join, as the thread uses them until then.
    char stopByte = 0;
    [[maybe_unused]] auto written = write(m_wakePipe[1], &stopByte, 1);
    m_thread.join();
    close(m_socket);
    close(m_wakePipe[0]);
    close(m_wakePipe[1]);
    m_socket = m_wakePipe[0] = m_wakePipe[1] = -1;
}

// Each batch of route messages asks the main loop for one look at the interfaces.
void ReachabilityWatcher::watch(int fd) {
    // Weak, so that a queued look does not keep the watcher alive and does nothing once it is
    // gone.
    std::weak_ptr<ReachabilityWatcher> self = weak_from_this();
    char buffer[8192];
    while (true) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0)
            continue;
        if (waits[1].revents)
            return;
        if (recv(fd, buffer, sizeof(buffer), 0) <= 0)
            continue;
        RunLoop::main().post([self] {
            if (auto watcher = self.lock())
                watcher->refresh();
        });
    }
}

void ReachabilityWatcher::setInterfaceLister(Reachability::InterfaceLister lister) {
    std::lock_guard lock(m_mutex);
    m_lister = lister ? std::move(lister) : Reachability::systemInterfaces;
}

void ReachabilityWatcher::setLoopbackCountsAsReachable(bool counts) {
    std::lock_guard lock(m_mutex);
    m_loopbackCounts = counts;
}

int ReachabilityWatcher::lookNow() const {
    Reachability::InterfaceLister lister;
    bool loopbackCounts = false;
    {
        std::lock_guard lock(m_mutex);
        lister = m_lister;
        loopbackCounts = m_loopbackCounts;
    }
    Reachability reachability(lister);
    reachability.setLoopbackCountsAsReachable(loopbackCounts);
    return reachability.currentReachabilityStatus();
}

void ReachabilityWatcher::refresh() {
    int status = lookNow();
    {
        std::lock_guard lock(m_mutex);
        // The first look only learns where things stand.
        bool changed = m_known && status != m_status;
        // Stored before the notification is posted, so an observer that asks for the status gets
        // the new one.
        m_status = status;
        m_known = true;
        if (!changed)
            return;
    }
    NSNotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification,
                                                               shared_from_this());
}

int ReachabilityWatcher::currentReachabilityStatus() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_known)
            return m_status;
    }
    return lookNow();
}

} // namespace platform
