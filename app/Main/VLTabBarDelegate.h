#pragma once

class VLTabBar;

// Told of every selection of a tab bar.
class VLTabBarDelegate {
public:
    virtual ~VLTabBarDelegate() = default;
    // index is the selected button's tag; isClicked is YES for a selection
    // made through the bar.
    virtual void tabBar(VLTabBar& /*bar*/, long /*index*/, bool /*isClicked*/) {}
};
