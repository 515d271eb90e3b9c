/*
 * Cuts a byte stream that arrives in arbitrary pieces into whole resp elements. Each append joins
 * the new bytes to the held-back rest, moves the complete characters to the text, returns the
 * elements closed so far and keeps the unfinished tail for the next call.
 */
#include "ui/live/VLChatRespBuffer.h"

namespace {

constexpr std::string_view kElementStart = "<resp";
constexpr std::string_view kElementEnd = "</resp>";

// Where the last complete UTF-8 sequence of bytes ends; a lead byte whose
// sequence is cut short waits, anything malformed passes as it is.
size_t completeUtf8Length(const std::string& bytes) {
    const size_t size = bytes.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // With "ab" and the first two bytes of a three-byte character, the lead is found at back
        // 2; as 3 > 2, only 2 bytes count as complete.
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

std::vector<std::string> VLChatRespBuffer::append(const std::string& bytes) {
    m_partialBytes += bytes;
    const size_t complete = completeUtf8Length(m_partialBytes);
    m_text.append(m_partialBytes, 0, complete);
    m_partialBytes.erase(0, complete);
    std::vector<std::string> elements;
    size_t consumed = 0;
    while (consumed < m_text.size()) {
        const size_t end = m_text.find(kElementEnd, consumed);
        if (end == std::string::npos)
            break;
        const size_t start = m_text.find(kElementStart, consumed);
        const size_t afterEnd = end + kElementEnd.size();
        if (start != std::string::npos && start < end)
            elements.push_back(m_text.substr(start, afterEnd - start));
        consumed = afterEnd;
    }
    m_text.erase(0, consumed);
    // Set anew by each append, so it tells only whether that call discarded its pending text.
    m_overflowed = m_text.size() > kLargestPendingText;
    if (m_overflowed)
        m_text.clear();
    return elements;
}

void VLChatRespBuffer::clear() {
    m_partialBytes.clear();
    m_text.clear();
    m_overflowed = false;
}
