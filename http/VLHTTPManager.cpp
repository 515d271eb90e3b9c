/*
 * Turns a URL, a method and parameters into one transfer, and its result into a success or failure
 * call. NetWorkRequst is the centre: it builds the URL, points the HTTP client at the current
 * profile, escapes and then signs the URL, fills in the transfer and starts it. Its callback sorts
 * the result, offers text answers to the cache and calls the caller's block. The clock, identity,
 * interface lister and time-outs are shared by all threads under m_mutex. The multipart upload at
 * the end takes a shorter path past signing, caching and the status check.
 */
#include "http/VLHTTPManager.h"

#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/base64/Base64.h"
#include "http/VLHTTPCacheManager.h"
#include "http/VLHTTPLog.h"
#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilityWatcher.h"

#include <cctype>
#include <ctime>
#include <strings.h>

using platform::HttpClient;
using platform::HttpResult;
using platform::HttpTransfer;

namespace {

// The parts of a URL that signing needs: where the host and the query sit.
struct UrlParts {
    // The host without user name or port, in the letter case the URL had.
    std::string host;
    size_t queryStart = std::string::npos; // after the "?"
    size_t queryEnd = std::string::npos;
};

UrlParts partsOf(const std::string& url) {
    UrlParts parts;
    size_t scheme = url.find("://");
    size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    size_t authorityEnd = url.find_first_of("/?#", authority);
    std::string hostPort = url.substr(
        authority, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authority);
    if (auto at = hostPort.rfind('@'); at != std::string::npos)
        hostPort = hostPort.substr(at + 1);
    parts.host = hostPort.substr(0, hostPort.find(':'));
    // The search starts where the authority ends; a URL that ends with its host starts at its own
    // end and finds nothing.
    size_t mark = url.find('?', authorityEnd == std::string::npos ? url.size() : authorityEnd);
    // A "?" behind the "#" belongs to the fragment and is no query. Without a "#", find gives
    // npos, which is larger than any mark, so the test still holds.
    if (mark != std::string::npos && url.find('#', authority) > mark) {
        parts.queryStart = mark + 1;
        parts.queryEnd = std::min(url.find('#', mark), url.size());
    }
    return parts;
}

// Refuses control characters, the space, DEL, bytes outside ASCII and the listed punctuation. The
// "%" passes here, because validUrl checks its two digits itself.
bool isAllowedInUrl(unsigned char c) {
    return c > 0x20 && c < 0x7f &&
           std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
}

// A URL string that cannot stand as it is gets the platform's URL escaping.
std::string validUrl(const std::string& url) {
    // One bad byte or one "%" without two hex digits after it sends the whole URL to the escaper;
    // "a%20b" comes back unchanged, while "a%2" does not.
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = url[i];
        bool brokenEscape =
            c == '%' && (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(url[i + 2])));
        if (!isAllowedInUrl(c) || brokenEscape)
            return platform::PercentEscapes::escapeForUrl(url);
    }
    return url;
}

// Parameters after the ";" and the letter case do not matter: "Text/HTML ; charset=utf-8" counts
// as HTML.
bool isHtml(const std::string& contentType) {
    std::string media = contentType.substr(0, contentType.find(';'));
    while (!media.empty() && media.back() == ' ')
        media.pop_back();
    return strcasecmp(media.c_str(), "text/html") == 0;
}

// Encodes the data and cuts the text into lines of 64 characters with CRLF between them and none
// after the last: 100 characters give a line of 64 and one of 36. Empty data, or an encoder result
// of zero or less, gives an empty string.
std::string base64Lines(const std::string& data) {
    int capacity = base64_encode_length(static_cast<int>(data.size())) + 1;
    std::string encoded(static_cast<size_t>(capacity), '\0');
    int length = base64_encode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()),
                               encoded.data(), capacity);
    encoded.resize(length > 0 ? static_cast<size_t>(length) : 0);
    std::string lines;
    for (size_t at = 0; at < encoded.size(); at += 64)
        lines += (at ? "\r\n" : "") + encoded.substr(at, 64);
    return lines;
}

