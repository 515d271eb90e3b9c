#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

typedef void CURL;
struct curl_slist;
struct curl_mime;

namespace platform {

// One run of one HttpTransfer on its own libcurl easy handle, on the calling
// thread. Owns everything libcurl points into for the transfer's lifetime.
class CurlTransfer {
public:
    struct Options {
        std::string caBundle;
        // Host names that connect to a given address; may be null.
        std::shared_ptr<const std::map<std::string, std::string>> resolve;
        bool reportProgress = false;
    };

    CurlTransfer(const HttpTransfer& transfer, std::shared_ptr<const HttpRequest> request, Options options);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Runs the transfer. On return its files are settled (the upload closed,
    // a download kept or its part file removed); the handle is freed with
    // the object, so the result can be passed on before that.
    HttpResult run();

private:
    int configure();
    int configureBody();
    int openDownload();
    void configureResolve();
    HttpResult finish(int code);
    HttpResult outcome(int code);
    void releaseFiles();
    int onProgress(double done, double total);

    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static int onXferInfo(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);

    const HttpTransfer& m_transfer;
    std::shared_ptr<const HttpRequest> m_request;
    Options m_options;
    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    curl_mime* m_mime = nullptr;
    std::string m_formBody;
    std::FILE* m_upload = nullptr;
    std::FILE* m_download = nullptr;
    std::string m_partPath;
    std::string m_body;
    // The route the stand-in named for the reply, read only while the census is on.
    std::string m_censusRoute;
    int m_lastPercent = -1;
    bool m_bodyTooLarge = false;
};

} // namespace platform
