#pragma once

#include "platform/net/WebImageOptions.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class DispatchQueue;
class UIImage;

namespace platform {

class WebImageOperation;

// Web pictures by key, in memory and on disk. Memory holds decoded pictures
// and lets the least recently used go once their pixels pass 64 MiB. Disk
// holds a file per key in Caches/"WebImageCache", named by the MD5 of the key
// (so no key reaches outside the folder): the downloaded bytes, or a PNG for
// a picture stored without them. Every disk write and read runs on the
// cache's serial I/O queue, so a read always sees the writes asked before it.
class WebImageCache {
public:
    using QueryDone = std::function<void(const std::shared_ptr<UIImage>& image, WebImageCacheType cacheType)>;

    static constexpr size_t kMaxMemoryCost = 64u << 20;
    static constexpr double kMaxAgeSeconds = 7 * 24 * 3600;

    static WebImageCache& sharedImageCache();

    // bytes may be empty; then a PNG of the picture goes to disk.
    void storeImage(const std::shared_ptr<UIImage>& image, std::string bytes, const std::string& key,
                    bool toMemory = true, bool toDisk = true);

    std::shared_ptr<UIImage> imageFromMemoryCache(const std::string& key);
    // Memory first, then the disk file, waiting for pending writes; a disk
    // hit is kept in memory as well.
    std::shared_ptr<UIImage> imageFromDiskCache(const std::string& key);
    // A memory hit is answered before this returns; otherwise the disk is read
    // on the I/O queue and done runs on the main queue (null when absent)
    // unless the operation was cancelled.
    std::shared_ptr<WebImageOperation> queryDiskCache(const std::string& key, QueryDone done);
    bool diskImageExists(const std::string& key);

    void removeImage(const std::string& key, bool fromDisk = true);
    void clearMemory();
    void clearDisk();
    // Removes the files last written more than seven days ago; done runs on
    // the main queue. Also runs when the app goes to the background.
    void cleanDisk(std::function<void()> done = {});
    // The bytes of every file in the folder.
    uint64_t getSize();

    size_t memoryCost() const;
    std::string diskCachePath() const;
    std::string defaultCachePathForKey(const std::string& key) const;

    // Pictures are drawn straight from their decoded pixels either way; the
    // switch is kept for the app's start-up, which turns it off.
    void setShouldDecompressImages(bool decompress) { m_shouldDecompress = decompress; }
    bool shouldDecompressImages() const { return m_shouldDecompress; }

private:
    WebImageCache();

    struct MemoryEntry {
        std::shared_ptr<UIImage> image;
        size_t cost = 0;
        std::list<std::string>::iterator use;
    };

    void storeInMemory(const std::string& key, const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> readDiskFile(const std::string& key);
    void writeDiskFile(const std::string& key, const std::string& bytes);

    std::shared_ptr<DispatchQueue> m_io;
    mutable std::mutex m_memoryMutex;
    std::unordered_map<std::string, MemoryEntry> m_memory;
    std::list<std::string> m_uses; // most recent first
    size_t m_memoryCost = 0;
    bool m_shouldDecompress = true;
};

} // namespace platform