// Reports a failure that arose before anything was sent. It is queued rather than called directly,
// so a caller on the main queue has its return value before failure runs. Cancellation is checked
// when the block runs, which lets a cancel made in between still silence it.
void failOnMain(const VLRequest& request, VLHTTPManager::Failure failure, NSErrorPtr error) {
    DispatchQueue::main()->async([request, failure = std::move(failure), error = std::move(error)] {
        if ((!request || !request->isCancelled()) && failure)
            failure(error);
    });
}

} // namespace

// Never destroyed, so transfers that end while the process exits still find a manager.
VLHTTPManager& VLHTTPManager::defaultManager() {
    static auto* manager = new VLHTTPManager;
    return *manager;
}

// The production defaults come from resetForTesting too; a value changed there changes the running
// app and not only the tests.
VLHTTPManager::VLHTTPManager() {
    resetForTesting();
}

void VLHTTPManager::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    // Identity is read anew at each signing, not captured once when the manager is built.
    m_identity = [] {
        const auto& info = CAppInfo::Instance();
        return VLDeviceIdentity{info.GetDevicePlatform(), info.GetDeviceUUID(), info.GetClientVersion()};
    };
    m_interfaces = platform::Reachability::systemInterfaces;
    platform::ReachabilityWatcher::shared()->setInterfaceLister(m_interfaces);
    m_timeout = 30;
    m_heartbeatTimeout = 5;
}

// With no parameters given, the URL still passes through buildURLString.
VLRequest VLHTTPManager::GetRequest(const std::string& url, Success success, Failure failure) {
    return NetWorkRequst(url, "GET", {}, "", "", true, {}, std::move(success), std::move(failure));
}

VLRequest VLHTTPManager::GetRequest(const std::string& url, const VLParameters& parameters, Success success,
                                    Failure failure) {
    return NetWorkRequst(url, "GET", parameters, "", "", true, {}, std::move(success), std::move(failure));
}

// The parameters travel as the form body; the URL keeps the query it came with.
VLRequest VLHTTPManager::PostRequest(const std::string& url, const VLParameters& parameters, Success success,
                                     Failure failure) {
    return NetWorkRequst(url, "POST", parameters, "", "", true, {}, std::move(success), std::move(failure));
}

// Sent as a POST whose body is the file, in spite of its name, so the reply is never cached.
VLRequest VLHTTPManager::GetRequestUploadFile(const std::string& url, const std::string& filePath,
                                              VLProgressDelegate progress, Success success, Failure failure) {
    return NetWorkRequst(url, "POST", {}, filePath, "", true, std::move(progress), std::move(success),
                         std::move(failure));
}

// An empty filePath makes this a download into memory. The HTML check then does not apply, and
// success receives the body.
VLRequest VLHTTPManager::GetRequestDownloadFile(const std::string& url, const std::string& filePath,
                                                VLProgressDelegate progress, Success success,
                                                Failure failure) {
    return NetWorkRequst(url, "GET", {}, "", filePath, false, std::move(progress), std::move(success),
                         std::move(failure));
}

