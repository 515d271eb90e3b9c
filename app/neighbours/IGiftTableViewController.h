#pragma once

#include <string>

// One user's gift lists, embedded as a view by the user's home page. The
// lists load by themselves when the view is first made.
class IGiftTableViewController {
public:
    virtual ~IGiftTableViewController() = default;
    // Set before the view is first made.
    virtual void setCurUserID(const std::string& uid) = 0;
};
