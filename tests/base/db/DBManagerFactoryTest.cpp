#include "base/db/DBManagerFactory.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/TestDBManager.h"
#include "platform/foundation/Sandbox.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using db_test::RawReader;

namespace {

// A stand-in object for a manager the base layer only knows by name: it is
// never looked into, only handed out and compared.
template <class Manager> std::shared_ptr<Manager> opaqueManager() {
    auto holder = std::make_shared<int>(0);
    return std::shared_ptr<Manager>(holder, reinterpret_cast<Manager*>(holder.get()));
}

template <class Manager>
void checkAccessor(std::shared_ptr<Manager> (*get)(), void (*set)(CacheManagerFactory::Provider<Manager>)) {
    EXPECT_EQ(get(), nullptr);
    auto manager = opaqueManager<Manager>();
    set([manager] { return manager; });
    EXPECT_EQ(get(), manager);
    EXPECT_EQ(get(), get());
    set(nullptr);
    EXPECT_EQ(get(), nullptr);
}

} // namespace

// Each test runs in a process of its own, so this is the app's first start.
TEST(DBManagerFactory, aFreshStartMakesTheOwnerOnlyFileInDocumentsWithTheSettingsTable) {
    umask(022);
    std::string path = platform::Sandbox::documents() + "/ZuvoSing.db.sqlite";
    ASSERT_FALSE(std::filesystem::exists(path));

    const auto& settings = DBManagerFactory::getConfigDBManager();
    EXPECT_EQ(settings, ConfigDBManager::sharedManager());
    EXPECT_EQ(settings->dbMgr(), DBManager::defaultMgr());
    EXPECT_EQ(DBManager::defaultMgr()->path(), path);
    EXPECT_EQ(db_test::permissions(path), 0600u);
    EXPECT_EQ(RawReader(path).tableInfo("config"),
              (std::vector<std::string>{"key CHAR(256) pk", "value CHAR(512)"}));
    EXPECT_TRUE(RawReader(path).tableInfo("test").empty());

    EXPECT_EQ(DBManagerFactory::getTestDBManager(), TestDBManager::sharedManager());
    EXPECT_EQ(RawReader(path).tableInfo("test").size(), 4u);
    EXPECT_EQ(DBManagerFactory::sharedInstance(), DBManagerFactory::sharedInstance());
}

TEST(CacheManagerFactory, anAccessorGivesNothingWithoutAProviderAndTheSameObjectWithOne) {
    using F = CacheManagerFactory;
    checkAccessor<MySongManager>(&F::getMySongCacheDBManager, &F::setMySongManagerProvider);
    checkAccessor<MyOpusManager>(&F::getMyOpusCacheDBManager, &F::setMyOpusManagerProvider);
    checkAccessor<DownloadRequestManager>(&F::getDowloadRequestCacheDBManager,
                                          &F::setDownloadRequestManagerProvider);
    checkAccessor<MySearchListManager>(&F::getSearchListManager, &F::setSearchListManagerProvider);
    checkAccessor<MySearchRoomListManager>(&F::getSearchRoomListManager,
                                           &F::setSearchRoomListManagerProvider);
}
