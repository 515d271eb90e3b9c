#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Small files only the user may read (mode 0600), written whole through a
// temporary file in the same folder and a rename, so a reader sees the old
// or the new content and never a half-written file.
class PrivateFile {
public:
    // Makes the folder (mode 0700) when missing.
    static bool write(const std::string& path, std::string_view bytes);
    // Nothing when the file is missing or unreadable.
    static std::optional<std::string> read(const std::string& path);
};

} // namespace platform
