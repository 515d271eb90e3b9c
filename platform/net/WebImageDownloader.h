#pragma once

#include "platform/net/WebImageOptions.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class UIImage;

namespace platform {

class HttpRequest;
class WebImageOperation;
struct HttpResult;

// Fetches pictures into memory over HttpClient: at most six transfers at
// once, the rest waiting in order with high priority first. Loads of one
// address share one transfer. Bodies are decoded on the global queue;
// progress and completions come on the main queue. Only http and https
// addresses are fetched (redirects too); a body past 20 MiB fails. Call on
// the main thread.
class WebImageDownloader {
public:
    // The downloaded bytes come with the picture, for the disk cache.
    using Completion = std::function<void(const std::shared_ptr<UIImage>& image, const std::string& bytes,
                                          const NSErrorPtr& error)>;

    static constexpr int kMaxConcurrentDownloads = 6;
    static constexpr size_t kMaxBodyBytes = 20u << 20;

    static WebImageDownloader& sharedDownloader();

    std::shared_ptr<WebImageOperation> downloadImageWithURL(const std::string& url, WebImageOptions options,
                                                            WebImageProgress progress, Completion completed);

    int runningCount() const { return m_running; }
    size_t waitingCount() const { return m_waiting.size(); }

    // Blanks, controls and non-ASCII bytes percent-escaped (UTF-8); the rest as given.
    static std::string wireAddress(const std::string& url);
    static bool isFetchable(const std::string& url);

    // Kept for the app's start-up, which turns it off; decoding is the same either way.
    void setShouldDecompressImages(bool decompress) { m_shouldDecompress = decompress; }
    bool shouldDecompressImages() const { return m_shouldDecompress; }

    // Stops every transfer and forgets every load, delivering nothing.
    void resetForTesting();

private:
    struct Job;
    struct Load;
    class ProgressRelay;

    WebImageDownloader() = default;

    void enqueue(const std::shared_ptr<Job>& job);
    void startWaiting();
    void start(const std::shared_ptr<Job>& job);
    void transferEnded(const std::shared_ptr<Job>& job, const HttpResult& result);
    void deliver(const std::shared_ptr<Job>& job, const std::shared_ptr<UIImage>& image,
                 const std::string& bytes, const NSErrorPtr& error);
    void cancelLoad(const std::shared_ptr<Job>& job, uint64_t loadId);
    void forget(const std::shared_ptr<Job>& job);

    std::map<std::string, std::shared_ptr<Job>> m_jobs;
    std::deque<std::shared_ptr<Job>> m_waiting;
    int m_running = 0;
    uint64_t m_nextLoadId = 1;
    uint64_t m_generation = 0;
    bool m_shouldDecompress = true;
};

} // namespace platform
