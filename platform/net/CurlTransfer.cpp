#include "platform/net/CurlTransfer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ReplyCensus.h"
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

namespace platform {

namespace {

bool isUpload(const HttpTransfer& transfer) {
    return transfer.body == HttpTransfer::Body::File || transfer.body == HttpTransfer::Body::Multipart;
}

// TLS sessions the transfers may resume. Every transfer still opens its own
// connection, but one to a host it has met before skips the certificate
// exchange and the server's signature. libcurl keys a session by host, port
// and the whole TLS setting (the trusted CAs included), so a change of trust
// is never bypassed. Made once and never freed: transfers may run until exit.
CURLSH* tlsSessions() {
    static CURLSH* const sessions = [] {
        static std::mutex lock;
        CURLSH* share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(
            share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data, curl_lock_access, void*) { lock.lock(); });
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data, void*) { lock.unlock(); });
        return share;
    }();
    return sessions;
}

// The address up to its path: the scheme and the authority, which alone
// decide the host and port a resolve entry is for.
std::string_view schemeAndAuthority(std::string_view url) {
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return url.substr(0, 0);
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

// The "host:port:address" entry for prefix (scheme and authority) under
// resolve, or null when its host is not in the map. The host and port are
// libcurl's own reading of the address.
curl_slist* makeResolveEntry(const std::map<std::string, std::string>& resolve, const std::string& prefix) {
    curl_slist* entry = nullptr;
    CURLU* url = curl_url();
    if (curl_url_set(url, CURLUPART_URL, prefix.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(url, CURLUPART_HOST, &host, 0);
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        auto found = host ? resolve.find(host) : resolve.end();
        if (found != resolve.end() && port)
            entry =
                curl_slist_append(nullptr, (std::string(host) + ":" + port + ":" + found->second).c_str());
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(url);
    return entry;
}

// The resolve entry for url, made once per thread for each map and each
// scheme and authority: reading an address as libcurl does costs more than
// the rest of a short transfer's setup, and an app talks to a few hosts. The
// entries live until the thread meets another map, so a transfer on the
// thread can point libcurl at them for as long as it runs.
curl_slist* resolveEntry(const std::shared_ptr<const std::map<std::string, std::string>>& resolve,
                         const std::string& url) {
    struct Entries {
        std::shared_ptr<const std::map<std::string, std::string>> resolve;
        std::map<std::string, curl_slist*, std::less<>> byPrefix;
        ~Entries() { clear(); }
        void clear() {
            for (auto& [prefix, entry] : byPrefix)
                curl_slist_free_all(entry);
            byPrefix.clear();
        }
    };
    // Addresses made of replies (pictures, shares) may name many hosts.
    constexpr size_t kMostKept = 64;
    thread_local Entries entries;
    if (entries.resolve != resolve || entries.byPrefix.size() >= kMostKept) {
        entries.clear();
        entries.resolve = resolve;
    }
    std::string_view prefix = schemeAndAuthority(url);
    auto found = entries.byPrefix.find(prefix);
    if (found == entries.byPrefix.end()) {
        std::string key(prefix);
        found = entries.byPrefix.emplace(key, makeResolveEntry(*resolve, key)).first;
    }
    return found->second;
}

std::string escaped(CURL* curl, const std::string& text) {
    char* out = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    std::string result = out ? out : "";
    curl_free(out);
    return result;
}

} // namespace

CurlTransfer::CurlTransfer(const HttpTransfer& transfer, std::shared_ptr<const HttpRequest> request,
                           Options options)
    : m_transfer(transfer), m_request(std::move(request)), m_options(std::move(options)) {}

CurlTransfer::~CurlTransfer() {
    releaseFiles();
    curl_mime_free(m_mime);
    curl_slist_free_all(m_headers);
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

HttpResult CurlTransfer::run() {
    m_curl = curl_easy_init();
    if (!m_curl)
        return finish(CURLE_FAILED_INIT);
    int code = configure();
    if (code == CURLE_OK)
        code = curl_easy_perform(m_curl);
    return finish(code);
}

int CurlTransfer::configure() {
    curl_easy_setopt(m_curl, CURLOPT_URL, m_transfer.url.c_str());
    // Addresses come from replies and users: nothing but HTTP is ever fetched.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (m_transfer.followRedirects) {
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (m_transfer.maxBodyBytes > 0)
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_transfer.maxBodyBytes));
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SHARE, tlsSessions());
    curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, m_transfer.connectTimeoutSeconds);
    // An inactivity limit rather than a total one: uploads and song
    // downloads may take as long as they need while data keeps moving.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, m_transfer.inactivityTimeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.caBundle.empty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_options.caBundle.c_str());
    configureResolve();
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onXferInfo);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    // Only a census asks what the stand-in named a reply: otherwise the header is never looked at.
    if (ReplyCensus::enabled()) {
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    }
    if (m_transfer.method != "GET" && m_transfer.method != "POST")
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, m_transfer.method.c_str());
    for (const auto& header : m_transfer.headers)
        m_headers = curl_slist_append(m_headers, header.c_str());
    int code = configureBody();
    if (code != CURLE_OK)
        return code;
    if (m_headers)
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    return m_transfer.downloadPath.empty() ? CURLE_OK : openDownload();
}

