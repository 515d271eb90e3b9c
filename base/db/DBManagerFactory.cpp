#include "base/db/DBManagerFactory.h"

#include "base/db/ConfigDBManager.h"
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/LocalMusicDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/db/MySongDBManager.h"
#include "base/db/TestDBManager.h"
#include "base/db/VLSongInfoDBManager.h"

#include <string>
#include <vector>

const std::shared_ptr<DBManagerFactory>& DBManagerFactory::sharedInstance() {
    static const auto factory = std::make_shared<DBManagerFactory>();
    return factory;
}

const std::shared_ptr<ConfigDBManager>& DBManagerFactory::getConfigDBManager() {
    return ConfigDBManager::sharedManager();
}

const std::shared_ptr<TestDBManager>& DBManagerFactory::getTestDBManager() {
    return TestDBManager::sharedManager();
}

const std::shared_ptr<LocalMusicDBManager>& DBManagerFactory::getLocalMusicDBManager() {
    return LocalMusicDBManager::sharedManager();
}

const std::shared_ptr<MyListDBManager>& DBManagerFactory::getMyListDBManager() {
    return MyListDBManager::sharedManager();
}

const std::shared_ptr<MySongDBManager>& DBManagerFactory::getMySongDBManager() {
    return MySongDBManager::sharedManager();
}

const std::shared_ptr<HotOpusDBManager>& DBManagerFactory::getHotOpusDBManager() {
    return HotOpusDBManager::sharedManager();
}

const std::shared_ptr<FriendsDynamicDBManager>& DBManagerFactory::getFriendsDynamicDBManager() {
    return FriendsDynamicDBManager::sharedManager();
}

const std::shared_ptr<VLSongInfoDBManager>& DBManagerFactory::getSongInfoDBManager() {
    return VLSongInfoDBManager::defaultManager();
}
