#pragma once

#include <string>
#include <vector>

// The chat connection's receive buffer: bytes in, whole resp elements out, in
// order. Bytes become text only up to the last complete UTF-8 sequence (the
// rest waits for the next read). Text before an element's start is dropped
// with it; an end before every start is dropped with what precedes it; text
// that grows past a mebibyte without a whole element is dropped.
class VLChatRespBuffer {
public:
    static constexpr size_t kLargestPendingText = 1 << 20;

    // The elements completed by these bytes.
    std::vector<std::string> append(const std::string& bytes);
    void clear();
    // Text waiting for the rest of an element.
    const std::string& pendingText() const { return m_text; }
    // Whether the last append dropped an oversized text.
    bool overflowed() const { return m_overflowed; }

private:
    std::string m_partialBytes;
    std::string m_text;
    bool m_overflowed = false;
};
