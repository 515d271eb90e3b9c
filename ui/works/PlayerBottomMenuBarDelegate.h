#pragma once

class UIButton;

// What the play centre's bottom bar tells its delegate.
class PlayerBottomMenuBarDelegate {
public:
    virtual ~PlayerBottomMenuBarDelegate() = default;
    virtual void playOrPauseBtnClick() = 0;
    virtual void setCycleBtnClick(UIButton& button) = 0;
    virtual void rewindBtnClick() = 0;
    virtual void fastForwardBtnClick() = 0;
    virtual void iwantSingBtnClick() = 0;
    virtual void collectionBtnClick() = 0;
};
