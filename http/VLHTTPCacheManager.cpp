/*
 * Keeps reply bodies as files in one folder, each named by a hash of its address and starting with
 * a line that holds its expiry time in seconds. Storing, checking and clearing all run on one
 * serial queue, which orders them and takes the place of a lock. Each write first sweeps out
 * expired files. Apart from that, policy names are looked up in a fixed table, which touches
 * neither the queue nor the disk.
 */
#include "http/VLHTTPCacheManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/NSDate.h"

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr long kHttpCachePathKind = 14;

// A row's position in the table is the number its policy carries, so moving or inserting rows
// renumbers the policies after them. OneMonth is 28 days: 28 * 86400 = 2419200 seconds.
struct NamedPolicy {
    const char* name;
    VLHTTPCacheManager::Mode mode;
    int64_t lifetimeSeconds;
};

// The named policies by number; names are compared exactly, in this order.
constexpr std::array<NamedPolicy, 13> kPolicies = {{
    {"VLHTTPCache_Default", VLHTTPCacheManager::Mode::Default, 0},
    {"VLHTTPCacheType_FiveSeconds", VLHTTPCacheManager::Mode::AlwaysAsk, 5},
    {"VLHTTPCacheType_TenSeconds", VLHTTPCacheManager::Mode::AskWhenOlder, 10},
    {"VLHTTPCacheType_ThirtySeconds", VLHTTPCacheManager::Mode::AskWhenOlder, 30},
    {"VLHTTPCacheType_OneMinute", VLHTTPCacheManager::Mode::AskWhenOlder, 60},
    {"VLHTTPCacheType_FiveMinutes", VLHTTPCacheManager::Mode::AskWhenOlder, 300},
    {"VLHTTPCacheType_TenMinutes", VLHTTPCacheManager::Mode::AskWhenOlder, 600},
    {"VLHTTPCacheType_HalfAnHour", VLHTTPCacheManager::Mode::AskWhenOlder, 1800},
    {"VLHTTPCacheType_OneHour", VLHTTPCacheManager::Mode::AskWhenOlder, 3600},
    {"VLHTTPCacheType_OneDay", VLHTTPCacheManager::Mode::AskWhenOlder, 86400},
    {"VLHTTPCacheType_OneWeek", VLHTTPCacheManager::Mode::AskWhenOlder, 604800},
    {"VLHTTPCacheType_OneMonth", VLHTTPCacheManager::Mode::AskWhenOlder, 2419200},
    {"VLHTTPCacheType_OneYear", VLHTTPCacheManager::Mode::OnlyWhenMissing, 0},
}};

int64_t now() {
    return static_cast<int64_t>(NSDate::now());
}

// The expiry time a cache file starts with, or -1 when it has none.
int64_t expiryOf(const std::string& path) {
    std::ifstream file(path);
    int64_t expiry = -1;
    // A failed number read can set expiry to 0, so -1 is returned explicitly. A missing file ends
    // here too.
    if (!(file >> expiry))
        return -1;
    return expiry;
}

} // namespace

VLHTTPCacheManager::VLHTTPCacheManager() : m_queue(DispatchQueue::createSerial("com.Lyrano.HttpCache")) {}

VLHTTPCacheManager& VLHTTPCacheManager::defaultManager() {
    // Allocated once and not deleted, so queued tasks that captured this stay valid while the
    // process exits.
    static auto* manager = new VLHTTPCacheManager;
    return *manager;
}

// The address plays no part: every request gets the same policy, with a lifetime of 5 seconds.
VLHTTPCacheManager::Policy VLHTTPCacheManager::setCachePolicyWithUrl(const std::string&) {
    return {0, Mode::AlwaysAsk, false, true, 5};
}

// "VLHTTPCacheType_OneMinute" is row 4 and gives number 4, AskWhenOlder, reading allowed and 60
// seconds. An unknown name falls back to row 0, so the index stays within the table.
VLHTTPCacheManager::Policy VLHTTPCacheManager::setCachePolicyWithTypeStr(const std::string& typeName) {
    int number = getCacheTypeWithTypeStr(typeName);
    const NamedPolicy& named = kPolicies[static_cast<size_t>(number)];
    bool reads = named.mode == Mode::AskWhenOlder || named.mode == Mode::OnlyWhenMissing;
    return {number, named.mode, reads, number != 0, named.lifetimeSeconds};
}

int VLHTTPCacheManager::getCacheTypeWithTypeStr(const std::string& typeName) {
    for (size_t i = 0; i < kPolicies.size(); ++i)
        if (typeName == kPolicies[i].name)
            return static_cast<int>(i);
    return 0;
}

std::string VLHTTPCacheManager::cacheFolder() {
    return VLFileManager::getPathWithType(kHttpCachePathKind);
}

// The digest has a fixed length and no slashes, so an address of any form makes a usable file
// name.
std::string VLHTTPCacheManager::fileFor(const std::string& url) {
    return cacheFolder() + "/" + md5HexDigest(url);
}

void VLHTTPCacheManager::storeAnswer(const std::string& url, const std::string& body) {
    // The answer's age counts from its arrival, not from when the queue gets to it.
    m_queue->async([this, url, body, time = now()] { write(url, body, time); });
}

// Runs on the queue. With a time of 1000 and a lifetime of 5 the file starts with 1005: it is
// current up to 1004 and can be swept from 1005 on.
void VLHTTPCacheManager::write(const std::string& url, const std::string& body, int64_t time) {
    removeExpired(time);
    std::string path = fileFor(url);
    // The earlier answer is overwritten and then cut to length: emptying the
    // file first would make the file system flush it to disk at close.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string content = std::to_string(time + m_lifetimeSeconds) + "\n" + body;
    bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                   ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    ::close(fd);
    // A short write or a failed cut could leave new bytes followed by the tail of the older
    // answer, so the file is removed.
    if (!written)
        ::unlink(path.c_str());
}

bool VLHTTPCacheManager::isCachedDataCurrentForRequest(const std::string& url) {
    // Waits behind writes already queued, so an answer stored just before is seen. A missing or
    // unreadable file gives -1 and is not current.
    return m_queue->sync([&] { return expiryOf(fileFor(url)) > now(); });
}

void VLHTTPCacheManager::clearCache() {
    // Returns once the folder has been emptied, subfolders included. Writes queued earlier finish
    // first and are removed as well.
    m_queue->sync([] {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    });
}

void VLHTTPCacheManager::removeExpired(int64_t time) {
    std::error_code ignored;
    // A file without a readable expiry gives -1 and goes too, so nothing else should be kept in
    // this folder.
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), ignored))
        if (entry.is_regular_file(ignored) && expiryOf(entry.path().string()) <= time)
            std::filesystem::remove(entry.path(), ignored);
}
