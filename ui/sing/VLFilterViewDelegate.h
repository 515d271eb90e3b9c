#pragma once

// Told which camera filter the user picked: 0 none, 1 to 4 the four looks.
class VLFilterViewDelegate {
public:
    virtual ~VLFilterViewDelegate() = default;
    virtual void didSelectModelButtonIndex(int index) = 0;
};