// Sends nothing for an empty URL or an unusable upload path; otherwise it starts the transfer and
// returns the handle for cancelling it.
VLRequest VLHTTPManager::NetWorkRequst(const std::string& url, const std::string& method,
                                       const VLParameters& parameters, const std::string& uploadPath,
                                       const std::string& downloadPath, bool responseDataISString,
                                       VLProgressDelegate progress, Success success, Failure failure) {
    // Only a GET carries its parameters in the URL; for other methods makeTransfer may put them
    // into the body.
    std::string requestUrl =
        method == "GET" ? VLOtherUrlUtil::defaultManager().buildURLString(url, parameters) : url;
    if (requestUrl.empty()) {
        failOnMain(nullptr, std::move(failure), NSError::make("url cannot is nil", kEmptyUrlCode));
        return nullptr;
    }
    // A path without a dot anywhere in it is refused with an empty error. The request returned
    // here was never started, but cancelling it still holds back the failure.
    if (!uploadPath.empty() && uploadPath.find('.') == std::string::npos) {
        auto request = std::make_shared<platform::HttpRequest>();
        failOnMain(request, std::move(failure), std::nullopt);
        return request;
    }
    applyProfile();
    HttpTransfer transfer = makeTransfer(finalUrl(requestUrl, method, parameters), method, parameters,
                                         uploadPath, downloadPath, std::move(progress));
    // Only answers read as text are kept; a download, into memory or a file,
    // is data the caller keeps itself.
    bool cacheable = method == "GET" && responseDataISString;
    // Copied now because the transfer is moved into the client below, while the callback still
    // needs the URL for the log and the cache.
    std::string sentUrl = transfer.url;
    VL_HTTP_LOG("request:" + sentUrl);
    // The lambda copies all it uses, since it runs after this call has returned.
    return HttpClient::shared().start(std::move(transfer), [=](const HttpResult& result) {
        if (result.error) {
            if (failure)
                failure(result.error);
            return;
        }
        const auto& response = result.response;
        // HTML is refused only where a file was wanted; a text request answered with HTML and
        // status 200 succeeds.
        bool htmlDownload = !downloadPath.empty() && isHtml(response.contentType);
        if (htmlDownload || response.status != 200) {
            VL_HTTP_LOG("====request:" + sentUrl + "\n");
            VL_HTTP_LOG("==response:" + response.body + "\n");
            // Both cases share this error, so a plain GET answered with 404 also arrives as code
            // 1402 with this text.
            if (failure)
                failure(NSError::make("Download audio return html", kBadReplyCode));
            return;
        }
        if (responseDataISString) {
            VL_HTTP_LOG("====request:" + sentUrl + "\n");
            VL_HTTP_LOG("==response:" + response.body + "\n");
        }
        // The key is the URL as sent, with common items and signature if the host is signed.
        // Storing comes first, so the cache has been given the answer by the time success runs.
        if (cacheable)
            VLHTTPCacheManager::defaultManager().storeAnswer(sentUrl, response.body);
        if (success)
            success(response.body);
    });
}

std::string VLHTTPManager::finalUrl(const std::string& requestUrl, const std::string& method,
                                    const VLParameters& parameters) {
    // The URL is made valid before it is signed, so the query that is hashed
    // is exactly the query that is sent.
    return signIfNeeded(validUrl(requestUrl), method, parameters);
}

HttpTransfer VLHTTPManager::makeTransfer(const std::string& url, const std::string& method,
                                         const VLParameters& parameters, const std::string& uploadPath,
                                         const std::string& downloadPath, VLProgressDelegate progress) {
    HttpTransfer transfer(url);
    transfer.method = method;
    {
        std::lock_guard lock(m_mutex);
        // The final URL is searched as a whole. By default a heartbeat gets 5 seconds and all else
        // 30, for connecting and for inactivity alike; neither limits the total time of a transfer
        // that keeps moving.
        long timeout = url.find("cmd=heartbeat") != std::string::npos ? m_heartbeatTimeout : m_timeout;
        transfer.connectTimeoutSeconds = timeout;
        transfer.inactivityTimeoutSeconds = timeout;
    }
    // A file takes precedence: parameters passed along with an upload path are not sent as a form.
    // A POST with neither file nor parameters leaves the body kind at its default.
    if (!uploadPath.empty()) {
        transfer.body = HttpTransfer::Body::File;
        transfer.uploadPath = uploadPath;
    } else if (method == "POST" && !parameters.empty()) {
        transfer.body = HttpTransfer::Body::Form;
        transfer.formFields = parameters;
    }
    if (!downloadPath.empty()) {
        transfer.downloadPath = downloadPath;
        // An error page must never take the place of the song it stands for.
        transfer.keepDownload = [](const platform::HttpResponse& response) {
            // Must agree with the check in NetWorkRequst; otherwise success could be reported for
            // a file that was not kept.
            return response.status == 200 && !isHtml(response.contentType);
        };
    }
    transfer.progress = std::move(progress);
    VLHTTPCacheManager::defaultManager().setCachePolicyWithUrl(url);
    return transfer;
}

