#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

// A first-in first-out list that keeps its storage. A deque takes a chunk
// from the allocator and gives one back every few items as its ends move on,
// so a queue that is posted to and drained all day allocates all day; this
// one, once it has held n items, holds n again without allocating. Items are
// kept in one vector from a head index on: the vector is emptied (keeping its
// capacity) when the last item is taken, and the taken front is cut off
// when it is the larger part, so a queue that never drains does not grow
// without end. Not thread-safe: the owner locks.
template <class T> class ReusedFifo {
public:
    bool empty() const { return m_head == m_items.size(); }
    size_t size() const { return m_items.size() - m_head; }
    T& front() { return m_items[m_head]; }

    void push_back(T item) { m_items.push_back(std::move(item)); }

    // Drops the front item at once: what it holds is freed now, not when the
    // storage is next reused.
    void pop_front() {
        m_items[m_head] = T();
        if (++m_head == m_items.size()) {
            m_items.clear();
            m_head = 0;
        } else if (m_head >= kCutAfter && m_head * 2 >= m_items.size()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
    }

    void swap(ReusedFifo& other) noexcept {
        m_items.swap(other.m_items);
        std::swap(m_head, other.m_head);
    }

private:
    // Taken items are cut off in batches, not one by one.
    static constexpr size_t kCutAfter = 64;
    std::vector<T> m_items;
    size_t m_head = 0;
};

} // namespace platform
