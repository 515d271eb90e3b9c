#pragma once

#include "app/Base/BaseViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/neighbours/VLPalyingControlBarViewDelegate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class OpusBaseInfo;

// The screen behind the side menu: the five main screens under the tab bar,
// each made the first time its tab is chosen and kept as a child. Above the
// tabs float the now-playing bar and the share bar. Any screen opens the play
// centre here, fades the tab bar while a list scrolls, and hears here that
// the login expired. The tab pictures follow the festive setting. Main thread.
class VLMainViewController : public BaseViewController,
                             public VLTabBarDelegate,
                             public VLPalyingControlBarViewDelegate {
public:
    static constexpr long kTabCount = 5;
    static constexpr double kTabBarHeight = 58;
    static constexpr double kTabBarFadedAlpha = 0.2;
    static constexpr double kTabBarFadeSeconds = 0.5;
    // The live index sits this much lower than the other tabs.
    static constexpr double kLiveTabDrop = 10;
    static constexpr long kMusicTab = 2;
    static constexpr long kLiveTab = 3;
    static constexpr long kPKTab = 4;

    VLMainViewController();
    ~VLMainViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void changeStatusBarFrame() override;

    // The five picture pairs, festive when the server configuration says so.
    static VLTabBar::ButtonImages tabBarImageArray();

    // The tab switch.
    void tabBar(VLTabBar& bar, long index, bool isClicked) override;
    // The child screen of a tab, made when it does not exist yet; none for another index.
    std::shared_ptr<UIViewController> getViewControllerWithIndex(long index);
    // Ends the song library's preview playback.
    void stopOpusMedia();
    void hideTabBarWithAnimation(bool animated);
    void showTabBarWithAnimation(bool animated);

    void showPlayCenterViewController() override;
    void showPlayCenterViewControllerWithWid(const std::string& wid);
    void showPlayCenterViewControllerWithOpusArray(const std::vector<std::shared_ptr<OpusBaseInfo>>& opuses,
                                                   long index);
    void showPlayCenterViewControllerWithWidArray(const std::vector<std::string>& wids, long index);

    void showPlayControlBar();
    void configureInfoDidUpdateWithNotification();
    void updateNavigationBarBackground();
    // The login-expired alert, one at a time.
    void LoginTimeOut();

    const std::shared_ptr<VLTabBar>& tabBarView() const { return m_tabBar; }
    const std::shared_ptr<UIView>& playingCtrlBar() const { return m_playingCtrlBar; }
    const std::shared_ptr<UIView>& shareBar() const { return m_shareBar; }
    int alertViewNum() const { return m_alertViewNum; }

private:
    void initTabBar();
    std::shared_ptr<UIViewController> makeTab(long index);
    CGRect tabBarFrame();

    int m_alertViewNum = 0;
    std::shared_ptr<UIView> m_shareBar;
    std::shared_ptr<VLTabBar> m_tabBar;
    std::shared_ptr<UIView> m_playingCtrlBar;
    // Square, family, song library, live index, ranks and matches.
    std::array<std::shared_ptr<UIViewController>, kTabCount> m_tabs;
};