// Returns the URL unchanged for a host that is not signed and for a POST without a query; in the
// remaining cases it puts the signer's query in place of the old one.
std::string VLHTTPManager::signIfNeeded(const std::string& url, const std::string& method,
                                        const VLParameters& parameters) {
    auto profile = ServiceProfile::current();
    // The signed hosts are looked up once per profile (a profile never changes).
    struct SignedHosts {
        // Holding the profile keeps its address from being reused, so the pointer comparison below
        // cannot mistake a new profile for the old one.
        std::shared_ptr<const ServiceProfile> profile;
        std::string api;
        std::string pay;
    };
    // One copy per thread, so reading and refreshing it needs no lock.
    thread_local SignedHosts hosts;
    if (hosts.profile != profile)
        hosts = {profile, profile->host("api").host, profile->host("pay").host};
    UrlParts parts = partsOf(url);
    // Whole names are compared without regard to case, so a subdomain of a signed host does not
    // match. The empty check keeps a URL without a host from matching an empty profile entry.
    bool signedHost = !parts.host.empty() && (strcasecmp(parts.host.c_str(), hosts.api.c_str()) == 0 ||
                                              strcasecmp(parts.host.c_str(), hosts.pay.c_str()) == 0);
    if (!signedHost)
        return url;
    // A bare "?" has equal start and end and counts as no query.
    bool hasQuery = parts.queryStart != std::string::npos && parts.queryEnd > parts.queryStart;
    // Form fields are not covered by the signature; they are only written to the log here, as "a =
    // 1, b = 2".
    if (!hasQuery && method == "POST") {
        std::string body;
        for (const auto& [key, value] : parameters)
            body += (body.empty() ? "" : ", ") + key + " = " + value;
        VL_HTTP_LOG(std::string(57, '='));
        VL_HTTP_LOG("Post----url=" + url + ", params={" + body + "}");
        VL_HTTP_LOG(std::string(57, '='));
        return url;
    }
    int64_t now;
    VLDeviceIdentity identity;
    {
        // Both callbacks run with m_mutex held, so they must not call back into this manager: the
        // mutex is not recursive.
        std::lock_guard lock(m_mutex);
        now = m_clock();
        identity = m_identity();
    }
    std::string constant = profile->constant("sign_constant");
    if (!hasQuery) {
        // A bare "?" already stands where the query goes.
        std::string separator = parts.queryStart == std::string::npos ? "?" : "";
        size_t end = parts.queryStart == std::string::npos ? url.find('#') : parts.queryStart;
        std::string head = url.substr(0, end);
        std::string tail = end == std::string::npos ? "" : url.substr(end);
        if (!separator.empty())
            return head + "?" + VLHTTPSigner::signedQuery(std::nullopt, now, identity, constant) + tail;
        return head + VLHTTPSigner::signedQuery(std::nullopt, now, identity, constant) + tail;
    }
    std::string query = url.substr(parts.queryStart, parts.queryEnd - parts.queryStart);
    return url.substr(0, parts.queryStart) + VLHTTPSigner::signedQuery(query, now, identity, constant) +
           url.substr(parts.queryEnd);
}

