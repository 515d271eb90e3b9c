#pragma once

#include <memory>

class ConfigDBManager;
class TestDBManager;

// Where the app asks for the shared table managers.
class DBManagerFactory {
public:
    static const std::shared_ptr<DBManagerFactory>& sharedInstance();

    static const std::shared_ptr<ConfigDBManager>& getConfigDBManager();
    static const std::shared_ptr<TestDBManager>& getTestDBManager();
};
