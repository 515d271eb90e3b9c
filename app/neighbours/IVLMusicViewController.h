#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The song-library tab screen (tab 2, the raised middle button), as the shell
// uses it. It also observes "vlNotificationTabbarSelectedChanged".
class IVLMusicViewController : public virtual IVLScrollToTop {
public:
    // Refreshes the hot songs and boards.
    virtual void checkMusicLibraryDataArray() = 0;
    // Stops the preview playback of its works segment.
    virtual void stopOpusMedia() = 0;
    // Shows the segment of that index (2: the user's works).
    virtual void setSegmentIndex(long /*index*/) {}
};
