#pragma once

// Keeps the large blocks FFmpeg allocates for each input (a demuxer's private
// area, a decoder's context: 0.5 to 2 MB each) for the next input.
//
// Under AddressSanitizer a block larger than 128 KB is a mapping of its own,
// made for each allocation and returned to the system when it is freed: each
// input of a media target touched megabytes of fresh pages, which cost tens
// of times the decoding itself and held these targets at a few dozen inputs
// a second. Here such a block comes from a pool of blocks kept mapped and
// reused, with the checks that matter kept by hand: the bytes after a block
// and a freed block are poisoned, so a read or write past the end or after
// the free still stops the run (reported as a use of poisoned memory). The
// leak checker scans the pool's blocks as it scans the heap (a freed one is
// cleared, so that what it pointed to is not kept alive); a block never
// freed is caught by the target instead, with expectLargeBlocksReturned
// after each input.
//
// FFmpeg allocates with posix_memalign and frees with free (and resizes with
// realloc); those three are replaced here for the whole program, taking the
// large blocks and handing every other call to the sanitizer's own. Include
// this in one target file only, and only targets whose time goes into
// FFmpeg's large blocks.

#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYRANO_LARGE_BLOCK_POOL 1
#endif
#endif

#ifdef LYRANO_LARGE_BLOCK_POOL

#include <pthread.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
int __interceptor_posix_memalign(void** block, size_t alignment, size_t size);
void __interceptor_free(void* block);
void* __interceptor_realloc(void* block, size_t size);
}

// The pool's own code is left out of the coverage: which of its blocks comes
// back is no behaviour of the target's, and must not read as new ground.
#define LYRANO_POOL_CODE __attribute__((no_sanitize("coverage")))

