/*
 * Builds the app's folder paths from environment variables and the account database, and makes the
 * folders on request. Two roots decide most answers: the override folder, which wins when set, and
 * the account's home, which fills in for an unset XDG variable. The getters only compute paths and
 * touch no folder, so createDirectories has to succeed before a caller can count on them existing.
 * The two global functions at the end forward to the same getters.
 */
#include "platform/foundation/Sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// An environment value that is set, non-empty and, where asked, absolute
// (the XDG rules ignore relative values).
std::optional<fs::path> environmentPath(const char* name, bool mustBeAbsolute) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    fs::path path(value);
    if (mustBeAbsolute && !path.is_absolute())
        return std::nullopt;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // A relative value is resolved against the current directory at the time of the call: "data"
    // while in /work gives /work/data. If that fails, the path is kept as given.
    return ec ? path : absolute;
}

std::optional<fs::path> lyranoHome() {
    return environmentPath("LYRANO_HOME", false);
}

fs::path accountHome() {
    if (auto home = environmentPath("HOME", true))
        return *home;
    // The strings that entry points to live in this buffer, so the folder is copied into the
    // returned path before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an account entry also gives 0 but leaves found null, hence both tests.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

fs::path dataRoot() {
    if (auto home = lyranoHome())
        return *home;
    fs::path base = environmentPath("XDG_DATA_HOME", true).value_or(accountHome() / ".local" / "share");
    return base / "lyrano";
}

// Tests the same condition as tmp(), so the strict check is applied exactly when tmp() lies in the
// system's temp directory.
bool sharedTmp() {
    return !lyranoHome();
}

bool makeFolder(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        if (error)
            *error = "cannot create " + path.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// The temp directory is shared: another user could have made our folder
// name first, or left a link there. Only a real folder of ours, closed to
// others, is accepted.
bool makePrivateFolder(const fs::path& path, std::string* error) {
    // The mode is given at creation, so a new folder is never open to others, even briefly. An
    // existing entry is no error yet; the checks below judge it.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat looks at the entry itself, so a link fails the folder test even when it leads to a
    // folder of ours.
    bool ours = lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
    // The mask 077 picks the group and other bits: a folder of mode 0755 leaves 055 and is
    // narrowed to 0700.
    if (ours && (info.st_mode & 077) != 0)
        ours = chmod(path.c_str(), 0700) == 0;
    if (!ours && error)
        *error = path.string() + " is not a private folder of this user";
    return ours;
}

} // namespace

std::string Sandbox::home() {
    return dataRoot().string();
}

std::string Sandbox::library() {
    return (dataRoot() / "Library").string();
}

std::string Sandbox::documents() {
    return (dataRoot() / "Documents").string();
}

std::string Sandbox::caches() {
    if (auto home = lyranoHome())
        return (*home / "Library" / "Caches").string();
    fs::path base = environmentPath("XDG_CACHE_HOME", true).value_or(accountHome() / ".cache");
    return (base / "lyrano").string();
}

std::string Sandbox::tmp() {
    if (auto home = lyranoHome())
        return (*home / "tmp").string();
    std::error_code ec;
    fs::path system = fs::temp_directory_path(ec);
    if (ec)
        system = "/tmp";
    // The user id keeps accounts apart: user 1000 gets /tmp/lyrano-1000 where /tmp is the system's
    // choice.
    return (system / ("lyrano-" + std::to_string(getuid()))).string();
}

std::string Sandbox::bundleResources() {
    if (auto bundle = environmentPath("LYRANO_BUNDLE", false))
        return bundle->string();
    return LYRANO_BUILD_RESOURCES;
}

std::string Sandbox::userHome() {
    return accountHome().string();
}

std::string Sandbox::userConfiguration() {
    return environmentPath("XDG_CONFIG_HOME", true).value_or(accountHome() / ".config").string();
}

bool Sandbox::createDirectories(std::string* error) {
    // Caches may lie outside home, so each folder is made by itself. The first failure ends the
    // work and leaves the folders already made.
    for (const std::string& folder : {home(), library(), documents(), caches()})
        if (!makeFolder(folder, error))
            return false;
    if (sharedTmp())
        return makePrivateFolder(tmp(), error);
    return makeFolder(tmp(), error);
}

} // namespace platform

std::string NSHomeDirectory() {
    return platform::Sandbox::home();
}

std::string NSTemporaryDirectory() {
    return platform::Sandbox::tmp() + "/";
}
