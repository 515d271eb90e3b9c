#pragma once

#include <functional>
#include <memory>

class MySongManager;
class MyOpusManager;
class DownloadRequestManager;
class MySearchListManager;
class MySearchRoomListManager;

// Hands out the in-memory caching managers of the song, works and live-room
// parts of the app. The base layer knows them only by name: each part
// installs its shared manager as the provider of its accessor at the app's
// start (and in its tests). An accessor gives null while it has no provider.
class CacheManagerFactory {
public:
    template <class Manager> using Provider = std::function<std::shared_ptr<Manager>()>;

    static std::shared_ptr<MySongManager> getMySongCacheDBManager();
    static std::shared_ptr<MyOpusManager> getMyOpusCacheDBManager();
    static std::shared_ptr<DownloadRequestManager> getDowloadRequestCacheDBManager();
    static std::shared_ptr<MySearchListManager> getSearchListManager();
    static std::shared_ptr<MySearchRoomListManager> getSearchRoomListManager();

    // An empty provider removes the installed one.
    static void setMySongManagerProvider(Provider<MySongManager> provider);
    static void setMyOpusManagerProvider(Provider<MyOpusManager> provider);
    static void setDownloadRequestManagerProvider(Provider<DownloadRequestManager> provider);
    static void setSearchListManagerProvider(Provider<MySearchListManager> provider);
    static void setSearchRoomListManagerProvider(Provider<MySearchRoomListManager> provider);
};
