/*
 * Samples enter at the tail as whole chunks and leave from the head in runs of any length. Each
 * node's offset marks how far it has been read, so a read may stop inside a chunk and the next
 * resumes there. Between calls m_queued equals the unread samples of all nodes, which lets Peek
 * and Pop refuse a request before walking the list.
 */
#include "media/Core/AudioScoreCalculate/Score/CPcmQueue.h"

#include <algorithm>
#include <cstring>

CPcmQueue::~CPcmQueue() {
    Clear();
}

int CPcmQueue::Push(const int16_t* samples, int count) {
    if (!samples || count <= 0)
        return 0;
    Node* node = new Node;
    node->samples = new int16_t[count];
    std::memcpy(node->samples, samples, sizeof(int16_t) * static_cast<size_t>(count));
    node->count = count;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_nodeCount;
    m_queued += count;
    return 0;
}

int CPcmQueue::Peek(int16_t* destination, int count) const {
    if (count < 0 || count > m_queued || (!destination && count > 0))
        return 1;
    int copied = 0;
    for (const Node* node = m_head; node && copied < count; node = node->next) {
        const int take = std::min(count - copied, node->count - node->offset);
        std::memcpy(destination + copied, node->samples + node->offset,
                    sizeof(int16_t) * static_cast<size_t>(take));
        copied += take;
    }
    return 0;
}

int CPcmQueue::Pop(int16_t* destination, int count) {
    if (count < 0 || count > m_queued)
        return 1;
    int done = 0;
    // m_head needs no null check, because count is at most m_queued and the nodes hold that many
    // unread samples.
    while (done < count) {
        Node* node = m_head;
        const int take = std::min(count - done, node->count - node->offset);
        if (destination)
            std::memcpy(destination + done, node->samples + node->offset,
                        sizeof(int16_t) * static_cast<size_t>(take));
        node->offset += take;
        done += take;
        // A spent node is freed at once: with chunks of 3 and 5 samples, popping 4 frees the first
        // and leaves the second at offset 1.
        if (node->offset == node->count) {
            m_head = node->next;
            if (!m_head)
                m_tail = nullptr;
            delete[] node->samples;
            delete node;
            --m_nodeCount;
        }
    }
    m_queued -= count;
    m_consumed += count;
    return 0;
}

void CPcmQueue::Clear() {
    while (m_head) {
        Node* next = m_head->next;
        delete[] m_head->samples;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_nodeCount = 0;
    // m_consumed keeps its value, since dropped samples do not count as consumed.
    m_queued = 0;
}
