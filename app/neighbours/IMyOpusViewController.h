#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The list of the user's saved takes, the works segment of the music tab.
class IMyOpusViewController : public virtual IVLScrollToTop {
public:
    // Reads the takes again from the works store, newest first.
    virtual void reloadMySongTableData() = 0;
    // Stops the take the list plays inline, if any.
    virtual void stopMedia() = 0;
};
