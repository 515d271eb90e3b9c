#pragma once

#include <optional>
#include <string>

// A user's home page, made with a plain init and pushed on the current
// navigation controller.
class IPersonHomePageViewController {
public:
    virtual ~IPersonHomePageViewController() = default;
    // Sets the user the page shows; an empty id clears it.
    virtual void loadDataWithUID(const std::string& uid, const std::optional<std::string>& nickName) = 0;
    // The segment shown first: 0 fans, 1 follows, 2 works (the default), 3
    // gifts, 4 achievements. Only before the view loads.
    virtual void setSegmentedControlClickIndex(long index) = 0;
};
