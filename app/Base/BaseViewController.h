#pragma once

#include "platform/ui/UIViewController.h"

#include <memory>
#include <string>

class UIButton;
class UIImage;
class UIImageView;
class UINavigationBar;
class UINavigationItem;
struct NSNotification;

// The base of most screens. The root navigation hides the platform's bar, so
// every screen carries its own: a red bar 64 points high with one item, the
// ready-made bar buttons (back, title-and-picture buttons, the round user
// photo that opens the side menu with its unread dot, the now-playing button
// with its four-frame animation), a white bottom bar with a back button, and
// the swap of a child screen inside itself. It follows the app-wide events
// that change those buttons. Main thread.
class BaseViewController : public UIViewController {
public:
    static constexpr double kNavBarHeight = 64;
    static constexpr double kBottomBarHeight = 48;

    BaseViewController();
    ~BaseViewController() override;

    void viewDidLoad() override;
    // Empties the named-image cache and the web-image cache, memory and disk.
    void didReceiveMemoryWarning() override;

    const std::shared_ptr<UINavigationBar>& navBar() const { return m_navBar; }
    const std::shared_ptr<UINavigationItem>& navItem() const { return m_navItem; }
    const std::shared_ptr<UIView>& bottomBarView() const { return m_bottomBarView; }
    void setBottomBarView(std::shared_ptr<UIView> view) { m_bottomBarView = std::move(view); }
    const std::shared_ptr<UIViewController>& currentViewController() const { return m_currentViewController; }
    void setCurrentViewController(std::shared_ptr<UIViewController> controller) {
        m_currentViewController = std::move(controller);
    }

    // Bar construction, usually from a screen's viewDidLoad.
    void setNavBarTitle(const std::string& title);
    void hideNavigationBar();
    void addBackUpBtn();
    void addBackBottomBtn();
    void removeBottomView();
    void addLeftBtn(const std::string& title, const std::string& imageName);
    void addRightBtn(const std::string& title, const std::string& imageName);
    // The round user photo that opens the side menu, with a fresh unread dot.
    void addLeftMenuButton();
    // The now-playing button, animating while the play centre plays.
    void addRightMenuButton();
    void setRightMenuButtonImage(std::shared_ptr<UIImage> image);
    bool rightMenuBtnIsAnimation() const;

    // Actions and hooks.
    // Pops this screen, or dismisses it when nothing was popped (a presented screen).
    virtual void backBtnItemClick();
    virtual void rightBtnClick(UIButton& sender);
    // Opens the side menu.
    virtual void menuItemClick();
    // Asks the tab screen to show or hide the floating play bar.
    virtual void rightMenuBtnClick();
    virtual void didOpenSideView() {}
    virtual void didCloseSideView() {}
    // Puts the bottom bar back on the view's bottom edge.
    virtual void changeStatusBarFrame();

    // Notification handlers; each ignores a button or dot the screen lacks.
    void setLeftMenuBtnImage();
    void fetchRecvChatMessage();
    void unreadMessageCountChanged();
    void hiddenTip();
    void rightMenuBtnAnimation(const NSNotification& notification);

    // Child screens: shows newChild in place of oldChild over 0.1 s.
    void replaceController(const std::shared_ptr<UIViewController>& oldChild,
                           const std::shared_ptr<UIViewController>& newChild);
    void replaceCurrentWithViewController(const std::shared_ptr<UIViewController>& newChild);

    // Marks a song screen opened from a live room to choose a song for the microphone.
    bool isFromLiveRoomMic() const { return m_bFromLiveRoomMic; }
    void setFromLiveRoomMic(bool on) { m_bFromLiveRoomMic = on; }

    // The buttons as made (tests and derived screens); null until added.
    const std::shared_ptr<UIButton>& leftMenuNavBtn() const { return m_leftMenuNavBtn; }
    const std::shared_ptr<UIButton>& rightMenuNavBtn() const { return m_rightMenuNavBtn; }
    const std::shared_ptr<UIImageView>& rightMenuImageView() const { return m_rightMenuImageView; }
    const std::shared_ptr<UIView>& tipView() const { return m_tipView; }

    static constexpr double kTitleRightBtnCharWidth = 17;

protected:
    void initNavBar();

private:
    void observeNotifications();
    std::shared_ptr<UIView> makeBottomBar();
    std::shared_ptr<UIButton> makeBarButton(CGRect frame, const std::string& title,
                                            const std::string& imageName, bool imageAsBackground);

    std::shared_ptr<UINavigationItem> m_navItem;
    std::shared_ptr<UIImageView> m_rightMenuImageView;
    std::shared_ptr<UIButton> m_leftMenuNavBtn;
    std::shared_ptr<UIButton> m_rightMenuNavBtn;
    std::shared_ptr<UIView> m_tipView;
    bool m_bFromLiveRoomMic = false;
    std::shared_ptr<UINavigationBar> m_navBar;
    std::shared_ptr<UIView> m_bottomBarView;
    std::shared_ptr<UIViewController> m_currentViewController;
};
