#pragma once

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the play centre: it never plays, and its appearance completes at once.
class VLPlaceholderPlayCenter : public VLPlaceholderScreen, public INowPlayingSongViewController {
public:
    VLPlaceholderPlayCenter() : VLPlaceholderScreen("NowPlayingSongViewController", false) {}

    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>&, long) override {}
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool,
                              std::function<void()> completion) override {
        if (completion)
            completion();
    }
    void showGuideTip() override {}
    void pausePlay() override {}
    void closeView() override {}
};
