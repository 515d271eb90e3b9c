#pragma once

#include "app/neighbours/IVLScrollToTop.h"

// The live-room index tab screen (tab 3), as the shell uses it.
class IVLLiveIndexViewController : public virtual IVLScrollToTop {
public:
    // Ends a room search: clears the text, resigns the keyboard, shows the tab bar again.
    virtual void cancelSearchWithAnimation(bool animated) = 0;
    // Refreshes the user information shown on the index.
    virtual void fetchUserInfo() = 0;
};
