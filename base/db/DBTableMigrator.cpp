/*
 * Creates the declared tables, compares the stored version with the schema's, and runs the upgrade
 * steps in between. The version is written last, so a run broken off midway starts again from the
 * old number.
 */
#include "base/db/DBTableMigrator.h"

DBTableMigrator::DBTableMigrator(std::shared_ptr<DBManager> db, DBTableSchema schema)
    : m_db(std::move(db)), m_settings(ConfigDBManager::managerFor(m_db)), m_schema(std::move(schema)) {}

void DBTableMigrator::run() {
    createTables();
    int64_t stored = storedVersion();
    if (stored < 1) {
        // Nothing stored: the tables were just created at the current schema.
        storeVersion(m_schema.version);
    } else if (stored < m_schema.version) {
        // With version 3 declared and 1 stored, steps 1 and 2 run, then 3 is stored.
        upgradeFrom(stored);
        storeVersion(m_schema.version);
    }
}

bool DBTableMigrator::createTables() {
    return m_db->inDatabase([&](DBConnection& db) {
        bool ok = true;
        // update() stands before ok, so a failed statement does not keep the later ones from
        // running.
        for (const auto& statement : m_schema.createStatements)
            ok = db.update(statement) && ok;
        return ok;
    });
}

int64_t DBTableMigrator::storedVersion() {
    return m_settings->queryIntItem(m_schema.versionKey);
}

void DBTableMigrator::storeVersion(int64_t version) {
    m_settings->insertIntItem(m_schema.versionKey, version);
}

void DBTableMigrator::upgradeFrom(int64_t version) {
    // A version of 0 or less ends the loop at once; a step without an entry is passed over.
    for (int64_t step = version; step > 0 && step < m_schema.version; ++step) {
        auto found = m_schema.upgrades.find(step);
        if (found == m_schema.upgrades.end())
            continue;
        m_db->inDatabase([&](DBConnection& db) {
            for (const auto& statement : found->second)
                db.update(statement);
        });
    }
}
