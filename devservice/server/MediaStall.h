#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devservice {

// A media host whose transfers of one file stop at an offset, as a network
// that stalls: every transfer of the file that runs into the offset sends
// what lies before it and then nothing more, until a request asks for the
// rest from that very offset (a player that gave up waiting and picks the
// file up where it stopped). That request runs free, the stall ends, and the
// transfers held at the offset are let go (closed). A transfer that starts
// elsewhere, before or after, is not told apart from one that will stall:
// only where it would cross the offset matters. Thread-safe.
class MediaStall {
public:
    void arm(const std::string& path, size_t offset);
    // Where a transfer of path from `from` stops; nothing when it runs free.
    // A transfer from the offset itself ends the stall.
    std::optional<size_t> stopFor(const std::string& path, size_t from);
    // Waits while the stall of path lasts and the service runs; a transfer
    // its player forgot is let go after ten minutes all the same.
    void hold(const std::string& path);
    // Lets every held transfer go: the service stops.
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, size_t> m_offsets;
    bool m_stopped = false;
};

} // namespace devservice
