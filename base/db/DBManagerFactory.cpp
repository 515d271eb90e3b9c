#include "base/db/DBManagerFactory.h"

#include "base/db/ConfigDBManager.h"
#include "base/db/TestDBManager.h"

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
