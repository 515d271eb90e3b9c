#pragma once

#include "base/db/DBManager.h"
#include "base/db/DBResultSet.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the record tables share: texts and dates that may be absent, and the
// way a cached list is written.
class CacheTableRows {
public:
    // A NULL column is an absent text or date; anything else is read as one.
    static std::optional<std::string> text(const DBResultSet& rows, std::string_view column) {
        if (rows.isNull(column))
            return std::nullopt;
        return rows.text(column);
    }
    static std::optional<double> date(const DBResultSet& rows, std::string_view column) {
        if (rows.isNull(column))
            return std::nullopt;
        return rows.real(column);
    }

    // Inserts the records in order inside one transaction, stopping at the
    // first insert that fails (a missing record counts as one). The rows
    // written before a failure stay: the transaction commits whatever was
    // written, so a list costs one commit instead of one per row. Answers
    // whether every record was written; NO for an empty list.
    template <class Record, class Insert>
    static bool insertInOrder(DBManager& db, const std::vector<std::shared_ptr<Record>>& records,
                              Insert insert) {
        bool written = false;
        bool committed = db.inTransaction([&](DBConnection& connection) {
            for (const auto& record : records) {
                written = record && insert(connection, *record);
                if (!written)
                    break;
            }
            return true;
        });
        return committed && written;
    }
};
