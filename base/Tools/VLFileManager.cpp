/*
 * Maps directory numbers to sandbox paths and wraps std::filesystem and ZipArchive in calls that
 * report failure through their return values. Folders from the app's own table are created when
 * their path is asked for; creation, deletion and copying share one existence test that does not
 * follow links. The name and extension helpers work on the text alone and never touch the disk.
 * The shared state is the replaceable statistics source, guarded by a mutex.
 */
#include "base/Tools/VLFileManager.h"

#include "base/Tools/ZipArchive.h"
#include "platform/foundation/Sandbox.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

struct Folder {
    enum Root { Documents, Caches } root;
    const char* name;
};

std::string rootPath(Folder::Root root) {
    return root == Folder::Documents ? platform::Sandbox::documents() : platform::Sandbox::caches();
}

// The names are parts of real paths on the device: changing a name or its root makes the app look
// in a different folder from the one earlier runs filled. Numbers 0 to 4 are answered by
// getPathWithType before it comes here.
std::optional<Folder> appFolder(long type) {
    switch (type) {
    case 5:
        return Folder{Folder::Caches, "Log"};
    case 6:
        return Folder{Folder::Documents, "LocalMusic"};
    case 7:
        return Folder{Folder::Documents, "Lyric"};
    case 8:
        return Folder{Folder::Documents, "DownloadWork"};
    case 9:
        return Folder{Folder::Caches, "BKResouce"};
    case 10:
        return Folder{Folder::Documents, "MyOpus"};
    case 11:
        return Folder{Folder::Caches, "MyImage"};
    case 12:
        return Folder{Folder::Caches, "User"};
    case 13:
        return Folder{Folder::Documents, "gift"};
    case 14:
        return Folder{Folder::Caches, "HttpCache"};
    default:
        return std::nullopt;
    }
}

bool somethingAt(const std::string& path) {
    std::error_code error;
    // A dangling link is something too: it can be removed and blocks a new file.
    return fs::exists(fs::symlink_status(path, error));
}

std::mutex& statisticsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared source, so callers must hold statisticsMutex while they read
// or replace it. It stays empty until a test sets it.
VLFileManager::StatisticsSource& statisticsSource() {
    static VLFileManager::StatisticsSource source;
    return source;
}

} // namespace

std::string VLFileManager::getPathWithType(long type) {
    switch (type) {
    case 0:
        return platform::Sandbox::home();
    case 1:
        return platform::Sandbox::bundleResources();
    case 2:
        return platform::Sandbox::library();
    case 3:
        return platform::Sandbox::documents();
    case 4:
        return platform::Sandbox::caches();
    default:
        break;
    }
    auto folder = appFolder(type);
    if (!folder)
        return {};
    std::string path = rootPath(folder->root) + "/" + folder->name;
    makeDir(path);
    return path;
}

bool VLFileManager::fileIsExit(const std::string& path) {
    return !path.empty() && somethingAt(path);
}

bool VLFileManager::makeDir(const std::string& path) {
    if (path.empty())
        return false;
    if (somethingAt(path))
        return true;
    std::error_code error;
    fs::create_directories(path, error);
    // Another thread may have made it in the meantime, which is fine too.
    return !error || fs::is_directory(path, error);
}

bool VLFileManager::deleteFile(const std::string& path) {
    if (path.empty())
        return false;
    if (!somethingAt(path))
        return true;
    std::error_code error;
    // remove_all does not follow symbolic links: a link is removed itself and its target stays.
    fs::remove_all(path, error);
    return !error;
}

std::optional<std::vector<std::string>> VLFileManager::findFiles(const std::string& directory) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error || directory.empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return std::nullopt;
        names.push_back(it->path().filename().string());
    }
    // The file system gives entries in no particular order; sorting makes the result, and the
    // order in which CopyDir works, repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::string>> VLFileManager::findFiles(const std::string& directory,
                                                                 const std::string& pathExtension) {
    auto names = findFiles(directory);
    if (!names)
        return std::nullopt;
    std::vector<std::string> paths;
    // An empty pathExtension selects the entries without an extension, which include names such as
    // ".cache" and "name.".
    for (const auto& name : *names)
        if (getFileExtension(name) == pathExtension)
            paths.push_back(directory + "/" + name);
    return paths;
}

