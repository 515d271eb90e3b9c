#pragma once

#include <cstdint>

// A work's counters strip: plays, gifts, forwards and comments.
class IVLWorkPopularView {
public:
    virtual ~IVLWorkPopularView() = default;
    virtual void setListenCount(int64_t count) = 0;
    virtual void setGiftCount(int64_t count) = 0;
    virtual void setForwardCount(int64_t count) = 0;
    virtual void setCommentCount(int64_t count) = 0;
};
