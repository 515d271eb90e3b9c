#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stand-in's state file, read and changed from outside the app as the
// service's own staff would: what the service counts (a wallet, the gifts of
// a work) and what other people do to it (a work deleted). Each call opens
// the file, waits a little for the stand-in's own writes, and closes it.
class StandInStateFile {
public:
    explicit StandInStateFile(std::string path) : m_path(std::move(path)) {}

    // The first column of the first row as a number; -1 when the file or the
    // query fails or finds no row. A value that reads as a whole number is
    // bound as one.
    int64_t number(const std::string& sql, const std::vector<std::string>& values = {}) const;
    // The first column of the first row as text; none when the file or the
    // query fails, finds no row or a null.
    std::optional<std::string> text(const std::string& sql, const std::vector<std::string>& values = {}) const;
    // Runs a change; true when it changed exactly one row.
    bool changeOne(const std::string& sql, const std::vector<std::string>& values) const;

private:
    std::string m_path;
};
