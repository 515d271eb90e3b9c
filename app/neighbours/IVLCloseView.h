#pragma once

// A screen that has work to end before the navigation drops it (a player or
// a recorder): the push rule sends closeView to an older instance of a
// screen's class only when that instance answers it.
class IVLCloseView {
public:
    virtual ~IVLCloseView() = default;
    virtual void closeView() = 0;
};
