#pragma once

// What the play centre's top bar tells its delegate. The one method is
// optional: a delegate that shows the more menu also derives from
// PlayerTopMenuBarMoreDelegate, and the bar asks for it at each tap.
class PlayerTopMenuBarDelegate {
public:
    virtual ~PlayerTopMenuBarDelegate() = default;
};

class PlayerTopMenuBarMoreDelegate {
public:
    virtual ~PlayerTopMenuBarMoreDelegate() = default;
    virtual void moreBtnClick() = 0;
};
