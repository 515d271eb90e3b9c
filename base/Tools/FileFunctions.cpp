/*
 * Free functions for paths, folders and files that lean on VLFileManager for the actual work.
 * GetPathWithType translates its own folder number into the manager's and creates the folder where
 * needed. Failure shows as false or an empty string, and the variants with and without the NS
 * suffix behave alike.
 */
#include "base/Tools/FileFunctions.h"

#include "base/Tools/VLFileManager.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The free table's numbers in terms of the manager's.
long managerType(unsigned type) {
    // Numbers 0 to 7 are the same in both tables; from 8 on the manager's is one higher. -1 marks
    // a number without a folder.
    switch (type) {
    case 8:
        return 9; // Caches/BKResouce
    case 9:
        return 10; // Documents/MyOpus
    case 10:
        return 11; // Caches/MyImage
    case 11:
        return 12; // Caches/User
    case 12:
        return 13; // Documents/gift
    default:
        return type <= 7 ? static_cast<long>(type) : -1;
    }
}

bool inDocuments(unsigned type) {
    return type == 6 || type == 7 || type == 9 || type == 12;
}

} // namespace

std::string GetPathWithType(unsigned type) {
    long managed = managerType(type);
    if (managed < 0)
        return {};
    // The base folders, 0 to 4, are returned as they are, with no attempt to create them.
    if (managed <= 4)
        return VLFileManager::getPathWithType(managed);
    std::string path = VLFileManager::getPathWithType(managed);
    if (!MakeDir(path))
        return {};
    if (inDocuments(type))
        AddSkipBackupAttribute(path);
    return path;
}

bool MakeDir(const std::string& path) {
    // Turns away "" and "/" before the manager is asked.
    if (path.size() <= 1)
        return false;
    return VLFileManager::makeDir(path);
}

bool AddSkipBackupAttribute(const std::string& path) {
    return FileExistsNS(path);
}

bool FileExists(const std::string& path) {
    return VLFileManager::fileIsExit(path);
}

bool FileExistsNS(const std::string& path) {
    return VLFileManager::fileIsExit(path);
}

bool RemoveFile(const std::string& path) {
    return RemoveFileNS(path);
}

bool RemoveFileNS(const std::string& path) {
    return VLFileManager::deleteFile(path);
}

std::string GetFileNameFromPath(const std::string& path) {
    // "a/b.txt" gives "b.txt"; a path that ends in "/" gives an empty name.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPathExist(const std::string& path, bool isDirectory) {
    if (!FileExistsNS(path))
        return false;
    // With an error code is_directory returns false on failure instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error) == isDirectory;
}
