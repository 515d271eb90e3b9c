/*
 * Replaces a file in one step and reads one back whole. A write goes through a uniquely named
 * sibling that is filled, flushed and closed before it takes the target's name; a failure on the
 * way removes the sibling and leaves the old file as it was.
 */
#include "platform/system/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace platform {

namespace {

// write() may take only part of the bytes, so the view shrinks by what was taken until it is
// empty; empty input succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool PrivateFile::write(const std::string& path, std::string_view bytes) {
    fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    // Only a folder made here is narrowed to its owner; one that already exists keeps its
    // permissions.
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        fs::permissions(folder, fs::perms::owner_all, error);
    }
    // mkstemp fills in the six X in place, and staying in the target's folder keeps the rename
    // within one filesystem.
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data()); // made 0600
    if (fd < 0)
        return false;
    // Flushed before the rename, so the final name does not come to point at content that has not
    // reached the disk.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that it runs even when an earlier step failed, and its own error
    // counts as a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

std::optional<std::string> PrivateFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace platform
