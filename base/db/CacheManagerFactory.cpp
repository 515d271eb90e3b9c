/*
 * Leads each accessor to a slot chosen by its manager type, where an installed callable supplies
 * the manager. Setters replace the callable under the slot's lock; getters copy it under that lock
 * and run the copy after releasing it. No manager is kept here, so each access asks the provider
 * again.
 */
#include "base/db/CacheManagerFactory.h"

#include <mutex>

namespace {

// One provider slot per accessor; read and replaced from any thread.
template <class Manager> class ProviderSlot {
public:
    std::shared_ptr<Manager> get() {
        CacheManagerFactory::Provider<Manager> provider;
        {
            std::lock_guard lock(m_mutex);
            // The copy keeps the callable alive if another thread replaces it meanwhile; this call
            // then still answers with the old provider's manager.
            provider = m_provider;
        }
        // Called outside the lock: a provider may make its manager on first use.
        return provider ? provider() : nullptr;
    }
    void set(CacheManagerFactory::Provider<Manager> provider) {
        std::lock_guard lock(m_mutex);
        m_provider = std::move(provider);
    }

private:
    std::mutex m_mutex;
    CacheManagerFactory::Provider<Manager> m_provider;
};

// Each manager type has its own static slot, made on first use, so a provider can be installed
// whatever the order in which other files' statics are set up. The type alone picks the slot: a
// getter and its setter must name the same one, and two accessors of one type would share a
// provider.
template <class Manager> ProviderSlot<Manager>& slot() {
    static ProviderSlot<Manager> instance;
    return instance;
}

} // namespace

std::shared_ptr<MySongManager> CacheManagerFactory::getMySongCacheDBManager() {
    return slot<MySongManager>().get();
}

std::shared_ptr<MyOpusManager> CacheManagerFactory::getMyOpusCacheDBManager() {
    return slot<MyOpusManager>().get();
}

std::shared_ptr<DownloadRequestManager> CacheManagerFactory::getDowloadRequestCacheDBManager() {
    return slot<DownloadRequestManager>().get();
}

std::shared_ptr<MySearchListManager> CacheManagerFactory::getSearchListManager() {
    return slot<MySearchListManager>().get();
}

std::shared_ptr<MySearchRoomListManager> CacheManagerFactory::getSearchRoomListManager() {
    return slot<MySearchRoomListManager>().get();
}

void CacheManagerFactory::setMySongManagerProvider(Provider<MySongManager> provider) {
    slot<MySongManager>().set(std::move(provider));
}

void CacheManagerFactory::setMyOpusManagerProvider(Provider<MyOpusManager> provider) {
    slot<MyOpusManager>().set(std::move(provider));
}

void CacheManagerFactory::setDownloadRequestManagerProvider(Provider<DownloadRequestManager> provider) {
    slot<DownloadRequestManager>().set(std::move(provider));
}

void CacheManagerFactory::setSearchListManagerProvider(Provider<MySearchListManager> provider) {
    slot<MySearchListManager>().set(std::move(provider));
}

void CacheManagerFactory::setSearchRoomListManagerProvider(Provider<MySearchRoomListManager> provider) {
    slot<MySearchRoomListManager>().set(std::move(provider));
}
