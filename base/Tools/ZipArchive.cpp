/*
 * Packs files into a zip and unpacks one through minizip. Packing streams each file in chunks into
 * a deflated entry named by its last path part. Unpacking loads the whole archive into memory and
 * walks its entries twice: the first pass checks each name and refuses the archive on one bad
 * entry, the second writes to disk. The second pass matches entries to the checked list by
 * position, so both passes must run over the same bytes.
 */
#include "base/Tools/ZipArchive.h"

#include "base/Tools/ZipArchiveBytes.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// General-purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 1 << 11;
constexpr size_t kChunk = 64 * 1024;
// The made-by host of an entry whose external attributes hold a Unix mode.
constexpr uLong kUnixHost = 3;

// Drops zipClose's status, so it serves only the early exits of compress; the successful path
// closes the archive itself.
struct ZipCloser {
    void operator()(void* zip) const { zipClose(zip, nullptr); }
};
struct UnzipCloser {
    void operator()(void* unzip) const { unzClose(unzip); }
};

// "a/b.png" gives "b.png"; a path ending in "/" gives an empty name, which addFile refuses.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool addFile(zipFile zip, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string name = baseName(path);
    if (!in || name.empty())
        return false;
    zip_fileinfo info{};
    // Negative window bits make raw deflate data without a zlib header, the form zip entries hold.
    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, kUtf8NameFlag, 0) != ZIP_OK)
        return false;
    std::vector<char> buffer(kChunk);
    bool ok = true;
    while (ok && in) {
        // The last read comes up short and ends the loop, so gcount tells how much to write: a
        // file of 100000 bytes goes in as 65536 and then 34464.
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        auto count = static_cast<unsigned>(in.gcount());
        if (count > 0)
            ok = zipWriteInFileInZip(zip, buffer.data(), count) == ZIP_OK;
    }
    // Reaching the end also sets the stream's fail bit; only bad() tells a real read error from
    // it.
    ok = ok && !in.bad();
    // The close comes first in the condition so that the entry is closed even after a failed
    // write.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// Keeps the name as the archive spells it; extract turns it into a path again with
// safeRelativePath.
struct Entry {
    std::string name;
    bool isDirectory = false;
};

// The entry's path below the target folder, or nothing when the name is
// absolute or climbs out of it. Backslashes count as separators too, as
// archives made elsewhere use them.
std::optional<fs::path> safeRelativePath(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    fs::path relative;
    size_t start = 0;
    // "a\b/./c" becomes a/b/c. The bound includes name.size() because a trailing "/" leaves one
    // last empty part, which is skipped; without a next "/" start becomes size + 1 and the loop
    // ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            relative /= part;
        start = end + 1;
    }
    // Names such as "." or "./" leave no part to extract to.
    if (relative.empty())
        return std::nullopt;
    return relative;
}

// The high byte of the version is the host system, and for Unix the upper 16 bits of the
// attributes are the file mode: 0xA1FF0000 gives octal 120777, a symbolic link.
bool isLink(const unz_file_info64& info) {
    uLong host = info.version >> 8;
    return host == kUnixHost && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
}

// Reads the names of all entries; nothing when one may not be extracted.
std::optional<std::vector<Entry>> readEntries(unzFile unzip) {
    std::vector<Entry> entries;
    int status = unzGoToFirstFile(unzip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[65536];
        if (unzGetCurrentFileInfo64(unzip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        // Built from the stored length rather than up to the first zero byte, so that a zero
        // inside the name stays visible to the check below.
        std::string entryName(name, info.size_filename < sizeof name ? info.size_filename : sizeof name - 1);
        if (entryName.find('\0') != std::string::npos || isLink(info) || !safeRelativePath(entryName))
            return std::nullopt;
        bool isDirectory = !entryName.empty() && (entryName.back() == '/' || entryName.back() == '\\');
        entries.push_back({entryName, isDirectory});
        status = unzGoToNextFile(unzip);
    }
    // Only the end-of-list status means that all entries were seen; another status is a damaged
    // directory.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return std::nullopt;
    return entries;
}

bool writeCurrentEntry(unzFile unzip, const fs::path& target) {
    if (unzOpenCurrentFile(unzip) != UNZ_OK)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(target.c_str(), "wb"), &std::fclose);
    bool ok = out != nullptr;
    std::vector<char> buffer(kChunk);
    while (ok) {
        int count = unzReadCurrentFile(unzip, buffer.data(), static_cast<unsigned>(buffer.size()));
        // A negative count is a read error, and zero is the end of the entry.
        if (count < 0)
            ok = false;
        if (count <= 0)
            break;
        ok = std::fwrite(buffer.data(), 1, static_cast<size_t>(count), out.get()) ==
             static_cast<size_t>(count);
    }
    // The unique_ptr discards fclose's result, so buffered data is flushed here, where a full disk
    // can still be noticed.
    ok = ok && std::fflush(out.get()) == 0;
    // Closing checks the entry's CRC once all of it was read.
    bool crcOk = unzCloseCurrentFile(unzip) == UNZ_OK;
    return ok && crcOk;
}

} // namespace

bool ZipArchive::compress(const std::vector<std::string>& files, const std::string& archive) {
    std::unique_ptr<void, ZipCloser> zip(zipOpen64(archive.c_str(), APPEND_STATUS_CREATE));
    if (!zip)
        return false;
    for (const auto& file : files)
        if (!addFile(zip.get(), file))
            return false;
    // Closing writes the zip's central directory, so its result decides success. release() keeps
    // ZipCloser from closing the handle a second time.
    return zipClose(zip.release(), nullptr) == ZIP_OK;
}

bool ZipArchive::extract(const std::string& archive, const std::string& directory,
                         std::vector<std::string>* extracted, bool overwrite) {
    if (directory.empty())
        return false;
    // Declared before unzip so that it is destroyed after it: minizip calls into these bytes until
    // its handle is closed.
    auto bytes = ZipArchiveBytes::read(archive);
    if (!bytes)
        return false;
    zlib_filefunc64_def functions = bytes->functions();
    std::unique_ptr<void, UnzipCloser> unzip(unzOpen2_64(archive.c_str(), &functions));
    if (!unzip)
        return false;
    auto entries = readEntries(unzip.get());
    if (!entries)
        return false;
    fs::path root(directory);
    std::error_code error;
    fs::create_directories(root, error);
    size_t index = 0;
    for (int status = unzGoToFirstFile(unzip.get()); status == UNZ_OK;
         status = unzGoToNextFile(unzip.get()), ++index) {
        if (index >= entries->size())
            return false;
        const Entry& entry = (*entries)[index];
        // The dereference relies on readEntries having accepted this same name.
        fs::path target = root / *safeRelativePath(entry.name);
        if (entry.isDirectory) {
            fs::create_directories(target, error);
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        // symlink_status looks at a link itself, so even a dangling one counts as existing. With
        // overwrite the link is removed first, and the new file is not written through it to its
        // target.
        if (fs::exists(fs::symlink_status(target, error))) {
            if (!overwrite)
                continue;
            fs::remove(target, error);
        }
        if (!writeCurrentEntry(unzip.get(), target))
            return false;
        if (extracted)
            extracted->push_back(target.string());
    }
    return true;
}
