#pragma once

#include <cstdint>

// A FIFO of 16-bit samples in a singly linked list of chunks, each holding
// its own copy of what was pushed. Not locked: its owner guards it.
class CPcmQueue {
public:
    CPcmQueue() = default;
    ~CPcmQueue();
    CPcmQueue(const CPcmQueue&) = delete;
    CPcmQueue& operator=(const CPcmQueue&) = delete;

    // Appends a copy of the samples; always 0.
    int Push(const int16_t* samples, int count);
    // Copies the oldest count samples without consuming them; 1 (and no copy)
    // when fewer are queued.
    int Peek(int16_t* destination, int count) const;
    // Copies and consumes the oldest count samples; 1 when fewer are queued.
    // A null destination consumes without copying.
    int Pop(int16_t* destination, int count);
    // Drops every queued sample.
    void Clear();

    int GetQueuedCount() const { return m_queued; }
    int GetNodeCount() const { return m_nodeCount; }
    int64_t GetConsumedTotal() const { return m_consumed; }

private:
    struct Node {
        int16_t* samples = nullptr;
        int count = 0;
        int offset = 0; // samples already consumed from this node
        Node* next = nullptr;
    };

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_nodeCount = 0;
    int m_queued = 0;
    int64_t m_consumed = 0; // 64 bits: a long session passes 2^31 samples
};