void CurlTransfer::configureResolve() {
    if (!m_options.resolve || m_options.resolve->empty())
        return;
    if (curl_slist* entry = resolveEntry(m_options.resolve, m_transfer.url))
        curl_easy_setopt(m_curl, CURLOPT_RESOLVE, entry);
}

int CurlTransfer::configureBody() {
    switch (m_transfer.body) {
    case HttpTransfer::Body::None:
        if (m_transfer.method == "POST")
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, "");
        return CURLE_OK;
    case HttpTransfer::Body::Form:
        for (const auto& [key, value] : m_transfer.formFields) {
            if (!m_formBody.empty())
                m_formBody += '&';
            m_formBody += escaped(m_curl, key) + "=" + escaped(m_curl, value);
        }
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_formBody.size()));
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, m_formBody.c_str());
        m_headers = curl_slist_append(m_headers, "Content-Type: application/x-www-form-urlencoded");
        return CURLE_OK;
    case HttpTransfer::Body::File: {
        struct stat info {};
        m_upload = std::fopen(m_transfer.uploadPath.c_str(), "rb");
        if (!m_upload || fstat(fileno(m_upload), &info) != 0 || !S_ISREG(info.st_mode))
            return CURLE_READ_ERROR;
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(info.st_size));
        m_headers = curl_slist_append(m_headers, "Content-Type: application/octet-stream");
        // The body is known in full; waiting for "100 Continue" only adds a round trip.
        m_headers = curl_slist_append(m_headers, "Expect:");
        return CURLE_OK;
    }
    case HttpTransfer::Body::Multipart:
        m_mime = curl_mime_init(m_curl);
        for (const auto& field : m_transfer.multipartFields) {
            curl_mimepart* part = curl_mime_addpart(m_mime);
            curl_mime_name(part, field.name.c_str());
            curl_mime_data(part, field.value.data(), field.value.size());
        }
        curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, m_mime);
        m_headers = curl_slist_append(m_headers, "Expect:");
        return CURLE_OK;
    }
    return CURLE_OK;
}

int CurlTransfer::openDownload() {
    // Each transfer writes a part file of its own: a cancelled transfer of the
    // same file may still be removing its part while a new one has started.
    static std::atomic<uint64_t> parts{0};
    m_partPath = m_transfer.downloadPath + ".part-" + std::to_string(++parts);
    m_download = std::fopen(m_partPath.c_str(), "wb");
    if (!m_download) {
        m_partPath.clear();
        return CURLE_WRITE_ERROR;
    }
    return CURLE_OK;
}

HttpResult CurlTransfer::finish(int code) {
    HttpResult result = outcome(code);
    // Every effect on files is over before the answer leaves: a caller that
    // starts again at once finds no upload held open and no part file left.
    releaseFiles();
    return result;
}

