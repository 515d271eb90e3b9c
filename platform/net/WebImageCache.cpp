/*
 * Looks for a picture in memory first and then in its file, and puts a file that decodes back into
 * memory for the next lookup. m_memoryMutex guards the map, the use list and the running cost,
 * which have to change together. Files are read and changed only by tasks on m_io, which run one
 * after another and so need no lock for the folder. Storing, querying and cleaning just add a task
 * to that queue, while the other disk methods wait until theirs is done.
 */
#include "platform/net/WebImageCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCoder.h"
#include "platform/net/WebImageOperation.h"
#include "platform/ui/UIApplication.h"

#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Each digest byte becomes two digits, high half first: 0x3f gives "3f", and the 16 bytes of an
// MD5 give a name of 32 characters.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

// Four bytes for each pixel, so 100 x 50 pixels cost 20,000. Both sides are widened before they
// are multiplied, which leaves room for large pictures.
size_t pixelBytes(const UIImage& image) {
    return static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight()) * 4;
}

// An animation is charged for its frames alone: ten frames of 100 x 50 pixels cost 200,000.
size_t costOf(const UIImage& image) {
    if (image.images().empty())
        return pixelBytes(image);
    size_t cost = 0;
    for (const auto& frame : image.images())
        cost += pixelBytes(*frame);
    return cost;
}

std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

WebImageCache& WebImageCache::sharedImageCache() {
    // Never deleted, so the pointer held by queued tasks and by the observer stays valid until the
    // process ends.
    static auto* cache = new WebImageCache;
    return *cache;
}

WebImageCache::WebImageCache() : m_io(DispatchQueue::createSerial("WebImageCache.io")) {
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                      [this](const NSNotification&) { cleanDisk(); });
}

std::string WebImageCache::diskCachePath() const {
    return Sandbox::caches() + "/WebImageCache";
}

std::string WebImageCache::defaultCachePathForKey(const std::string& key) const {
    return diskCachePath() + "/" + md5Hex(key);
}

void WebImageCache::storeImage(const std::shared_ptr<UIImage>& image, std::string bytes,
                               const std::string& key, bool toMemory, bool toDisk) {
    if (!image || key.empty())
        return;
    if (toMemory)
        storeInMemory(key, image);
    if (!toDisk)
        return;
    // Encoding happens on the queue too, so a caller without bytes does not wait for the PNG.
    // Memory already has the picture by then.
    m_io->async([this, image, bytes = std::move(bytes), key]() mutable {
        if (bytes.empty())
            bytes = WebImageCoder::encodeForDisk(image);
        if (!bytes.empty())
            writeDiskFile(key, bytes);
    });
}

void WebImageCache::storeInMemory(const std::string& key, const std::shared_ptr<UIImage>& image) {
    std::lock_guard lock(m_memoryMutex);
    // An entry being replaced first gives back its cost and its place in the list. Otherwise its
    // pixels would be counted twice and the key would stand in m_uses twice.
    if (auto found = m_memory.find(key); found != m_memory.end()) {
        m_memoryCost -= found->second.cost;
        m_uses.erase(found->second.use);
        m_memory.erase(found);
    }
    m_uses.push_front(key);
    size_t cost = costOf(*image);
    // The iterator is taken after push_front, so it points at this key's node, and it stays valid
    // while other nodes come, go or move.
    m_memory[key] = MemoryEntry{image, cost, m_uses.begin()};
    m_memoryCost += cost;
    // The newest picture always stays, even one larger than the whole budget.
    while (m_memoryCost > kMaxMemoryCost && m_uses.size() > 1) {
        // With 60 MiB held, adding 10 MiB makes 70, so keys leave from the back until the cost is
        // 64 MiB or less. The key is popped last because the lookup reads it.
        auto oldest = m_memory.find(m_uses.back());
        m_memoryCost -= oldest->second.cost;
        m_memory.erase(oldest);
        m_uses.pop_back();
    }
}

std::shared_ptr<UIImage> WebImageCache::imageFromMemoryCache(const std::string& key) {
    std::lock_guard lock(m_memoryMutex);
    auto found = m_memory.find(key);
    if (found == m_memory.end())
        return nullptr;
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return found->second.image;
}

std::shared_ptr<UIImage> WebImageCache::imageFromDiskCache(const std::string& key) {
    if (auto image = imageFromMemoryCache(key))
        return image;
    return m_io->sync([this, &key] { return readDiskFile(key); });
}

