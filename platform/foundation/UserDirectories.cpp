/*
 * Finds a named user folder, first in the environment and then in the text of the desktop's
 * settings file. folder() reads that file and hands it to parse(), which cuts it into lines; each
 * line passes through key matching, unquoting and path resolution. A step that cannot accept its
 * input gives an empty optional, which drops that line without ending the search.
 */
#include "platform/foundation/UserDirectories.h"

#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr std::string_view kHomeVariable = "$HOME";
// A file above this size is treated like a missing one: 65536 bytes are read, 65537 are not.
constexpr size_t kLargestFile = 64 * 1024;

void dropBlanks(std::string_view& line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
}

// The quoted value after "=": its characters with the escapes undone; none
// when the closing quote is missing.
std::optional<std::string> unquote(std::string_view value) {
    if (value.empty() || value.front() != '"')
        return std::nullopt;
    value.remove_prefix(1);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"')
            return text;
        // Stepping over the backslash here adds the next character without the quote test above,
        // so "a\"b" in the file gives a"b. Whatever follows the closing quote is ignored.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return std::nullopt;
}

// "$HOME" alone or followed by "/", or an absolute path; trailing slashes go.
std::optional<std::string> resolve(const std::string& value, const std::string& home) {
    std::string path;
    // With home /home/me, "$HOME/Music/" becomes /home/me/Music, while "$HOMES" is refused because
    // the name must end there or at a slash.
    if (value.starts_with(kHomeVariable)) {
        std::string rest = value.substr(kHomeVariable.size());
        if (!rest.empty() && rest.front() != '/')
            return std::nullopt;
        path = home + rest;
    } else if (value.starts_with('/')) {
        path = value;
    } else {
        return std::nullopt;
    }
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> valueOfLine(std::string_view line, const std::string& key,
                                       const std::string& home) {
    dropBlanks(line);
    // The key must be followed by blanks or "=", so for XDG_MUSIC_DIR a line starting with
    // XDG_MUSIC_DIRS fails at the next test.
    if (!line.starts_with(key))
        return std::nullopt;
    line.remove_prefix(key.size());
    dropBlanks(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line.remove_prefix(1);
    dropBlanks(line);
    auto value = unquote(line);
    return value ? resolve(*value, home) : std::nullopt;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > kLargestFile)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::string> UserDirectories::folder(const std::string& name) {
    const std::string key = "XDG_" + name + "_DIR";
    // An environment value is returned as it stands, without $HOME being replaced or slashes
    // trimmed; an empty one counts as unset.
    if (const char* set = std::getenv(key.c_str()); set && *set)
        return std::string(set);
    auto text = readSmallFile(std::filesystem::path(Sandbox::userConfiguration()) / "user-dirs.dirs");
    return text ? parse(*text, name, Sandbox::userHome()) : std::nullopt;
}

std::optional<std::string> UserDirectories::parse(std::string_view text, const std::string& name,
                                                  const std::string& home) {
    const std::string key = "XDG_" + name + "_DIR";
    std::optional<std::string> found;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; adding 1 to npos would wrap to 0, remove nothing and
        // loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A later line that cannot be read leaves the earlier value in place.
        if (auto value = valueOfLine(line, key, home))
            found = value;
    }
    return found;
}

} // namespace platform
