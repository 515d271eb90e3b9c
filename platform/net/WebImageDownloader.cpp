/*
 * Turns each requested address into a job that carries one or more loads and moves from waiting to
 * running to decoding. A job holds one of the transfer slots only while it runs, so whatever ends
 * a transfer lowers m_running and calls startWaiting. m_jobs finds the job that a new load can
 * join, and m_waiting holds the order of those not yet started. This state has no lock, since it
 * is touched on the main thread alone; the global queue gets only the bytes to decode.
 */
#include "platform/net/WebImageDownloader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCoder.h"
#include "platform/net/WebImageOperation.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace platform {

struct WebImageDownloader::Load {
    uint64_t id = 0;
    WebImageProgress progress;
    Completion completed;
    std::shared_ptr<WebImageOperation> operation;
};

struct WebImageDownloader::Job {
    enum class State { Waiting, Running, Decoding };

    std::string url;
    bool highPriority = false;
    State state = State::Waiting;
    // The value of m_generation when the job was made; a different value later means that a reset
    // came in between.
    uint64_t generation = 0;
    std::vector<Load> loads;
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<ProgressRelay> relay;
};

// Hands the transfer's progress to every load still waiting for the job.
class WebImageDownloader::ProgressRelay : public HttpProgressDelegate {
public:
    explicit ProgressRelay(std::weak_ptr<Job> job) : m_job(std::move(job)) {}

    void setProgress(float progress) override {
        auto job = m_job.lock();
        if (!job)
            return;
        // A copy, because a callback may cancel a load or add one and so change the job's list
        // during the loop.
        auto loads = job->loads;
        for (const auto& load : loads)
            if (load.progress && !load.operation->isCancelled())
                load.progress(progress);
    }

private:
    // Weak because the job owns the relay; a strong pointer back would keep both alive for good.
    std::weak_ptr<Job> m_job;
};

namespace {

NSError webImageError(int64_t code, std::string text) {
    return NSError::make(kWebImageErrorDomain, code, std::move(text));
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

WebImageDownloader& WebImageDownloader::sharedDownloader() {
    static auto* downloader = new WebImageDownloader;
    return *downloader;
}

bool WebImageDownloader::isFetchable(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size())
            return true;
    return false;
}

std::string WebImageDownloader::wireAddress(const std::string& url) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string wire;
    for (unsigned char byte : url) {
        // A space becomes %20, and the two UTF-8 bytes of é become %C3%A9. A percent sign passes
        // unchanged, so an address that is already escaped is not escaped again.
        if (byte <= 0x20 || byte >= 0x7f) {
            wire += '%';
            wire += kHex[byte >> 4];
            wire += kHex[byte & 0xf];
        } else {
            wire += static_cast<char>(byte);
        }
    }
    return wire;
}

std::shared_ptr<WebImageOperation> WebImageDownloader::downloadImageWithURL(const std::string& url,
                                                                            WebImageOptions options,
                                                                            WebImageProgress progress,
                                                                            Completion completed) {
    auto operation = std::make_shared<WebImageOperation>();
    if (!isFetchable(url)) {
        NSError error = url.empty() ? webImageError(kWebImageErrorEmptyAddress, "no address to load")
                                    : webImageError(kWebImageErrorUnsupportedAddress,
                                                    "only http and https addresses are loaded: " + url);
        // Reported in a later turn of the main queue, so the caller has the operation in hand, and
        // may cancel it, before completed runs.
        DispatchQueue::main()->async([operation, completed = std::move(completed), error] {
            if (operation->isCancelled())
                return;
            operation->markFinished();
            if (completed)
                completed(nullptr, {}, error);
        });
        return operation;
    }
    bool high = (options & kWebImageHighPriority) != 0;
    // Jobs are found by the address exactly as given, so two spellings of one address make two
    // transfers. A null pointer here means that no job exists yet.
    auto& job = m_jobs[url];
    if (!job) {
        job = std::make_shared<Job>();
        job->url = url;
        job->highPriority = high;
        job->generation = m_generation;
        enqueue(job);
    } else if (high && !job->highPriority && job->state == Job::State::Waiting) {
        // A high-priority load of an address already waiting moves it up.
        std::erase(m_waiting, job);
        job->highPriority = true;
        enqueue(job);
    }
    uint64_t id = m_nextLoadId++;
    job->loads.push_back(Load{id, std::move(progress), std::move(completed), operation});
    // The hook holds the job weakly because the job's load holds the operation, which holds the
    // hook. The id lets one load leave without touching the others.
    operation->setCancelHook([this, weak = std::weak_ptr<Job>(job), id] {
        if (auto cancelled = weak.lock())
            cancelLoad(cancelled, id);
    });
    startWaiting();
    return operation;
}

