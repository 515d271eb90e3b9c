/*
 * Serves small requests from free lists, one for each block size, and cuts a new block from the
 * current chunk when the list is empty. A freed block holds the link of its list in its own
 * memory, so the lists need no storage besides their heads. m_mutex guards the lists, the cutting
 * position and the chunk list; takeChunk expects its caller to hold it. Large requests and
 * pass-through mode go to operator new and delete without the lock.
 */
#include "platform/foundation/BlockArena.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LYRANO_ARENA_CHECKED 1
#else
#define LYRANO_ARENA_CHECKED 0
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace platform {

namespace {

// A chunk of kChunkBytes aligned to its size, so that it can be one huge page.
char* mapChunk(size_t bytes) {
    // mmap promises only page alignment, but a range of twice the size must contain an aligned
    // chunk.
    void* mapped = mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    // Rounds up to a multiple of bytes, which must be a power of two. For 2 MiB, a start of
    // 0x300000 gives 0x400000, and 1 MiB is unmapped on each side.
    const uintptr_t aligned = (start + bytes - 1) & ~(uintptr_t(bytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + bytes * 2 - (aligned + bytes))
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    // Only advice: without huge pages the chunk is faulted in a page at a time, as the heap is.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

} // namespace

BlockArena& BlockArena::shared() {
    static auto* arena = new BlockArena(LYRANO_ARENA_CHECKED);
    return *arena;
}

BlockArena::~BlockArena() {
    for (FreeBlock* chunk = m_chunks; chunk;) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
        // The link lies inside the chunk, so it is read before the chunk is unmapped.
        FreeBlock* next = chunk->next;
        munmap(chunk, kChunkBytes);
        chunk = next;
    }
}

void* BlockArena::allocate(size_t bytes) {
    // sizeClass(0) would wrap around to a huge index; deallocate makes the same change.
    if (bytes == 0)
        bytes = 1;
    if (m_passThrough || bytes > kLargestBlock)
        return ::operator new(bytes);
    const size_t index = sizeClass(bytes);
    // 40 bytes give index 55 / 16 - 1 = 2 and a block of 48.
    const size_t blockBytes = (index + 1) * kGranule;
    std::lock_guard lock(m_mutex);
    if (FreeBlock* block = m_free[index]) {
        ASAN_UNPOISON_MEMORY_REGION(block, blockBytes);
        m_free[index] = block->next;
        return block;
    }
    // Before the first chunk both pointers are null, so nothing is left and one is taken here.
    if (static_cast<size_t>(m_end - m_next) < blockBytes)
        takeChunk();
    char* block = m_next;
    m_next += blockBytes;
    ASAN_UNPOISON_MEMORY_REGION(block, blockBytes);
    return block;
}

void BlockArena::deallocate(void* block, size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes == 0)
        bytes = 1;
    if (m_passThrough || bytes > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    const size_t index = sizeClass(bytes);
    std::lock_guard lock(m_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[index];
    m_free[index] = freed;
    // Poisoned only after the link is written; allocate lifts this before it reads the link.
    ASAN_POISON_MEMORY_REGION(block, (index + 1) * kGranule);
}

void BlockArena::takeChunk() {
    // The rest of the last chunk, less than one block, is left unused.
    char* chunk = mapChunk(kChunkBytes);
    auto* link = reinterpret_cast<FreeBlock*>(chunk);
    link->next = m_chunks;
    m_chunks = link;
    ++m_chunkCount;
    // The chunk link takes up a whole granule, which keeps the blocks aligned to 16 bytes.
    m_next = chunk + kGranule;
    m_end = chunk + kChunkBytes;
    ASAN_POISON_MEMORY_REGION(m_next, static_cast<size_t>(m_end - m_next));
}

size_t BlockArena::chunks() const {
    std::lock_guard lock(m_mutex);
    return m_chunkCount;
}

} // namespace platform