// Runs on m_io. A file that does not decode gives null but stays on disk, so diskImageExists can
// be true for a key that yields no picture.
std::shared_ptr<UIImage> WebImageCache::readDiskFile(const std::string& key) {
    if (key.empty())
        return nullptr;
    auto bytes = readBytes(defaultCachePathForKey(key));
    if (!bytes)
        return nullptr;
    auto image = WebImageCoder::decode(*bytes);
    if (image)
        storeInMemory(key, image);
    return image;
}

// Runs on m_io, so two writes of one key never use the temporary file at once. The folder is made
// each time because clearDisk removes it whole.
void WebImageCache::writeDiskFile(const std::string& key, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(diskCachePath(), error);
    std::string path = defaultCachePathForKey(key);
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors that buffering would hide, such as a full disk, and a file
        // that did not open fails here too. The key's earlier file is then left untouched.
        if (!file.flush()) {
            fs::remove(temporary, error);
            return;
        }
    }
    // Readers see the old file or the whole new one, never a part.
    fs::rename(temporary, path, error);
    if (error)
        fs::remove(temporary, error);
}

std::shared_ptr<WebImageOperation> WebImageCache::queryDiskCache(const std::string& key, QueryDone done) {
    auto operation = std::make_shared<WebImageOperation>();
    if (auto image = imageFromMemoryCache(key)) {
        operation->markFinished();
        if (done)
            done(image, WebImageCacheType::Memory);
        return operation;
    }
    m_io->async([this, key, operation, done = std::move(done)] {
        if (operation->isCancelled())
            return;
        auto image = readDiskFile(key);
        DispatchQueue::main()->async([operation, image, done] {
            // The operation may be cancelled between the read and this turn of the main queue. The
            // picture stays in memory even so.
            if (operation->isCancelled())
                return;
            operation->markFinished();
            if (done)
                done(image, image ? WebImageCacheType::Disk : WebImageCacheType::None);
        });
    });
    return operation;
}

bool WebImageCache::diskImageExists(const std::string& key) {
    if (key.empty())
        return false;
    return m_io->sync([this, &key] {
        std::error_code error;
        return fs::is_regular_file(defaultCachePathForKey(key), error);
    });
}

void WebImageCache::removeImage(const std::string& key, bool fromDisk) {
    {
        // The lock ends with this block, before the wait below: a read on m_io takes the same
        // mutex, and waiting for it with the mutex held would deadlock.
        std::lock_guard lock(m_memoryMutex);
        if (auto found = m_memory.find(key); found != m_memory.end()) {
            m_memoryCost -= found->second.cost;
            m_uses.erase(found->second.use);
            m_memory.erase(found);
        }
    }
    if (fromDisk && !key.empty())
        m_io->sync([this, &key] {
            std::error_code error;
            fs::remove(defaultCachePathForKey(key), error);
        });
}

void WebImageCache::clearMemory() {
    std::lock_guard lock(m_memoryMutex);
    m_memory.clear();
    m_uses.clear();
    m_memoryCost = 0;
}

void WebImageCache::clearDisk() {
    m_io->sync([this] {
        std::error_code error;
        fs::remove_all(diskCachePath(), error);
    });
}

void WebImageCache::cleanDisk(std::function<void()> done) {
    m_io->async([this, done = std::move(done)] {
        std::error_code error;
        auto oldest =
            fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                                   std::chrono::duration<double>(kMaxAgeSeconds));
        // A missing folder sets error at once and the loop does not run. Trouble with one file
        // goes to fileError instead, so the rest are still cleaned.
        for (fs::directory_iterator it(diskCachePath(), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code fileError;
            // When the time cannot be read, last_write_time returns the earliest time there is,
            // which would pass for old; the check after it keeps such a file.
            if (it->is_regular_file(fileError) && it->last_write_time(fileError) < oldest && !fileError)
                fs::remove(it->path(), fileError);
        }
        if (done)
            DispatchQueue::main()->async(done);
    });
}

uint64_t WebImageCache::getSize() {
    return m_io->sync([this] {
        uint64_t total = 0;
        std::error_code error;
        for (fs::directory_iterator it(diskCachePath(), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code fileError;
            if (it->is_regular_file(fileError))
                total += it->file_size(fileError);
        }
        return total;
    });
}

size_t WebImageCache::memoryCost() const {
    std::lock_guard lock(m_memoryMutex);
    return m_memoryCost;
}

} // namespace platform
