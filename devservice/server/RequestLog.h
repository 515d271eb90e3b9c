#pragma once

#include "devservice/server/RecordedRequest.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace devservice {

// The newest requests the stand-in received (a bounded record: the oldest go
// once there are too many or their bodies grow too large), in arrival order,
// and a count of the replies a client abandoned before they were complete.
// Any thread.
class RequestLog {
public:
    // Also appends each request as a line "METHOD ROLE TARGET" to the file
    // (the stand-in program's requests.log), for people and scripted checks;
    // the target is redacted as the app's own log is, passwords above all.
    void setLogFile(const std::string& path);
    void add(RecordedRequest request);
    void addDisconnect();

    std::vector<RecordedRequest> all() const;
    size_t count() const;
    size_t disconnects() const;
    // Waits until at least count disconnects were seen; false after timeoutSeconds.
    bool waitForDisconnects(size_t count, double timeoutSeconds) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RecordedRequest> m_requests;
    std::string m_logFile;
    size_t m_disconnects = 0;
};

} // namespace devservice
