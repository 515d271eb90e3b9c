#pragma once

#include "platform/foundation/DispatchQueue.h"
#include <cstdint>

#include <memory>
#include <string>

// The on-disk store of GET answers under Caches/HttpCache, and the cache
// policies requests may ask for. The policy in force for every request of
// the manager never reads from the store, so every request reaches the
// network; answers are still kept, each for its lifetime, in a file named by
// a hash of its URL that only the user can read.
class VLHTTPCacheManager {
public:
    enum class Mode { Default, AlwaysAsk, AskWhenOlder, OnlyWhenMissing };

    struct Policy {
        int number = 0;
        Mode mode = Mode::Default;
        bool readsFromCache = false;
        bool storesAnswers = false;
        // Seconds an answer counts as current; 0 for none set.
        int64_t lifetimeSeconds = 0;
    };

    static VLHTTPCacheManager& defaultManager();

    // The policy of every request of the manager, whatever the URL.
    Policy setCachePolicyWithUrl(const std::string& url);
    Policy setCachePolicyWithTypeStr(const std::string& typeName);
    // The number of a named policy; 0 for a name not in the table.
    static int getCacheTypeWithTypeStr(const std::string& typeName);

    // Writes on the store's own queue, so the main thread never waits for the disk.
    void storeAnswer(const std::string& url, const std::string& body);
    bool isCachedDataCurrentForRequest(const std::string& url);
    void clearCache();

    static std::string cacheFolder();

private:
    VLHTTPCacheManager();
    static std::string fileFor(const std::string& url);
    void write(const std::string& url, const std::string& body, int64_t time);
    void removeExpired(int64_t now);

    // Every file operation runs here, one at a time and in order.
    std::shared_ptr<DispatchQueue> m_queue;
    int64_t m_lifetimeSeconds = 5;
};
