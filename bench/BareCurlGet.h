#pragma once

// A GET straight through libcurl, with every option the app's HTTP client
// sets on its own transfers (a new connection each time, the timeouts, peer
// checks, the host map and a progress callback), so that a benchmark can
// weigh the app's request road against the transfer alone.
#include "base/ServiceProfile.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <string>

class BareCurlGet {
public:
    BareCurlGet(std::string url, const std::string& role) : m_url(std::move(url)) {
        auto profile = ServiceProfile::current();
        auto host = profile->host(role);
        std::string entry = host.host + ":" + std::to_string(host.port) + ":127.0.0.1";
        m_resolve = curl_slist_append(nullptr, entry.c_str());
        m_caBundle = profile->caBundle();
    }
    ~BareCurlGet() { curl_slist_free_all(m_resolve); }
    BareCurlGet(const BareCurlGet&) = delete;
    BareCurlGet& operator=(const BareCurlGet&) = delete;

    // Lets the transfer resume TLS sessions kept in share, for a benchmark
    // whose client side shares its sessions the same way.
    BareCurlGet& resumingTlsSessionsOf(CURLSH* share) {
        m_share = share;
        return *this;
    }

    // The reply body; aborts when the transfer fails, since a benchmark
    // must never time a failure.
    std::string fetch() {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caBundle.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, m_caBundle.c_str());
        curl_easy_setopt(curl, CURLOPT_RESOLVE, m_resolve);
        if (m_share)
            curl_easy_setopt(curl, CURLOPT_SHARE, m_share);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &BareCurlGet::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BareCurlGet::keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK)
            std::abort();
        curl_easy_cleanup(curl);
        return body;
    }

private:
    static size_t keep(char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    // Reads a cancel flag, as the client's progress callback does.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<BareCurlGet*>(self)->m_cancelled.load(std::memory_order_relaxed) ? 1 : 0;
    }

    std::string m_url;
    std::string m_caBundle;
    curl_slist* m_resolve = nullptr;
    CURLSH* m_share = nullptr;
    std::atomic<bool> m_cancelled{false};
};
