/*
 * Answers a load from the cache when it can and from the downloader otherwise, then stores what
 * was fetched so that the next load is a cache hit. The caller gets one operation for the whole
 * way; its cancel hook points first at the disk query and later at the transfer. Addresses that
 * failed for a reason of their own are remembered in m_failedURLs and refused at once, unless the
 * options ask for a retry.
 */
#include "platform/net/WebImageManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/net/WebImageOperation.h"

namespace platform {

namespace {

// Failures that say something about the address itself, not about the way there.
bool marksAddressFailed(const NSError& error) {
    // A 404 or a 503 counts, and so does a reply that is no picture. Errors of another domain do
    // not, whatever their code, so such an address may be tried again.
    return error.domain == kWebImageErrorDomain &&
           (error.code >= 400 || error.code == kWebImageErrorUndecodable);
}

} // namespace

WebImageManager& WebImageManager::sharedManager() {
    static auto* manager = new WebImageManager;
    return *manager;
}

WebImageCache& WebImageManager::imageCache() {
    return WebImageCache::sharedImageCache();
}

WebImageDownloader& WebImageManager::imageDownloader() {
    return WebImageDownloader::sharedDownloader();
}

bool WebImageManager::cachedImageExistsForURL(const std::string& url) {
    std::string key = cacheKeyForURL(url);
    // Memory is asked first because the disk check waits for the I/O queue. A hit also counts as a
    // use and makes the picture the most recent one.
    return imageCache().imageFromMemoryCache(key) != nullptr || imageCache().diskImageExists(key);
}

bool WebImageManager::diskImageExistsForURL(const std::string& url) {
    return imageCache().diskImageExists(cacheKeyForURL(url));
}

std::shared_ptr<WebImageOperation> WebImageManager::downloadImageWithURL(const std::string& url,
                                                                         WebImageOptions options,
                                                                         WebImageProgress progress,
                                                                         WebImageCompletion completed) {
    auto operation = std::make_shared<WebImageOperation>();
    if (!url.empty() && isFailedURL(url) && !(options & kWebImageRetryFailed)) {
        DispatchQueue::main()->async([operation, url, completed = std::move(completed)] {
            if (operation->isCancelled())
                return;
            operation->markFinished();
            if (completed)
                completed(nullptr,
                          NSError::make(kWebImageErrorDomain, kWebImageErrorFailedBefore,
                                        "the address failed before: " + url),
                          WebImageCacheType::None, url);
        });
        return operation;
    }
    if (url.empty()) {
        // There is nothing to look up for an empty address; the downloader reports it as an error
        // through the usual completion.
        download(operation, url, options, std::move(progress), std::move(completed));
        return operation;
    }
    auto query = imageCache().queryDiskCache(
        cacheKeyForURL(url), [this, operation, url, options, progress,
                              completed](std::shared_ptr<UIImage> image, WebImageCacheType cacheType) {
            if (operation->isCancelled())
                return;
            // Another load of the address may have finished while the disk
            // was read: its picture is the one to share, and nothing is fetched again.
            if (!image) {
                image = imageCache().imageFromMemoryCache(cacheKeyForURL(url));
                cacheType = WebImageCacheType::Memory;
            }
            if (!image) {
                // Still the same operation, so the caller's handle goes on working when the load
                // moves from disk to network.
                download(operation, url, options, progress, completed);
                return;
            }
            operation->markFinished();
            if (completed)
                completed(image, std::nullopt, cacheType, url);
        });
    // A memory hit has already run the callback and finished the operation, so there is nothing
    // left to cancel. Otherwise the hook stops the query until download puts its own in place.
    if (!operation->isFinished())
        operation->setCancelHook([query] { query->cancel(); });
    return operation;
}

void WebImageManager::download(const std::shared_ptr<WebImageOperation>& operation, const std::string& url,
                               WebImageOptions options, WebImageProgress progress,
                               WebImageCompletion completed) {
    auto transfer = imageDownloader().downloadImageWithURL(
        url, options, std::move(progress),
        [this, operation, url, completed](const std::shared_ptr<UIImage>& image, const std::string& bytes,
                                          const NSErrorPtr& error) {
            if (operation->isCancelled())
                return;
            if (image) {
                // A retry that succeeds clears the earlier failure, so later loads need no retry
                // option.
                m_failedURLs.erase(url);
                // Stored before completed runs, so a completion that asks for the address again
                // finds it in memory. The downloaded bytes go to disk as they came.
                imageCache().storeImage(image, bytes, cacheKeyForURL(url));
            } else if (error && marksAddressFailed(*error)) {
                m_failedURLs.insert(url);
            }
            operation->markFinished();
            if (completed)
                completed(image, error, WebImageCacheType::None, url);
        });
    // Takes the place of the query's hook. Cancelling removes only this load from the transfer,
    // which goes on if others share it.
    operation->setCancelHook([transfer] { transfer->cancel(); });
}

void WebImageManager::resetForTesting() {
    m_failedURLs.clear();
    // Only failures and transfers are reset; cached pictures stay, and a test that needs an empty
    // cache has to clear it separately.
    imageDownloader().resetForTesting();
}

} // namespace platform
