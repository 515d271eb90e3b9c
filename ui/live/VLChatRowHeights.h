#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

class VLChatMsgInfo;

// The heights of a room's chat rows, measured once per line and screen
// width: a table asks for every row's height at each reload, and measuring
// a line's text is the dear part of it. A line whose shown fields changed
// since it was measured is measured again.
class VLChatRowHeights {
public:
    double heightOf(const std::shared_ptr<VLChatMsgInfo>& line);
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        std::weak_ptr<VLChatMsgInfo> line;
        double width = 0;
        size_t fingerprint = 0;
        double height = 0;
    };
    static size_t fingerprintOf(const VLChatMsgInfo& line);

    std::unordered_map<const VLChatMsgInfo*, Entry> m_entries;
};
