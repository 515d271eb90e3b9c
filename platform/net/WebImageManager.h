#pragma once

#include "platform/net/WebImageOptions.h"

#include <memory>
#include <set>
#include <string>

class UIImage;

namespace platform {

class WebImageCache;
class WebImageDownloader;
class WebImageOperation;

// Loads a picture by address from memory, then disk, then the network, and
// keeps what it fetched in both caches. The key of an address is its text as
// given. An address that answered a status of 400 or more, or bytes that are
// no picture, is not fetched again in this run unless the load asks to retry
// (kWebImageRetryFailed); transport errors never count. Memory hits are
// answered before the load returns, everything else on the main queue. Call
// on the main thread.
class WebImageManager {
public:
    static WebImageManager& sharedManager();

    WebImageCache& imageCache();
    WebImageDownloader& imageDownloader();

    std::string cacheKeyForURL(const std::string& url) const { return url; }
    // In memory or on disk.
    bool cachedImageExistsForURL(const std::string& url);
    bool diskImageExistsForURL(const std::string& url);
    bool isFailedURL(const std::string& url) const { return m_failedURLs.count(url) > 0; }

    std::shared_ptr<WebImageOperation> downloadImageWithURL(const std::string& url, WebImageOptions options,
                                                            WebImageProgress progress,
                                                            WebImageCompletion completed);

    // Forgets failed addresses and stops every download; the caches stay.
    void resetForTesting();

private:
    WebImageManager() = default;

    void download(const std::shared_ptr<WebImageOperation>& operation, const std::string& url,
                  WebImageOptions options, WebImageProgress progress, WebImageCompletion completed);

    std::set<std::string> m_failedURLs;
};

} // namespace platform
