#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct statvfs;

// The app's directories by number and the small file operations every layer
// uses. Stateless; any thread.
class VLFileManager {
public:
    // 0 home, 1 bundle resources, 2 Library, 3 Documents, 4 Caches,
    // 5 Caches/Log, 6 Documents/LocalMusic, 7 Documents/Lyric,
    // 8 Documents/DownloadWork, 9 Caches/BKResouce, 10 Documents/MyOpus,
    // 11 Caches/MyImage, 12 Caches/User, 13 Documents/gift, 14 Caches/HttpCache.
    // 5 to 14 are made when missing (the path comes back even when that
    // fails); other numbers give "".
    static std::string getPathWithType(long type);

    static bool fileIsExit(const std::string& path);
    // False for ""; true when something exists there; else makes the
    // directory with its parents.
    static bool makeDir(const std::string& path);
    // False for ""; true when nothing exists there; else removes the file or
    // the directory with its contents.
    static bool deleteFile(const std::string& path);
    // Entry names, sorted; nothing when the directory cannot be read.
    static std::optional<std::vector<std::string>> findFiles(const std::string& directory);
    // Full paths of the entries whose extension (no dot) equals the given one
    // exactly, case included; nothing when the directory cannot be read.
    static std::optional<std::vector<std::string>> findFiles(const std::string& directory,
                                                             const std::string& pathExtension);
    // The size of a regular file; 0 for anything else.
    static int64_t getFileSize(const std::string& path);
    // The last path component; "" for "".
    static std::string getFileName(const std::string& path);
    // The last component's extension without the dot; "" when it has none.
    static std::string getFileExtension(const std::string& path);
    // Free space on the volume of Documents in whole mebibytes (the name says
    // bytes; callers compare with 20 and 50). 0 when it cannot be read.
    static int64_t freeDiskSpaceInBytes();
    // Copies each entry of source into destination (made when missing),
    // stopping at the first failure; an entry that exists at the destination
    // fails. False for an empty or unreadable source.
    static bool CopyDir(const std::string& source, const std::string& destination);

    // Stores the files flat, under their names, in a new archive.
    static bool ZIPCompress(const std::vector<std::string>& files, const std::string& archive);
    static bool ZIPUnCompress(const std::string& archive, const std::string& directory);
    // Extracts into directory, listing the files written in desFiles (emptied
    // first). An existing file is replaced only with overWrite. An archive
    // with an entry that would land outside the directory, or a link, is
    // refused as a whole.
    static bool ZIPUnCompress(const std::string& archive, const std::string& directory,
                              std::vector<std::string>* desFiles, bool overWrite);

    // Tests put their own file-system statistics in place of statvfs.
    using StatisticsSource = std::function<int(const char* path, struct statvfs* statistics)>;
    static void setFileSystemStatisticsForTesting(StatisticsSource source);
};
