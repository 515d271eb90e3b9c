#pragma once

// Helpers of the database tests: temporary database files and a second,
// independent look at them through the SQLite C API.
#include "support/TempHome.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace db_test {

// A folder of its own for one test's database files.
class TempDatabaseFolder {
public:
    std::string file(const std::string& name = "test.sqlite") const { return m_home.path() + "/" + name; }

private:
    testing_support::TempHome m_home;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline unsigned permissions(const std::string& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777;
}

// A read-only connection of its own, to check what really is in a file.
class RawReader {
public:
    explicit RawReader(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawReader() { sqlite3_close_v2(m_db); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // The first column of every row, as bytes (an absent value reads "<null>").
    std::vector<std::string> column(const std::string& sql, const std::string& argument = {},
                                    bool bindArgument = false) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return values;
        if (bindArgument)
            sqlite3_bind_text64(statement, 1, argument.data(), argument.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            int length = sqlite3_column_bytes(statement, 0);
            values.push_back(bytes ? std::string(bytes, static_cast<size_t>(length)) : "<null>");
        }
        sqlite3_finalize(statement);
        return values;
    }

    int64_t count(const std::string& sql) {
        auto values = column(sql);
        return values.empty() ? -1 : std::stoll(values.front());
    }

    // "name type" of each column, as PRAGMA table_info gives them.
    std::vector<std::string> tableInfo(const std::string& table) {
        std::vector<std::string> columns;
        sqlite3_stmt* statement = nullptr;
        std::string sql = "PRAGMA table_info(" + table + ")";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return columns;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            std::string line = name + " " + type;
            if (sqlite3_column_int(statement, 5))
                line += " pk";
            if (sqlite3_column_int(statement, 3))
                line += " notnull";
            columns.push_back(line);
        }
        sqlite3_finalize(statement);
        return columns;
    }

private:
    sqlite3* m_db = nullptr;
};

// The texts that must go in and come back byte for byte.
inline std::vector<std::pair<std::string, std::string>> awkwardTexts() {
    return {
        {"quotes", "it's \"quoted\""},
        {"injection", "'); DROP TABLE config;--"},
        {"format", "%s%n%d%@"},
        {"embedded NUL", std::string("before\0after", 12)},
        {"invalid UTF-8", std::string("\xff\xfe\xc3(\x80", 5)},
        {"emoji", "\xF0\x9F\x8E\xA4 sing \xF0\x9F\x8E\xB6"},
        {"empty", ""},
        {"one megabyte", std::string(1 << 20, 'x') + "end"},
    };
}

// Files at the database's path that are no database: each must be refused
// and left exactly as it was.
struct BrokenFile {
    const char* name;
    std::function<void(const std::string&)> make;
};

inline std::vector<BrokenFile> brokenFiles() {
    return {
        {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"junk", [](const std::string& path) { writeBytes(path, std::string(4096, '\x5a') + "junk"); }},
        {"header and junk",
         [](const std::string& path) {
             std::string bytes("SQLite format 3\0", 16);
             for (int i = 0; i < 8192; ++i)
                 bytes += static_cast<char>((i * 131 + 7) % 251);
             writeBytes(path, bytes);
         }},
    };
}

} // namespace db_test
