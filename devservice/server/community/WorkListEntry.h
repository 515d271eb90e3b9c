#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace devservice {

class DevService;

// A work as the square's lists and the work boards give it: its names and
// pictures, video or audio, its badge, its time in seconds, its own counts
// of plays, gifts, comments and shares, and its heat (plays and the coins of
// its gifts, all time unless the query names a period's heat instead).
class WorkListEntry {
public:
    // "SELECT <the entry's columns>, <heat> AS heat FROM <works with their authors> WHERE w.deleted = 0 ";
    // heat is the SQL of the heat column.
    static std::string select(const std::string& heat = allTimeHeat());
    // Plays and gift coins of the work w since the time bound to since (an SQL expression).
    static std::string heatSince(const std::string& since);
    static std::string allTimeHeat() { return heatSince("0"); }

    static nlohmann::json entry(const DevService& service, const std::vector<std::string>& row);
};

} // namespace devservice
