/*
 * Gives callers one place to fetch the table managers. Each getter forwards to the static accessor
 * of the manager class itself, so the factory stores none of them and decides nothing about their
 * lifetime. The getters are static; only testDBModel needs the instance from sharedInstance, and
 * it too reaches its table through a getter.
 */
#include "base/db/DBManagerFactory.h"

#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/GiftDBManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/LocalMusicDBManager.h"
#include "base/db/MessageDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/db/MySongDBManager.h"
#include "base/db/TestDBManager.h"
#include "base/db/VLErrorLogDBManager.h"
#include "base/db/VLFamilyDBManager.h"
#include "base/db/VLFamilyListDBManager.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "base/db/VLSongInfoDBManager.h"

#include <string>
#include <vector>

// The function-local static is built on the first call, and the language makes threads that arrive
// meanwhile wait for it.
const std::shared_ptr<DBManagerFactory>& DBManagerFactory::sharedInstance() {
    static const auto factory = std::make_shared<DBManagerFactory>();
    return factory;
}

// The first call can do disk work on the calling thread, because making the config store creates
// its table.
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

const std::shared_ptr<MessageDBManager>& DBManagerFactory::getMessageDBManager() {
    return MessageDBManager::sharedManager();
}

const std::shared_ptr<GiftDBManager>& DBManagerFactory::getGiftDBManager() {
    return GiftDBManager::sharedManager();
}

const std::shared_ptr<VLFamilyDBManager>& DBManagerFactory::getFamilyDBManager() {
    return VLFamilyDBManager::sharedManager();
}

const std::shared_ptr<VLFamilyListDBManager>& DBManagerFactory::getFamilyListDBManager() {
    return VLFamilyListDBManager::sharedManager();
}

const std::shared_ptr<VLLiveRoomDBManager>& DBManagerFactory::getLiveRoomDBManager() {
    return VLLiveRoomDBManager::defaultManager();
}

const std::shared_ptr<VLErrorLogDBManager>& DBManagerFactory::getErrorLogDBManager() {
    return VLErrorLogDBManager::defaultManager();
}

namespace {

std::shared_ptr<TestDataInfo> person(std::string sid, std::string name, int64_t age, std::string addr) {
    auto info = std::make_shared<TestDataInfo>();
    info->setSid(std::move(sid));
    info->setName(std::move(name));
    info->setAge(age);
    info->setAddr(std::move(addr));
    return info;
}

} // namespace

// Starts by clearing the table, so rows from an earlier run cannot clash with the ids used here.
// It does not clear again at the end.
void DBManagerFactory::testDBModel() {
    const auto& manager = getTestDBManager();
    manager->clearTables();
    manager->insertItem(person("1", "Li Lei", 28, "12 Garden Road"));
    std::vector<std::shared_ptr<TestDataInfo>> generated;
    // Gives ids "50", "51" and "52" with ages 20, 21 and 22.
    for (int i = 0; i < 3; ++i) {
        std::string number = std::to_string(50 + i);
        // number is copied, not moved: the name and address arguments also read it, and their
        // evaluation order is not fixed.
        generated.push_back(person(number, "Person " + number, 20 + i, number + " River Street"));
    }
    manager->insertItems(generated);

    TestDataInfo first;
    // Guards the update, since after a failed read first would not hold the stored record. The id
    // is left as it was read, so only name, age and address change.
    if (manager->queryItemWithID("1", first)) {
        first.print();
        first.setName("Han Meimei");
        first.setAge(29);
        first.setAddr("34 Lake Avenue");
        manager->updateItem(first);
    }
    // Removes the first generated person; when every step has succeeded, "1", "51" and "52" remain
    // for the listing below.
    manager->deleteItem("50");

    std::vector<std::shared_ptr<TestDataInfo>> all;
    manager->queryAllItems(all);
    for (const auto& info : all)
        info->print();
    VLLOG("testDBModel finished");
}