// Passes the URL on as given, without the empty check or escaping, and leaves the transfer's
// time-outs at their defaults. The result is true whatever becomes of the transfer, whose handle
// is dropped.
bool VLHTTPManager::GetRequestUploadFile(const std::string& url, const std::string& fileData, Success success,
                                         Failure failure) {
    applyProfile();
    HttpTransfer transfer(url);
    transfer.method = "POST";
    transfer.body = HttpTransfer::Body::Multipart;
    transfer.multipartFields = {{"file", base64Lines(fileData)}};
    VL_HTTP_LOG(url);
    VL_HTTP_LOG("Content-Type: multipart/form-data");
    // Both blocks come back on the main queue, like every other road, since
    // their callers show HUDs in them.
    HttpClient::shared().start(std::move(transfer), [success = std::move(success),
                                                     failure = std::move(failure)](const HttpResult& result) {
        // Only a transfer error counts as failure; a reply with status 500 goes to success.
        if (result.error) {
            if (failure)
                failure(result.error);
        } else if (success) {
            success(result.response.body);
        }
    });
    return true;
}

void VLHTTPManager::cancelRequest(const VLRequest& request) {
    if (request)
        request->cancel();
}

// Copies the lister under the lock and asks for the status outside it, so a slow lister does not
// hold up requests.
int VLHTTPManager::getCurrentReachabilityStatus() {
    platform::Reachability::InterfaceLister lister;
    {
        std::lock_guard lock(m_mutex);
        lister = m_interfaces;
    }
    // When the profile maps the API host to loopback, loopback alone is enough to reach the
    // service. The shared watcher gets the same setting, so that its view agrees with the one
    // returned here.
    bool loopbackCounts = ServiceProfile::current()->mapsToLoopback("api");
    platform::ReachabilityWatcher::shared()->setLoopbackCountsAsReachable(loopbackCounts);
    platform::Reachability reachability(lister);
    reachability.setLoopbackCountsAsReachable(loopbackCounts);
    return reachability.currentReachabilityStatus();
}

// Here too the clock and identity callbacks run under the lock.
std::vector<std::string> VLHTTPManager::addCommonParams(std::optional<std::string_view> query) {
    std::lock_guard lock(m_mutex);
    return VLHTTPSigner::addCommonParams(query, m_clock(), m_identity());
}

void VLHTTPManager::setClock(std::function<int64_t()> clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

void VLHTTPManager::setDeviceIdentityProvider(std::function<VLDeviceIdentity()> provider) {
    std::lock_guard lock(m_mutex);
    m_identity = std::move(provider);
}

void VLHTTPManager::setInterfaceLister(platform::Reachability::InterfaceLister lister) {
    // The shared watcher looks at the same interfaces, so that a change seen
    // here is also announced when it is next asked to look.
    platform::ReachabilityWatcher::shared()->setInterfaceLister(lister);
    // Taken only after the watcher call, which therefore runs unlocked and gets a copy before the
    // lister is moved away.
    std::lock_guard lock(m_mutex);
    m_interfaces = std::move(lister);
}

// Transfers already made keep the time-outs they were given.
void VLHTTPManager::setTimeoutsForTesting(long normal, long heartbeat) {
    std::lock_guard lock(m_mutex);
    m_timeout = normal;
    m_heartbeatTimeout = heartbeat;
}

void VLHTTPManager::applyProfile() {
    auto profile = ServiceProfile::current();
    // The profile's own map, shared and unchanging: passing it again on every
    // request costs the client and the demuxer no comparison of maps.
    std::shared_ptr<const std::map<std::string, std::string>> resolve(profile, &profile->resolveMap());
    // The pointer shares ownership of the profile while pointing at its map, so the map stays
    // valid for the client and the demuxer even after another profile becomes current.
    HttpClient::shared().setSharedResolveMap(resolve);
    HttpClient::shared().setCaBundle(profile->caBundle());
    // Works are played from the service's media addresses, which resolve alike.
    platform::AudioStreamDemuxer::setSharedResolveMap(std::move(resolve));
}