int64_t VLFileManager::getFileSize(const std::string& path) {
    if (path.empty())
        return 0;
    std::error_code error;
    // Links are followed here, unlike in the existence test, so a link to a regular file gives the
    // size of its target.
    if (!fs::is_regular_file(path, error))
        return 0;
    auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

std::string VLFileManager::getFileName(const std::string& path) {
    if (path.empty())
        return {};
    // Trailing slashes are skipped before the name is looked for: in "/a/b/" the last other
    // character is at 3 and the slash before it at 2, which gives "b". A path of nothing but
    // slashes gives "/".
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    size_t start = path.find_last_of('/', end);
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

std::string VLFileManager::getFileExtension(const std::string& path) {
    std::string name = getFileName(path);
    size_t dot = name.find_last_of('.');
    // A dot that starts or ends the name marks no extension, so ".cache" and "name." give "",
    // while "song.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

int64_t VLFileManager::freeDiskSpaceInBytes() {
    StatisticsSource source;
    {
        // Only the copy is made under the lock; the source itself is called after the lock is
        // released.
        std::lock_guard lock(statisticsMutex());
        source = statisticsSource();
    }
    if (!source)
        source = [](const char* path, struct statvfs* statistics) { return ::statvfs(path, statistics); };
    struct statvfs statistics {};
    // A source follows statvfs: zero means success and that the structure is filled.
    if (source(platform::Sandbox::documents().c_str(), &statistics) != 0)
        return 0;
    // Blocks free to an ordinary user, counted in fragment-size units.
    unsigned long long bytes = static_cast<unsigned long long>(statistics.f_bavail) *
                               static_cast<unsigned long long>(statistics.f_frsize);
    // Whole mebibytes, rounded down: 25600 blocks of 4096 bytes are 104857600 bytes, which gives
    // 100.
    return static_cast<int64_t>(bytes / 1048576);
}

void VLFileManager::setFileSystemStatisticsForTesting(StatisticsSource source) {
    std::lock_guard lock(statisticsMutex());
    statisticsSource() = std::move(source);
}

bool VLFileManager::CopyDir(const std::string& source, const std::string& destination) {
    if (source.empty() || destination.empty())
        return false;
    // Checked before the destination is made, so an empty or unreadable source leaves no new
    // directory behind.
    auto names = findFiles(source);
    if (!names || names->empty())
        return false;
    if (!makeDir(destination))
        return false;
    for (const auto& name : *names) {
        std::string to = destination + "/" + name;
        // Existing entries are neither merged nor replaced. Entries copied before a failure stay
        // in the destination, so after false it may hold part of the source.
        if (somethingAt(to))
            return false;
        std::error_code error;
        // Subdirectories are copied with their contents, and symbolic links are copied as links
        // instead of being followed.
        fs::copy(source + "/" + name, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 error);
        if (error)
            return false;
    }
    return true;
}

bool VLFileManager::ZIPCompress(const std::vector<std::string>& files, const std::string& archive) {
    return ZipArchive::compress(files, archive);
}

bool VLFileManager::ZIPUnCompress(const std::string& archive, const std::string& directory) {
    // Existing files are replaced in this short form, and no list of the written files is kept.
    return ZIPUnCompress(archive, directory, nullptr, true);
}

bool VLFileManager::ZIPUnCompress(const std::string& archive, const std::string& directory,
                                  std::vector<std::string>* desFiles, bool overWrite) {
    // Cleared before extraction starts, so names from an earlier call cannot mix with this one's.
    // The list is optional and may be null.
    if (desFiles)
        desFiles->clear();
    return ZipArchive::extract(archive, directory, desFiles, overWrite);
}
