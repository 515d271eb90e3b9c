/*
 * Checks the block allocator for alignment, overlap, reuse of freed blocks, growth by chunks and
 * use from several threads. Blocks are filled with a value tied to their size or thread and read
 * back later, so two blocks that shared memory would show up as a wrong value. The size passed to
 * deallocate matches the one used to allocate, because that is how a block finds its way back to
 * its size.
 */
#include "platform/foundation/BlockArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using platform::BlockArena;

bool aligned(const void* block) {
    return reinterpret_cast<uintptr_t>(block) % 16 == 0;
}

TEST(BlockArena, blocksOfEverySizeAreDistinctAlignedAndKeepWhatIsWrittenInThem) {
    BlockArena arena;
    struct Block {
        unsigned char* bytes;
        size_t size;
    };
    std::vector<Block> blocks;
    // Runs a little past the largest block, so requests too big for a chunk are tested beside the
    // small ones.
    for (size_t size = 1; size <= BlockArena::kLargestBlock + 40; size += 7) {
        auto* bytes = static_cast<unsigned char*>(arena.allocate(size));
        ASSERT_TRUE(aligned(bytes)) << size;
        // Neighbouring sizes differ by 7 and so get different fill bytes, which makes an overrun
        // into the next block visible.
        std::memset(bytes, static_cast<int>(size & 0xFF), size);
        blocks.push_back({bytes, size});
    }
    for (const auto& block : blocks)
        for (size_t i = 0; i < block.size; ++i)
            ASSERT_EQ(block.bytes[i], static_cast<unsigned char>(block.size & 0xFF))
                << "a block of " << block.size << " bytes was overwritten by another";
    for (const auto& block : blocks)
        arena.deallocate(block.bytes, block.size);
    EXPECT_EQ(arena.chunks(), 1u);
}

TEST(BlockArena, aFreedBlockServesTheNextObjectOfItsSizeOnly) {
    BlockArena arena;
    void* record = arena.allocate(168);
    void* text = arena.allocate(40);
    arena.deallocate(record, 168);
    void* other = arena.allocate(40);
    EXPECT_NE(other, record) << "a 48-byte block is no 176-byte one";
    // Sizes round up to a multiple of 16: 161 and 168 both become 176, while 40 becomes 48.
    EXPECT_EQ(arena.allocate(161), record) << "161 and 168 bytes share a size";
    arena.deallocate(text, 40);
    arena.deallocate(other, 40);
}

TEST(BlockArena, aChunkFullOfBlocksGivesWayToAnotherAndLargeBlocksTakeNone) {
    BlockArena arena;
    // Counts the largest blocks that fit once 16 bytes of the chunk are set aside; the next one
    // has to open a second chunk.
    const size_t perChunk = (BlockArena::kChunkBytes - 16) / BlockArena::kLargestBlock;
    std::vector<void*> blocks;
    for (size_t i = 0; i < perChunk; ++i)
        blocks.push_back(arena.allocate(BlockArena::kLargestBlock));
    EXPECT_EQ(arena.chunks(), 1u);
    void* large = arena.allocate(BlockArena::kLargestBlock + 1);
    EXPECT_EQ(arena.chunks(), 1u);
    arena.deallocate(large, BlockArena::kLargestBlock + 1);
    blocks.push_back(arena.allocate(BlockArena::kLargestBlock));
    EXPECT_EQ(arena.chunks(), 2u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
}

TEST(BlockArena, threadsThatMakeAndDropBlocksTogetherNeverShareOne) {
    BlockArena arena;
    constexpr int kThreads = 4;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&arena, &mine = kept[t], t] {
            for (int i = 0; i < 4000; ++i) {
                // Sizes run from 16 to 495, so every block has room for the int written to it.
                const size_t size = 16 + static_cast<size_t>((i * 37 + t) % 480);
                auto* block = static_cast<int*>(arena.allocate(size));
                *block = t;
                if (i % 3 == 0)
                    arena.deallocate(block, size);
                else
                    mine.push_back(block);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<void*> all;
    for (int t = 0; t < kThreads; ++t)
        for (void* block : kept[t]) {
            // A block handed to two threads at once could carry the number of only one of them.
            EXPECT_EQ(*static_cast<int*>(block), t);
            all.insert(block);
        }
    // Of 4000 rounds, 1334 have i divisible by 3 and free their block, which leaves 2666 for each
    // thread.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads) * 2666);
}

} // namespace
