#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>

namespace devservice {

// The room streams' relay: nginx with its RTMP module as a child process. Its
// configuration is written into a folder of the stand-in's state, with one
// application "live" that relays what one client publishes to every player
// and records nothing. Before a publish or a play goes ahead nginx asks the
// stand-in's HTTP port, which checks the stream's signed query.
class RtmpRelay {
public:
    struct Options {
        // Holds the configuration, the pid file and the error log.
        std::string folder;
        int port = 0;
        // Where nginx posts its notifications; "/publish" and "/play" are appended.
        std::string notifyBase;
    };

    RtmpRelay() = default;
    ~RtmpRelay();
    RtmpRelay(const RtmpRelay&) = delete;
    RtmpRelay& operator=(const RtmpRelay&) = delete;

    // Starts nginx and waits until its port accepts. Without nginx or its
    // module the error names the package to install.
    bool start(const Options& options, std::string* error);
    // SIGTERM to the child, then waits for it.
    void stop();

    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    int port() const { return m_options.port; }
    std::string errorLogPath() const;

    // The RTMP module among Debian's module folders; empty when it is not installed.
    static std::string findModule();
    static std::string findNginx();
    // A loopback port that was free a moment ago.
    static int freePort();

private:
    std::string configText(const std::string& module) const;
    bool waitUntilListening(std::string* error);
    std::string errorLogTail() const;

    Options m_options;
    std::atomic<pid_t> m_pid{-1};
};

} // namespace devservice
