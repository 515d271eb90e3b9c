#pragma once

#include <cstdint>

// Told when the user picks a downloaded song of a song row: the list opens
// the sing screen, or in a live room hands the song to the room.
class VLMusicTableViewCellDelegate {
public:
    virtual ~VLMusicTableViewCellDelegate() = default;
    virtual void didSelectPlayButtonWithRid(int64_t rid) = 0;
};
