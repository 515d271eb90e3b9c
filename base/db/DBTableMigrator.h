#pragma once

#include "base/db/ConfigDBManager.h"
#include "base/db/DBManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What a table manager declares of its tables: the CREATE statements of the
// current schema, its version N, the settings key that keeps the stored
// version, and the statements of each upgrade step.
struct DBTableSchema {
    std::vector<std::string> createStatements;
    int64_t version = 1;
    std::string versionKey;
    // upgrades[K] leads from version K to K + 1 (upgradeFromKToK+1).
    std::map<int64_t, std::vector<std::string>> upgrades;
};

// Brings a manager's tables to its current schema when the manager is made:
// the tables are created current; a fresh file stores N; an older stored
// version runs the upgrade steps from it up to N in order, then stores N; a
// stored version of N or above runs nothing more. Every statement runs on the
// queue of the one DBManager, and the version goes through its settings store.
class DBTableMigrator {
public:
    DBTableMigrator(std::shared_ptr<DBManager> db, DBTableSchema schema);

    // The whole road above, in order.
    void run();

    // The pieces, for a manager that needs its own order.
    bool createTables();
    int64_t storedVersion();
    void storeVersion(int64_t version);
    // Runs the steps from version up to N − 1, each as one block whose
    // statements all run even when one fails (a column may already exist).
    void upgradeFrom(int64_t version);

    const DBTableSchema& schema() const { return m_schema; }

private:
    std::shared_ptr<DBManager> m_db;
    std::shared_ptr<ConfigDBManager> m_settings;
    DBTableSchema m_schema;
};
