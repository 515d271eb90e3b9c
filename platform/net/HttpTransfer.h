#pragma once

#include "platform/foundation/NSError.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Receives the progress of an upload or a download on the main queue:
// never decreasing, at most once per 1 % step, and exactly 1 at the end.
class HttpProgressDelegate {
public:
    virtual ~HttpProgressDelegate() = default;
    virtual void setProgress(float progress) = 0;
};

struct HttpResponse {
    long status = 0;
    // The Content-Type header as sent, parameters included; empty when absent.
    std::string contentType;
    // The reply body; empty for a download into a file.
    std::string body;
    // While the reply census is on: the route the stand-in named for a reply its routes gave.
    std::string censusRoute;
};

struct HttpMultipartField {
    std::string name;
    std::string value;
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One transfer as HttpClient runs it. The body is at most one of: form
// fields (application/x-www-form-urlencoded), a file streamed as the raw body
// (application/octet-stream), or a multipart form.
struct HttpTransfer {
    enum class Body { None, Form, File, Multipart };

    HttpTransfer() = default;
    explicit HttpTransfer(std::string target) : url(std::move(target)) {}

    std::string url;
    std::string method = "GET";
    Body body = Body::None;
    HttpFields formFields;
    std::string uploadPath;
    std::vector<HttpMultipartField> multipartFields;
    // Empty: the reply stays in memory. Otherwise it goes to "<path>.part"
    // and becomes "<path>" only when the transfer succeeds and is kept.
    std::string downloadPath;
    std::vector<std::string> headers;
    std::weak_ptr<HttpProgressDelegate> progress;

    // Seconds to establish the connection, and seconds without a single byte
    // moving before the transfer fails. There is no limit on the total time.
    long connectTimeoutSeconds = 30;
    long inactivityTimeoutSeconds = 30;

    // Follows up to five redirects, to http and https addresses only.
    bool followRedirects = false;
    // A body kept in memory that grows past this many bytes ends the transfer
    // with a transport error (CURLE_FILESIZE_EXCEEDED); 0 sets no limit.
    size_t maxBodyBytes = 0;

    // Decides on the worker whether a finished file download replaces the
    // file at downloadPath; by default any reply with status 200 to 299.
    std::function<bool(const HttpResponse&)> keepDownload;
};

// What a transfer ends in: a transport error (domain "HttpClient", the
// libcurl code and its text), or the response.
struct HttpResult {
    NSErrorPtr error;
    HttpResponse response;
};

} // namespace platform
