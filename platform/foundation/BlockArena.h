#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace platform {

// Memory for many small objects that live long, such as the records a live
// room keeps for every line of a session. Blocks of a few sizes are carved
// from chunks of 2 MiB that the kernel is asked to back with huge pages: on
// a host where the first touch of every fresh 4 KiB page is expensive (a
// virtual machine with shadow page tables takes ~15 µs a page), a chunk
// costs one fault instead of 512. A freed block goes back to the list of its
// size for the next object of that size; chunks stay for the life of the
// process. Blocks over kLargestBlock bytes come from the C allocator.
// Blocks are aligned to 16 bytes. Any thread.
class BlockArena {
public:
    static constexpr size_t kLargestBlock = 512;
    static constexpr size_t kChunkBytes = size_t(2) << 20;

    // The process's arena, never destroyed. In builds checked by
    // AddressSanitizer it hands every block to the C allocator, so that the
    // sanitizer sees each object as its own allocation.
    static BlockArena& shared();

    explicit BlockArena(bool passThrough = false) : m_passThrough(passThrough) {}
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    void* allocate(size_t bytes);
    // bytes must be what the block was allocated with.
    void deallocate(void* block, size_t bytes) noexcept;

    // For tests: chunks taken so far.
    size_t chunks() const;

private:
    static constexpr size_t kGranule = 16;
    static size_t sizeClass(size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
    void takeChunk();

    struct FreeBlock {
        FreeBlock* next;
    };

    const bool m_passThrough;
    mutable std::mutex m_mutex;
    std::array<FreeBlock*, kLargestBlock / kGranule> m_free{};
    char* m_next = nullptr;
    char* m_end = nullptr;
    // Every chunk, for the destructor of an arena that is not the shared one.
    FreeBlock* m_chunks = nullptr;
    size_t m_chunkCount = 0;
};

} // namespace platform
