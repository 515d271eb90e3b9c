#pragma once

#include <cstdint>

// A song list, made with a plain init; the opener sets its title first,
// then calls one entry operation and pushes it.
class IVLMusicResultViewController {
public:
    virtual ~IVLMusicResultViewController() = default;
    // The songs of a board, fetched page by page.
    virtual void setTypeRankListWithId(int64_t boardId) = 0;
    // The songs of a match, fetched as a board; singing one enters the match.
    virtual void setTypeGameListWithId(int64_t matchId) = 0;
};
