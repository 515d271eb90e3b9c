#pragma once

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A loopback server of one work: every read is held at a given byte until
// the test releases it, also one that asks again from past that byte after a
// stall; a look at the work's last mebibyte (where the demuxer reads tags and
// the length) is not held.
// "/page.<any extension>" is a web page, anything else 404.
class WorkServer {
public:
    static constexpr size_t kTailBytes = 1024 * 1024;

    WorkServer(std::string work, size_t holdAt, const std::string& name = "work.mp3",
               std::string contentType = "audio/mpeg")
        : m_work(std::move(work)), m_holdAt(holdAt), m_contentType(std::move(contentType)) {
        m_server.Get("/" + name, [this](const httplib::Request& request, httplib::Response& response) {
            const size_t start =
                request.ranges.empty() ? 0 : static_cast<size_t>(std::max<ssize_t>(0, request.ranges.front().first));
            const bool held = start < m_holdAt || start + kTailBytes < m_work.size();
            response.set_content_provider(
                m_work.size(), m_contentType,
                [this, held](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (held && offset >= m_holdAt && !waitForRelease())
                        return false;
                    size_t n = std::min<size_t>(
                        {length, 4096, held && offset < m_holdAt ? m_holdAt - offset : length});
                    sink.write(m_work.data() + offset, n);
                    return true;
                });
        });
        m_server.Get(R"(/page\.\w+)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>Not a work at all, just a page.</body></html>", "text/html");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~WorkServer() {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    bool waitForRelease() {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released || m_closing; });
        return m_released;
    }

    std::string m_work;
    size_t m_holdAt;
    std::string m_contentType;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_closing = false;
};
