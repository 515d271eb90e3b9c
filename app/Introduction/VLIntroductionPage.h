#pragma once

#include <memory>

class AVAudioPlayer;
class UIButton;
class UIImageView;
class UIView;
class VLEmitterLayer;

// The full-screen introduction over the window on the first start of a
// version: a background and a foreground picture with two star layers
// between them, a looping tune, and a "Skip" button that fades in a second
// after the page. A tap anywhere or on the button fades it away and stops the
// tune. One shared page for the run. Main thread.
class VLIntroductionPage {
public:
    static VLIntroductionPage& defaultPage();

    // Fades the page in over the view, then starts the tune and, 1 s later, the button.
    void showInView(const std::shared_ptr<UIView>& view);
    void showEnterBtn();
    void playSound();
    void skipIntroduction();
    // Stops and drops the tune (the end of a skip).
    void stopSound();

    const std::shared_ptr<UIImageView>& bgImageView() const { return m_bgImageView; }
    const std::shared_ptr<UIImageView>& foregroundImageView() const { return m_foregroundImageView; }
    const std::shared_ptr<UIButton>& enterBtn() const { return m_enterBtn; }
    const std::shared_ptr<VLEmitterLayer>& blinkEmitterLayer() const { return m_blinkEmitterLayer; }
    const std::shared_ptr<VLEmitterLayer>& starEmitterLayer() const { return m_starEmitterLayer; }
    const std::shared_ptr<AVAudioPlayer>& audioPlayer() const { return m_audioPlayer; }

    // A "Skip" button the size of its picture, with corner radius 3, centred
    // for the screen (left at the top-left corner where no centre is given).
    static std::shared_ptr<UIButton> makeEnterButton();

    // Makes the page anew for the screen now in force (tests).
    static void resetForTesting();

private:
    VLIntroductionPage();
    void buildEnterBtn();

    std::shared_ptr<VLEmitterLayer> m_blinkEmitterLayer;
    std::shared_ptr<VLEmitterLayer> m_starEmitterLayer;
    std::shared_ptr<UIImageView> m_bgImageView;
    std::shared_ptr<UIImageView> m_foregroundImageView;
    std::shared_ptr<UIButton> m_enterBtn;
    std::shared_ptr<AVAudioPlayer> m_audioPlayer;
};
