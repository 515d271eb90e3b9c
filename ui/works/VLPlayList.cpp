/*
 * Steps an index through a list of works, wrapping at both ends; each move stores the new index
 * and returns it.
 */
#include "ui/works/VLPlayList.h"

void VLPlayList::reset(std::vector<std::string> wids, int64_t index) {
    m_wids = std::move(wids);
    m_index = index;
    m_mode = kListPlay;
}

bool VLPlayList::indexInList() const {
    // A negative index becomes a huge unsigned number, so one comparison rejects both ends.
    return static_cast<uint64_t>(m_index) < m_wids.size();
}

std::string VLPlayList::getCurrentWid() const {
    return indexInList() ? m_wids[static_cast<size_t>(m_index)] : std::string();
}

int64_t VLPlayList::getNextPlayIndexWithOutPlayCycle() {
    m_index = m_index + 1 < count() ? m_index + 1 : 0;
    return m_index;
}

int64_t VLPlayList::getNextPlayIndex() {
    if (m_mode == kListPlay)
        getNextPlayIndexWithOutPlayCycle();
    if (m_index < 0 || m_index >= count())
        m_index = 0;
    return m_index;
}

int64_t VLPlayList::getPreviousPlayIndex() {
    m_index = (m_index > 0 ? m_index : count()) - 1;
    return m_index;
}

void VLPlayList::removeCurrent() {
    if (!indexInList())
        return;
    m_wids.erase(m_wids.begin() + m_index);
    // Removing element 0 leaves -1, which getNextPlayIndex() turns into 0 in either mode.
    --m_index;
}
