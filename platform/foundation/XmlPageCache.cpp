#include "platform/foundation/XmlPageCache.h"

#include <pugixml.hpp>

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Blocks this large are the library's node pages (and large documents'
// text); smaller requests go straight to the allocator.
constexpr size_t kSmallestKept = 16 * 1024;
// A huge document's text is not worth holding on to.
constexpr size_t kLargestKept = 128 * 1024;
constexpr size_t kKeptCount = 4;

struct Kept {
    std::mutex mutex;
    std::array<void*, kKeptCount> blocks{};
    size_t count = 0;
    long long reused = 0;
};

// Never destroyed: documents may be freed by static destructors after main.
Kept& kept() {
    static auto* blocks = new Kept;
    return *blocks;
}

void* allocate(size_t size) {
    if (size >= kSmallestKept && size <= kLargestKept) {
        Kept& cache = kept();
        std::lock_guard lock(cache.mutex);
        for (size_t i = 0; i < cache.count; ++i) {
            void* block = cache.blocks[i];
            if (malloc_usable_size(block) >= size) {
                cache.blocks[i] = cache.blocks[--cache.count];
                ++cache.reused;
                return block;
            }
        }
    }
    return std::malloc(size);
}

void deallocate(void* block) {
    if (!block)
        return;
    const size_t usable = malloc_usable_size(block);
    if (usable >= kSmallestKept && usable <= kLargestKept) {
        Kept& cache = kept();
        std::lock_guard lock(cache.mutex);
        if (cache.count < kKeptCount) {
            cache.blocks[cache.count++] = block;
            return;
        }
    }
    std::free(block);
}

} // namespace

void XmlPageCache::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { pugi::set_memory_management_functions(allocate, deallocate); });
}

int XmlPageCache::keptBlocks() {
    Kept& cache = kept();
    std::lock_guard lock(cache.mutex);
    return static_cast<int>(cache.count);
}

long long XmlPageCache::reusedBlocks() {
    Kept& cache = kept();
    std::lock_guard lock(cache.mutex);
    return cache.reused;
}

} // namespace platform
