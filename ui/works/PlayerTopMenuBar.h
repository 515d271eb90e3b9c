#pragma once

#include "platform/ui/UIView.h"
#include "ui/works/PlayerTopMenuBarDelegate.h"

#include <memory>

class UIButton;
class UILabel;

// The strip across the top of the play centre's picture: the work's title at
// the left and the "更多" button at the right end.
class PlayerTopMenuBar : public UIView {
public:
    static constexpr double kTitleLeft = 10;
    static constexpr double kTitleRightSpace = 70;
    static constexpr double kMoreButtonWidth = 50;

    explicit PlayerTopMenuBar(CGRect frame);

    void setDelegate(std::weak_ptr<PlayerTopMenuBarDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<UILabel>& title() const { return m_title; }
    const std::shared_ptr<UIButton>& moreButton() const { return m_moreButton; }

    void reportButtonClick();

private:
    std::shared_ptr<UILabel> m_title;
    std::shared_ptr<UIButton> m_moreButton;
    std::weak_ptr<PlayerTopMenuBarDelegate> m_delegate;
};
