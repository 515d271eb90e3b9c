#pragma once

#include "platform/ui/UIView.h"
#include "ui/works/PlayerBottomMenuBarDelegate.h"

#include <memory>

class UIButton;

// The strip across the bottom of the play centre's picture: cycle mode,
// previous, play or pause, next and collect, five buttons 60 points wide in
// one row centred on the screen.
class PlayerBottomMenuBar : public UIView {
public:
    static constexpr double kButtonWidth = 60;
    static constexpr int kButtonCount = 5;

    explicit PlayerBottomMenuBar(CGRect frame);

    void setDelegate(std::weak_ptr<PlayerBottomMenuBarDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // "pause" while playing, "np_play" otherwise.
    void changePlayBtnImageWithState(bool playing);

    const std::shared_ptr<UIButton>& cycleModeBtn() const { return m_cycleModeBtn; }
    const std::shared_ptr<UIButton>& rewindBtn() const { return m_rewindBtn; }
    const std::shared_ptr<UIButton>& playBtn() const { return m_playBtn; }
    const std::shared_ptr<UIButton>& fastForwardBtn() const { return m_fastForwardBtn; }
    // The collect button, under the name it has always had.
    const std::shared_ptr<UIButton>& iwantSingBtn() const { return m_iwantSingBtn; }

private:
    std::shared_ptr<UIButton> makeButton(int index, const char* image);
    std::shared_ptr<PlayerBottomMenuBarDelegate> delegate() const { return m_delegate.lock(); }

    std::shared_ptr<UIButton> m_cycleModeBtn;
    std::shared_ptr<UIButton> m_rewindBtn;
    std::shared_ptr<UIButton> m_playBtn;
    std::shared_ptr<UIButton> m_fastForwardBtn;
    std::shared_ptr<UIButton> m_iwantSingBtn;
    std::weak_ptr<PlayerBottomMenuBarDelegate> m_delegate;
};