void CurlTransfer::releaseFiles() {
    if (m_upload)
        std::fclose(m_upload);
    m_upload = nullptr;
    if (m_download)
        std::fclose(m_download);
    m_download = nullptr;
    if (!m_partPath.empty())
        std::remove(m_partPath.c_str());
    m_partPath.clear();
}

HttpResult CurlTransfer::outcome(int code) {
    HttpResult result;
    if (m_curl && code == CURLE_OK) {
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &result.response.status);
        char* type = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
        result.response.contentType = type ? type : "";
    }
    if (m_download) {
        bool flushed = std::fclose(m_download) == 0;
        m_download = nullptr;
        if (code == CURLE_OK && !flushed)
            code = CURLE_WRITE_ERROR;
    }
    if (m_bodyTooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    if (code != CURLE_OK) {
        result.error = HttpClient::transportError(code);
        return result;
    }
    result.response.body = std::move(m_body);
    result.response.censusRoute = std::move(m_censusRoute);
    // Noted before the answer leaves for the readers.
    if (!result.response.censusRoute.empty() && result.response.status == 200)
        ReplyCensus::noteReply(result.response.censusRoute, result.response.body);
    if (!m_partPath.empty()) {
        auto keep = m_transfer.keepDownload;
        bool kept =
            keep ? keep(result.response) : result.response.status >= 200 && result.response.status < 300;
        if (kept && std::rename(m_partPath.c_str(), m_transfer.downloadPath.c_str()) != 0)
            result.error = HttpClient::transportError(CURLE_WRITE_ERROR);
        else if (kept)
            m_partPath.clear();
    }
    return result;
}

size_t CurlTransfer::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    size_t bytes = size * count;
    if (transfer->m_download)
        return std::fwrite(data, 1, bytes, transfer->m_download);
    // A reply without a length (chunked) is only stopped here.
    size_t limit = transfer->m_transfer.maxBodyBytes;
    if (limit > 0 && transfer->m_body.size() + bytes > limit) {
        transfer->m_bodyTooLarge = true;
        return 0;
    }
    transfer->m_body.append(data, bytes);
    return bytes;
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // Each reply of a redirect or an interim answer starts with its status line and names its own route.
    if (line.substr(0, 5) == "HTTP/") {
        transfer->m_censusRoute.clear();
        return bytes;
    }
    const std::string_view name = ReplyCensus::kRouteHeader;
    const size_t colon = line.find(':');
    if (colon != name.size() || !std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return bytes;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    transfer->m_censusRoute = value;
    return bytes;
}

size_t CurlTransfer::onRead(char* buffer, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    size_t read = std::fread(buffer, 1, size * count, transfer->m_upload);
    if (read == 0 && std::ferror(transfer->m_upload))
        return CURL_READFUNC_ABORT;
    return read;
}

int CurlTransfer::onXferInfo(void* self, long long dlTotal, long long dlNow, long long ulTotal,
                             long long ulNow) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    if (isUpload(transfer->m_transfer))
        return transfer->onProgress(static_cast<double>(ulNow), static_cast<double>(ulTotal));
    return transfer->onProgress(static_cast<double>(dlNow), static_cast<double>(dlTotal));
}

int CurlTransfer::onProgress(double done, double total) {
    if (m_request->isCancelled())
        return 1;
    // Nobody to tell: the main thread is not woken for nothing while the transfer runs.
    if (!m_options.reportProgress || total <= 0 || !m_request->progressDelegate())
        return 0;
    int percent = static_cast<int>(std::floor(done * 100 / total));
    // The last step belongs to the end of the transfer, which reports exactly 1.
    if (percent <= m_lastPercent || percent >= 100)
        return 0;
    m_lastPercent = percent;
    float progress = static_cast<float>(done / total);
    DispatchQueue::main()->async([request = m_request, progress] {
        auto target = request->progressDelegate();
        if (target && !request->isCancelled())
            target->setProgress(progress);
    });
    return 0;
}

} // namespace platform
