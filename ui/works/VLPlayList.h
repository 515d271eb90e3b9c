#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The play centre's list of works: work identifiers as decimal texts in
// play order, the index of the current one and the cycle mode (0 list play,
// advancing with wrap-around; 1 single repeat). The moves are the list's
// arithmetic; loading and playing belong to the play centre.
class VLPlayList {
public:
    static constexpr int kListPlay = 0;
    static constexpr int kSingleRepeat = 1;

    // A new list at the index, in list play.
    void reset(std::vector<std::string> wids, int64_t index);

    const std::vector<std::string>& wids() const { return m_wids; }
    int64_t count() const { return static_cast<int64_t>(m_wids.size()); }
    int64_t index() const { return m_index; }
    int playCycleMode() const { return m_mode; }
    void setPlayCycleMode(int mode) { m_mode = mode; }

    // Whether the index names an element (compared as an unsigned number).
    bool indexInList() const;
    // The element at the index; "" outside the list.
    std::string getCurrentWid() const;

    // The next element whatever the mode, wrapping to the first.
    int64_t getNextPlayIndexWithOutPlayCycle();
    // The next element by the mode: list play advances, single repeat stays;
    // an index outside the list becomes 0.
    int64_t getNextPlayIndex();
    // The element before, wrapping to the last.
    int64_t getPreviousPlayIndex();
    // Takes the current element out; the index steps back by one, so that
    // the next move by the mode lands where the list expects.
    void removeCurrent();

private:
    std::vector<std::string> m_wids;
    int64_t m_index = 0;
    int m_mode = kListPlay;
};
