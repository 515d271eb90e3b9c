#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLPKViewController.h"

#include <memory>

class VLGameListViewController;
class VLRankViewController;
class VLSegmentedControl;

// Tab 4: a switch in the bar between the rank boards ("排行榜") and the
// matches ("比赛"), with the side-menu and now-playing buttons. Both pages
// are made once and keep their data; the switch only shows one and hides the
// other, and only the page shown scrolls to the top when the status bar is
// tapped while this tab is shown. Main thread.
class VLPKViewController : public BaseViewController, public IVLPKViewController {
public:
    static constexpr long kRankPage = 0;
    static constexpr long kGamePage = 1;
    // The switch sits this far below the bar's centre.
    static constexpr double kSegmentDrop = 10;

    VLPKViewController();

    void viewDidLoad() override;
    void setScrollToTop(bool scrollToTop) override;
    void segmentClickAction(VLSegmentedControl& control);

    const std::shared_ptr<VLRankViewController>& rankViewController() const { return m_rankViewController; }
    const std::shared_ptr<VLGameListViewController>& gameViewController() const {
        return m_gameViewController;
    }
    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }

private:
    void initSubViews();
    void initSegmentedControl();
    void insertPage(UIViewController& page);

    std::shared_ptr<VLRankViewController> m_rankViewController;
    std::shared_ptr<VLGameListViewController> m_gameViewController;
    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
};
