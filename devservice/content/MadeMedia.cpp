/*
 * Serves a made file from a process-wide store keyed by the caller's string. On a miss, make
 * writes the file itself and the result is read back into the store; on a hit, the stored bytes
 * are written to the new path.
 */
#include "devservice/content/MadeMedia.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace content {

namespace {

// Past this the files made later are encoded each time: the seeded media
// are a few tunes and one short movie, a few megabytes together.
constexpr size_t kMostKeptBytes = 64u << 20;

struct Kept {
    std::mutex mutex;
    std::map<std::string, std::string> bytes;
    size_t total = 0;
};

Kept& kept() {
    // Never deleted, so the store stays usable while other statics are being destroyed at exit.
    static Kept* files = new Kept();
    return *files;
}

bool writeBytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The flush is part of the test, since a full disk may only show when buffered bytes go out.
    if (file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush())
        return true;
    error = "cannot write " + path;
    return false;
}

} // namespace

bool MadeMedia::write(const std::string& path, const std::string& key, const Make& make, std::string& error) {
    Kept& files = kept();
    // Held while make runs, so a second caller for the same key waits and then finds the bytes.
    // make must not call write itself, as the mutex is not recursive.
    std::lock_guard lock(files.mutex);
    if (auto found = files.bytes.find(key); found != files.bytes.end())
        return writeBytes(path, found->second, error);
    if (!make(path, error))
        return false;
    // The caller's file exists by now, so failing to read it back only means that it is not kept.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return true;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || files.total + bytes.size() > kMostKeptBytes)
        return true;
    files.total += bytes.size();
    files.bytes.emplace(key, std::move(bytes));
    return true;
}

} // namespace content
