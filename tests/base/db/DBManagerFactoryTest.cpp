/*
 * Covers the two factories through which the app gets its managers: one hands out the shared
 * managers over the default database, the other whatever its providers return. A first start can
 * only be seen in a process that has not opened the database yet, so one test starts this same
 * program again with a filter and an environment variable, and the child does the actual checks.
 * The self test at the end works on the shared database of the running process and is judged by
 * the records and the log it leaves.
 */
#include "base/db/DBManagerFactory.h"
#include "base/Tools/VLLog.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/TestDBManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/ChildProgram.h"
#include "support/TempHome.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using db_test::RawReader;

namespace {

// A stand-in object for a manager the base layer only knows by name: it is
// never looked into, only handed out and compared.
template <class Manager> std::shared_ptr<Manager> opaqueManager() {
    // The returned pointer shares ownership of the int but carries its address as a Manager.
    // Letting go of it frees the int and never needs the Manager's destructor, so a type that is
    // only declared will do. It must not be dereferenced.
    auto holder = std::make_shared<int>(0);
    return std::shared_ptr<Manager>(holder, reinterpret_cast<Manager*>(holder.get()));
}

template <class Manager>
void checkAccessor(std::shared_ptr<Manager> (*get)(), void (*set)(CacheManagerFactory::Provider<Manager>)) {
    // Walks through the three states in order: no provider, a provider, and the provider taken
    // away. Ending with none also leaves the factory as it was found, since its providers are
    // shared by the whole program.
    EXPECT_EQ(get(), nullptr);
    auto manager = opaqueManager<Manager>();
    set([manager] { return manager; });
    EXPECT_EQ(get(), manager);
    EXPECT_EQ(get(), get());
    set(nullptr);
    EXPECT_EQ(get(), nullptr);
}

} // namespace

namespace {

// Set for the child that the test below starts.
constexpr const char* kFreshStartVariable = "LYRANO_FRESH_START_CHILD";

} // namespace

// The app's first start, in a process started for it with a folder of its
// own: any earlier test of this program has opened the database already.
TEST(DBManagerFactoryChild, aFreshStartMakesTheOwnerOnlyFileInDocumentsWithTheSettingsTable) {
    if (!std::getenv(kFreshStartVariable))
        GTEST_SKIP() << "runs only as the child of DBManagerFactory";
    // With this mask a file created with the usual 0666 would end up as 0644. Finding 0600 below
    // therefore shows that the code narrows the rights itself.
    umask(022);
    std::string path = platform::Sandbox::documents() + "/ZuvoSing.db.sqlite";
    // Has to come before the first use of the factory, which is what creates the file.
    ASSERT_FALSE(std::filesystem::exists(path));

    const auto& settings = DBManagerFactory::getConfigDBManager();
    EXPECT_EQ(settings, ConfigDBManager::sharedManager());
    EXPECT_EQ(settings->dbMgr(), DBManager::defaultMgr());
    EXPECT_EQ(DBManager::defaultMgr()->path(), path);
    EXPECT_EQ(db_test::permissions(path), 0600u);
    EXPECT_EQ(RawReader(path).tableInfo("config"),
              (std::vector<std::string>{"key CHAR(256) pk", "value CHAR(512)"}));
    // The test table is still missing here, because its manager makes it only when first asked
    // for, two lines further down.
    EXPECT_TRUE(RawReader(path).tableInfo("test").empty());

    EXPECT_EQ(DBManagerFactory::getTestDBManager(), TestDBManager::sharedManager());
    EXPECT_EQ(RawReader(path).tableInfo("test").size(), 4u);
    EXPECT_EQ(DBManagerFactory::sharedInstance(), DBManagerFactory::sharedInstance());
}

TEST(DBManagerFactory, aFreshStartMakesTheOwnerOnlyFileInDocumentsWithTheSettingsTable) {
    const std::string child = "DBManagerFactoryChild.aFreshStartMakesTheOwnerOnlyFileInDocumentsWithTheSettingsTable";
    // On Linux this link leads to the running program, so the child is the same binary limited to
    // one test.
    testing_support::ChildProgram program(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + child},
        {{kFreshStartVariable, "1"}, {testing_support::kSharedHomeVariable, std::nullopt}});
    EXPECT_EQ(program.wait(120), 0) << program.output();
    // An exit code of 0 is not enough, as a skipped test ends that way too. The OK line shows that
    // the child's test really ran.
    EXPECT_NE(program.output().find("[       OK ] " + child), std::string::npos) << program.output();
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

TEST(DBManagerFactory, theSelfTestLeavesTheChangedFirstRecordAndLogsEveryRecord) {
    VLLog::resetForTesting();
    VLLog::setShouldWriteLog(true);
    DBManagerFactory::sharedInstance()->testDBModel();
    VLLog::setShouldWriteLog(false);

    TestDataInfo first;
    ASSERT_TRUE(DBManagerFactory::getTestDBManager()->queryItemWithID("1", first));
    // The log must hold record 1 twice, first as Li Lei aged 28 and then as Han Meimei aged 29,
    // while the table keeps only the second.
    EXPECT_EQ(first.name(), "Han Meimei");
    EXPECT_EQ(first.age(), 29);
    EXPECT_EQ(first.addr(), "34 Lake Avenue");
    TestDataInfo deleted;
    EXPECT_FALSE(DBManagerFactory::getTestDBManager()->queryItemWithID("50", deleted));

    std::string log = db_test::readBytes(VLLog::getLogFilePath());
    for (const char* line : {"sid:1, name:Li Lei, age:28, addr:12 Garden Road",
                             "sid:1, name:Han Meimei, age:29, addr:34 Lake Avenue",
                             "sid:51, name:Person 51, age:21, addr:51 River Street",
                             "sid:52, name:Person 52, age:22, addr:52 River Street", "testDBModel finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Record 50 is deleted before the records are logged, so it may not appear, although 51 and 52
    // must.
    EXPECT_EQ(log.find("sid:50"), std::string::npos);
}
