#pragma once

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the play centre: it never plays, its appearance completes at
// once, and it keeps whether a take is being recorded.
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
    void setIsRecording(bool recording) override { m_isRecording = recording; }
    bool isRecording() const { return m_isRecording; }
    void closeView() override {}

private:
    bool m_isRecording = false;
};
