#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

// The part files a download to path leaves beside it, whatever their names:
// each transfer writes a part of its own, named after the file.
inline size_t partFilesBeside(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".part";
    size_t count = 0;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), missing))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}