void WebImageDownloader::enqueue(const std::shared_ptr<Job>& job) {
    if (!job->highPriority) {
        m_waiting.push_back(job);
        return;
    }
    // Goes behind the high-priority jobs already there and ahead of the first normal one: with
    // high A and normal B waiting, high C gives A, C, B.
    auto firstNormal = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [](const auto& waiting) { return !waiting->highPriority; });
    m_waiting.insert(firstNormal, job);
}

void WebImageDownloader::startWaiting() {
    while (m_running < kMaxConcurrentDownloads && !m_waiting.empty()) {
        auto job = m_waiting.front();
        m_waiting.pop_front();
        start(job);
    }
}

void WebImageDownloader::start(const std::shared_ptr<Job>& job) {
    job->state = Job::State::Running;
    job->relay = std::make_shared<ProgressRelay>(job);
    ++m_running;
    HttpTransfer transfer(wireAddress(job->url));
    transfer.followRedirects = true;
    transfer.maxBodyBytes = kMaxBodyBytes;
    transfer.progress = job->relay;
    job->request = HttpClient::shared().start(
        std::move(transfer), [this, job](const HttpResult& result) { transferEnded(job, result); });
}

void WebImageDownloader::transferEnded(const std::shared_ptr<Job>& job, const HttpResult& result) {
    // A reset has already set m_running to zero, so the end of an older transfer must not lower
    // it.
    if (job->generation != m_generation)
        return;
    // The slot is free once the body is in, so the next transfer starts before this one is decoded
    // or reported.
    --m_running;
    startWaiting();
    if (result.error) {
        deliver(job, nullptr, {}, result.error);
        return;
    }
    long status = result.response.status;
    if (status >= 400) {
        // The status itself becomes the error code, so a 404 arrives as code 404.
        deliver(job, nullptr, {},
                webImageError(status, "the picture's address answered " + std::to_string(status)));
        return;
    }
    job->state = Job::State::Decoding;
    // The body is copied once out of the result, then shared by both tasks instead of being copied
    // into each.
    auto bytes = std::make_shared<const std::string>(result.response.body);
    DispatchQueue::global()->async([this, job, bytes] {
        auto image = WebImageCoder::decode(*bytes);
        DispatchQueue::main()->async([this, job, image, bytes] {
            // Checked again, because a reset may have come while the picture was being decoded.
            if (job->generation != m_generation)
                return;
            if (!image)
                deliver(job, nullptr, {},
                        webImageError(kWebImageErrorUndecodable, "the reply is no picture"));
            else
                deliver(job, image, *bytes, std::nullopt);
        });
    });
}

void WebImageDownloader::deliver(const std::shared_ptr<Job>& job, const std::shared_ptr<UIImage>& image,
                                 const std::string& bytes, const NSErrorPtr& error) {
    // A job whose loads were all cancelled was forgotten; it tells nobody.
    auto found = m_jobs.find(job->url);
    if (found == m_jobs.end() || found->second != job)
        return;
    // Forgotten before anyone is told, so a completion that asks for the same address starts a new
    // job instead of joining this finished one.
    forget(job);
    // Taken out of the job so that a completion can cancel another load without changing the list
    // being walked. That load is then skipped by the check in the loop.
    auto loads = std::move(job->loads);
    job->loads.clear();
    for (const auto& load : loads) {
        if (load.operation->isCancelled())
            continue;
        load.operation->markFinished();
        if (load.completed)
            load.completed(image, bytes, error);
    }
}

void WebImageDownloader::cancelLoad(const std::shared_ptr<Job>& job, uint64_t loadId) {
    std::erase_if(job->loads, [loadId](const Load& load) { return load.id == loadId; });
    // Other loads still want the picture, so the transfer goes on for them.
    if (!job->loads.empty())
        return;
    auto found = m_jobs.find(job->url);
    if (found == m_jobs.end() || found->second != job)
        return;
    forget(job);
    // A waiting job has just left the queue and holds no slot. A decoding one gave its slot back
    // when its transfer ended, so lowering m_running for it would count it twice; its result is
    // dropped in deliver.
    if (job->state == Job::State::Running) {
        job->request->cancel();
        --m_running;
        startWaiting();
    }
}

void WebImageDownloader::forget(const std::shared_ptr<Job>& job) {
    if (auto found = m_jobs.find(job->url); found != m_jobs.end() && found->second == job)
        m_jobs.erase(found);
    std::erase(m_waiting, job);
}

void WebImageDownloader::resetForTesting() {
    for (const auto& [url, job] : m_jobs)
        if (job->request)
            job->request->cancel();
    m_jobs.clear();
    m_waiting.clear();
    m_running = 0;
    // Tasks already queued for older jobs now see a different generation and do nothing.
    ++m_generation;
}

} // namespace platform
