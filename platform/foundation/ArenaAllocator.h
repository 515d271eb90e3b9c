#pragma once

#include "platform/foundation/BlockArena.h"

#include <cstddef>

namespace platform {

// A standard allocator over the shared BlockArena, for containers and
// std::allocate_shared of objects that live long and are made by the thousand.
template <class T> struct ArenaAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "arena blocks are aligned to 16 bytes");

    ArenaAllocator() noexcept = default;
    template <class U> ArenaAllocator(const ArenaAllocator<U>&) noexcept {}

    T* allocate(size_t count) { return static_cast<T*>(BlockArena::shared().allocate(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { BlockArena::shared().deallocate(block, count * sizeof(T)); }

    template <class U> bool operator==(const ArenaAllocator<U>&) const noexcept { return true; }
};

} // namespace platform
