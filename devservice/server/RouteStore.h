#pragma once

#include "devservice/server/ServiceState.h"

#include <string>
#include <vector>

namespace devservice {

// A group of routes' own tables in the stand-in's state file. The schema
// (CREATE ... IF NOT EXISTS and seed INSERT OR IGNORE statements) runs
// before each use, so a route never meets a state file without its tables.
class RouteStore {
public:
    using Row = std::vector<std::string>;

    RouteStore(ServiceState& state, std::string schema) : m_state(state), m_schema(std::move(schema)) {}

    // Runs one statement with text parameters; false when it fails.
    bool execute(const std::string& sql, const std::vector<std::string>& values = {});
    // The rows of a query, each column as text ("" for NULL).
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& values = {});
    // The first column of the first row, or fallback.
    std::string scalar(const std::string& sql, const std::vector<std::string>& values = {},
                       std::string fallback = {});

private:
    ServiceState& m_state;
    std::string m_schema;
};

} // namespace devservice
