#pragma once

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Stands for the play centre: keeps the works it was last asked to play and
// the row to start from; its turning entrance ends at once.
class RecordingPlayCenter : public VLPlaceholderScreen, public INowPlayingSongViewController {
public:
    RecordingPlayCenter() : VLPlaceholderScreen("NowPlayingSongViewController", false) {}
    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long index) override {
        played = wids;
        playedIndex = index;
    }
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool,
                              std::function<void()> completion) override {
        if (completion)
            completion();
    }
    void showGuideTip() override {}
    void pausePlay() override {}
    void setIsRecording(bool) override {}
    void closeView() override {}

    std::vector<std::string> played;
    long playedIndex = -1;
};