namespace large_block_pool {

// Blocks above the sanitizer's largest size class, in powers of two, each
// size in an address range of its own, reserved once and filled as needed.
constexpr int kSmallestShift = 17;
constexpr int kLargestShift = 26;
constexpr int kSizes = kLargestShift - kSmallestShift + 1;
constexpr size_t kRangeBytes = size_t{1} << 32;
constexpr size_t kMostBlocks = 256;
// Poisoned bytes after each block at the least.
constexpr size_t kRedzone = 4096;

struct Size {
    size_t carved = 0;
    size_t asked[kMostBlocks] = {}; // the size asked for, per block carved
    // Freed blocks, handed out again oldest first (a ring of carved-at-most entries).
    size_t freed[kMostBlocks] = {};
    size_t freedStart = 0;
    size_t freedCount = 0;
};

struct Pool {
    char* base = nullptr;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    Size sizes[kSizes];
};

// Where the ranges start: null until the first large block, so that a free
// before it (the C library's own, as the program starts) asks nothing more.
inline char* g_base = nullptr;

LYRANO_POOL_CODE inline Pool* makePool() {
    auto* p = new Pool;
    void* range = mmap(nullptr, kRangeBytes * kSizes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
        std::abort();
    p->base = static_cast<char*>(range);
    __atomic_store_n(&g_base, p->base, __ATOMIC_RELEASE);
    return p;
}

LYRANO_POOL_CODE inline Pool& pool() {
    static Pool* made = makePool();
    return *made;
}

LYRANO_POOL_CODE inline bool holds(const void* block) {
    const char* base = __atomic_load_n(&g_base, __ATOMIC_ACQUIRE);
    auto* c = static_cast<const char*>(block);
    return base && c >= base && c < base + kRangeBytes * kSizes;
}

LYRANO_POOL_CODE inline int shiftFor(size_t size) {
    int shift = kSmallestShift;
    while ((size_t{1} << shift) < size + kRedzone)
        ++shift;
    return shift;
}

// A block of the size's range: one freed before, else a new one; null when the range is full.
LYRANO_POOL_CODE inline char* claim(Pool& p, int shift, size_t size) {
    Size& s = p.sizes[shift - kSmallestShift];
    char* range = p.base + kRangeBytes * static_cast<size_t>(shift - kSmallestShift);
    const size_t blockBytes = size_t{1} << shift;
    size_t index;
    if (s.freedCount > 0) {
        index = s.freed[s.freedStart];
        s.freedStart = (s.freedStart + 1) % kMostBlocks;
        --s.freedCount;
    } else if (s.carved < kMostBlocks && (s.carved + 1) * blockBytes <= kRangeBytes) {
        index = s.carved++;
        __lsan_register_root_region(range + index * blockBytes, blockBytes);
    } else {
        return nullptr;
    }
    s.asked[index] = size;
    return range + index * blockBytes;
}

LYRANO_POOL_CODE inline void* take(size_t size) {
    const int shift = shiftFor(size);
    Pool& p = pool();
    pthread_mutex_lock(&p.mutex);
    char* block = claim(p, shift, size);
    pthread_mutex_unlock(&p.mutex);
    if (!block)
        return nullptr;
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    ASAN_POISON_MEMORY_REGION(block + size, (size_t{1} << shift) - size);
    return block;
}

// The block's size range and index in it.
LYRANO_POOL_CODE inline Size& sizeOf(const void* block, int& shift, size_t& index) {
    Pool& p = pool();
    const auto offset = static_cast<size_t>(static_cast<const char*>(block) - p.base);
    shift = kSmallestShift + static_cast<int>(offset / kRangeBytes);
    index = (offset % kRangeBytes) >> shift;
    return p.sizes[shift - kSmallestShift];
}

LYRANO_POOL_CODE inline size_t askedSize(const void* block) {
    int shift = 0;
    size_t index = 0;
    Pool& p = pool();
    pthread_mutex_lock(&p.mutex);
    const size_t size = sizeOf(block, shift, index).asked[index];
    pthread_mutex_unlock(&p.mutex);
    return size;
}

LYRANO_POOL_CODE inline void give(void* block) {
    int shift = 0;
    size_t index = 0;
    Pool& p = pool();
    Size& s = sizeOf(block, shift, index);
    // Cleared while still unpoisoned, as the leak checker reads it.
    std::memset(block, 0, askedSize(block));
    ASAN_POISON_MEMORY_REGION(block, size_t{1} << shift);
    pthread_mutex_lock(&p.mutex);
    s.freed[(s.freedStart + s.freedCount) % kMostBlocks] = index;
    ++s.freedCount;
    pthread_mutex_unlock(&p.mutex);
}

// How many blocks are out, taken and not yet freed.
LYRANO_POOL_CODE inline size_t blocksOut() {
    if (!__atomic_load_n(&g_base, __ATOMIC_ACQUIRE))
        return 0;
    Pool& p = pool();
    size_t out = 0;
    pthread_mutex_lock(&p.mutex);
    for (const Size& s : p.sizes)
        out += s.carved - s.freedCount;
    pthread_mutex_unlock(&p.mutex);
    return out;
}

} // namespace large_block_pool

// The leak checker takes the pool's blocks for roots, so it cannot see one
// that is never freed (a decoder's context left open): a target calls this
// once its input is done with, when every block should be back.
LYRANO_POOL_CODE inline void expectLargeBlocksReturned() {
    if (size_t out = large_block_pool::blocksOut()) {
        std::fprintf(stderr, "%zu large block(s) never freed\n", out);
        std::abort();
    }
}

extern "C" LYRANO_POOL_CODE int posix_memalign(void** block, size_t alignment, size_t size) {
    // A pool block starts on a page, which serves any alignment FFmpeg asks for.
    if (size > (size_t{1} << large_block_pool::kSmallestShift) && alignment <= 4096 &&
        size + large_block_pool::kRedzone <= (size_t{1} << large_block_pool::kLargestShift)) {
        if (void* taken = large_block_pool::take(size)) {
            *block = taken;
            return 0;
        }
    }
    return __interceptor_posix_memalign(block, alignment, size);
}

extern "C" LYRANO_POOL_CODE void free(void* block) {
    if (block && large_block_pool::holds(block))
        large_block_pool::give(block);
    else
        __interceptor_free(block);
}

extern "C" LYRANO_POOL_CODE void* realloc(void* block, size_t size) {
    if (!block || !large_block_pool::holds(block))
        return __interceptor_realloc(block, size);
    void* moved = nullptr;
    if (posix_memalign(&moved, 64, size) != 0)
        return nullptr;
    const size_t kept = large_block_pool::askedSize(block);
    std::memcpy(moved, block, size < kept ? size : kept);
    free(block);
    return moved;
}

// Freed memory waits in the sanitizer's quarantine before it is handed out
// again, so that a use after the free is caught. Its default quarter of a
// gigabyte went through fresh pages for inputs that free a few megabytes
// each; 32 MB still outlasts any input. Nor is free memory given back to the
// system every few seconds, only to be faulted in again by the next inputs.
extern "C" LYRANO_POOL_CODE const char* __asan_default_options() {
    return "quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1";
}

#else

inline void expectLargeBlocksReturned() {}

#endif
