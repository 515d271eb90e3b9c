/*
 * Gives a screen its own navigation bar, bottom bar and ready-made buttons, and keeps them in step
 * with app-wide events. viewDidLoad builds the bar and then starts listening; derived screens add
 * the buttons they want. Taps go through overridable click methods, while notifications go to
 * handlers that update the user photo, the unread dot, the playing animation or the bottom bar.
 * Those views are null until added, so the handlers test for them first. Child screens are swapped
 * through replaceController, which updates m_currentViewController when the transition ends.
 */
#include "app/Base/BaseViewController.h"

#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLOtherMessageManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace {

constexpr double kReplaceDuration = 0.1;
constexpr double kPlayingAnimationSeconds = 1.0;
// The frame pictures are numbered from 1 to this count. With all four found, one round of 1 s
// shows each for 0.25 s.
constexpr int kPlayingFrames = 4;

} // namespace

// The bar and its item exist from construction, so a title or bar button can be set before the
// view is loaded; initNavBar later puts the item into the bar.
BaseViewController::BaseViewController()
    : m_navItem(std::make_shared<UINavigationItem>()), m_navBar(std::make_shared<UINavigationBar>()) {}

BaseViewController::~BaseViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Observers are registered last, so a handler runs with the bar already in place. A screen whose
// view was never loaded receives none of these events.
void BaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    initNavBar();
    observeNotifications();
}

void BaseViewController::observeNotifications() {
    using namespace VLShellNotifications;
    auto& center = NSNotificationCenter::defaultCenter();
    // The screen removes itself in its destructor, so the blocks may hold it plainly.
    center.addObserver(this, UIApplicationDidChangeStatusBarFrameNotification,
                       [this](const NSNotification&) { changeStatusBarFrame(); });
    center.addObserver(this, kOpenLeftSide, [this](const NSNotification&) { didOpenSideView(); });
    center.addObserver(this, kCloseSide, [this](const NSNotification&) { didCloseSideView(); });
    center.addObserver(this, kLoginUserHeadPicChanged,
                       [this](const NSNotification&) { setLeftMenuBtnImage(); });
    center.addObserver(this, kRecvMessage, [this](const NSNotification&) { fetchRecvChatMessage(); });
    center.addObserver(this, kMessageUnreadCountChanged,
                       [this](const NSNotification&) { unreadMessageCountChanged(); });
    center.addObserver(this, kPlayStateChanged,
                       [this](const NSNotification& note) { rightMenuBtnAnimation(note); });
    center.addObserver(this, kLoginStateChanged, [this](const NSNotification&) { hiddenTip(); });
}

void BaseViewController::initNavBar() {
    m_navBar->setFrame(CGRectMake(0, 0, screenWidth(), kNavBarHeight));
    m_navBar->setTranslucent(false);
    m_navBar->setBarTintColor(VLColorConfig::colorWithSystemHotRed());
    // The app's bars draw nothing of their own, so the red lies behind the bar as well.
    m_navBar->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_navBar->setTitleTextAttributes(
        {{NSForegroundColorAttributeName, UIColor::whiteColor()},
         {NSFontAttributeName, UIFont::fontWithName("Arial Rounded MT Bold", 20)}});
    if (VLConfig::isHappyNewYear())
        m_navBar->setBackgroundImage(imageFromCacheWithName("nav_bar_new_year"));
    // A derived screen may call initNavBar again; the test keeps the same item from being pushed
    // onto the bar twice.
    if (m_navBar->items().empty())
        m_navBar->pushNavigationItem(m_navItem, false);
    view()->addSubview(m_navBar);
}

void BaseViewController::didReceiveMemoryWarning() {
    UIViewController::didReceiveMemoryWarning();
    clearImageCache();
    // With the disk cleared as well as memory, web pictures have to be downloaded again when next
    // needed.
    auto& webImages = platform::WebImageCache::sharedImageCache();
    webImages.clearMemory();
    webImages.clearDisk();
}

void BaseViewController::setNavBarTitle(const std::string& title) {
    m_navItem->setTitle(title);
}

void BaseViewController::hideNavigationBar() {
    m_navBar->setHidden(true);
}

void BaseViewController::addBackUpBtn() {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 44, 44));
    button->setBackgroundColor(UIColor::clearColor());
    button->setImage(imageFromCacheWithName("returnBtn"), UIControlStateNormal);
    // The insets leave a picture area 15 points wide (44 - 29) and 24 high (44 - 20) at the left
    // edge, while the whole 44-point square takes the tap.
    button->setImageEdgeInsets(UIEdgeInsets{10, 0, 10, 29});
    button->addTarget(
        this, [this](UIControl&, UIEvent*) { backBtnItemClick(); }, UIControlEventTouchUpInside);
    m_navItem->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(button));
}

std::shared_ptr<UIView> BaseViewController::makeBottomBar() {
    // The position comes from the view's height at the time of the call: a view 667 points high
    // puts the bar at y = 619. changeStatusBarFrame repeats this sum when the height may have
    // changed.
    auto bar = std::make_shared<UIView>(
        CGRectMake(0, view()->bounds().size.height - kBottomBarHeight, screenWidth(), kBottomBarHeight));
    bar->setBackgroundColor(UIColor::whiteColor());
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, screenWidth(), 2));
    line->setBackgroundColor(VLColorConfig::colorWithNormalRed());
    bar->addSubview(line);
    auto back = std::make_shared<UIButton>(CGRectMake(0, 0, 50, kBottomBarHeight));
    back->setImage(imageFromCacheWithName("common_backBtn"), UIControlStateNormal);
    // Leaves a 30 by 30 area for the picture: 50 - 20 across and 48 - 18 down.
    back->setImageEdgeInsets(UIEdgeInsets{9, 10, 9, 10});
    back->setAdjustsImageWhenHighlighted(false);
    back->setAdjustsImageWhenDisabled(false);
    back->addTarget(
        this, [this](UIControl&, UIEvent*) { backBtnItemClick(); }, UIControlEventTouchUpInside);
    bar->addSubview(back);
    auto divider = std::make_shared<UIView>(CGRectMake(50, 5, 2, 39));
    divider->setBackgroundColor(HexColor(0xE1E2E3));
    bar->addSubview(divider);
    return bar;
}

void BaseViewController::addBackBottomBtn() {
    m_bottomBarView = makeBottomBar();
    view()->addSubview(m_bottomBarView);
}

// The pointer stays set after removal, so a non-null bottomBarView() does not prove that the bar
// is on screen.
void BaseViewController::removeBottomView() {
    if (m_bottomBarView)
        m_bottomBarView->removeFromSuperview();
}

// The given frame holds just for a button without a picture. When the named picture is found, the
// button takes the picture's size at origin 0, 0; when it is not found, the frame stays and the
// title alone is shown. A background picture lies under the title, whereas a normal one is laid
// out beside it.
std::shared_ptr<UIButton> BaseViewController::makeBarButton(CGRect frame, const std::string& title,
                                                            const std::string& imageName,
                                                            bool imageAsBackground) {
    auto button = std::make_shared<UIButton>(frame);
    auto image = imageName.empty() ? nullptr : imageFromCacheWithName(imageName);
    if (image) {
        button->setFrame(CGRectMake(0, 0, image->size().width, image->size().height));
        if (imageAsBackground)
            button->setBackgroundImage(image, UIControlStateNormal);
        else
            button->setImage(image, UIControlStateNormal);
    }
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setTitle(title, UIControlStateNormal);
    return button;
}

// The tap runs backBtnItemClick whatever the title says, so a screen that wants another action
// overrides that method. This button and the one from addBackUpBtn share the left bar item, and
// the later call wins.
void BaseViewController::addLeftBtn(const std::string& title, const std::string& imageName) {
    auto button = makeBarButton(CGRectMake(0, 0, 40, 30), title, imageName, false);
    button->addTarget(
        this, [this](UIControl&, UIEvent*) { backBtnItemClick(); }, UIControlEventTouchUpInside);
    m_navItem->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(button));
}

void BaseViewController::addRightBtn(const std::string& title, const std::string& imageName) {
    auto button = makeBarButton(CGRectMake(0, 0, 70, 30), title, imageName, true);
    // A titled button without a picture name fits its title: 17 points per
    // character, counted as the toolkit counts them.
    if (imageName.empty() && !title.empty()) {
        // The count is in UTF-16 units: a four-letter title gives 68 points, and one emoji outside
        // the basic plane counts as two units and gives 34. The 70-point starting width is
        // replaced even when the result is smaller.
        CGRect frame = button->frame();
        frame.size.width = static_cast<double>(platform::Utf16::length(title)) * kTitleRightBtnCharWidth;
        button->setFrame(frame);
    }
    // The button owns its tap block, so a strong pointer to the button inside that block would
    // form a cycle and neither would be freed.
    std::weak_ptr<UIButton> weakButton = button;
    button->addTarget(
        this,
        [this, weakButton](UIControl&, UIEvent*) {
            if (auto sender = weakButton.lock())
                rightBtnClick(*sender);
        },
        UIControlEventTouchUpInside);
    m_navItem->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(button));
}

// May be called again: the photo button is kept and its picture refreshed, while the dot is
// replaced by a new, hidden one. The dot then stays hidden until a message, count or login event
// shows it.
void BaseViewController::addLeftMenuButton() {
    if (!m_leftMenuNavBtn) {
        m_leftMenuNavBtn = std::make_shared<UIButton>(CGRectMake(10, 25, 30, 30));
        // Half the 30-point side makes the square a circle, and clipping cuts the photo to it.
        m_leftMenuNavBtn->layer()->setCornerRadius(15);
        m_leftMenuNavBtn->setClipsToBounds(true);
        m_leftMenuNavBtn->layer()->setBorderWidth(1);
        m_leftMenuNavBtn->layer()->setBorderColor(VLColorConfig::colorWithNormalWhite());
    }
    setLeftMenuBtnImage();
    // Without this removal, a second call would leave two targets and one tap would run
    // menuItemClick twice.
    m_leftMenuNavBtn->removeTarget(this, UIControlEventTouchUpInside);
    m_leftMenuNavBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { menuItemClick(); }, UIControlEventTouchUpInside);
    m_navBar->addSubview(m_leftMenuNavBtn);

    if (m_tipView)
        m_tipView->removeFromSuperview();
    CGRect photo = m_leftMenuNavBtn->frame();
    m_tipView = std::make_shared<UIView>(CGRectMake(0, 0, 8, 8));
    // The photo spans x 10 to 40 and starts at y 25, so the dot's centre falls at (35, 30), just
    // inside the top right corner.
    m_tipView->setCenter(CGPointMake(CGRectGetMaxX(photo) - 5, CGRectGetMinY(photo) + 5));
    m_tipView->setHidden(true);
    m_tipView->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_tipView->layer()->setCornerRadius(4);
    m_tipView->layer()->setBorderWidth(2);
    m_tipView->layer()->setBorderColor(VLColorConfig::colorWithNormalWhite());
    m_navBar->addSubview(m_tipView);
}

// The button and its image view are made together on the first call, so a non-null button means
// the image view exists too. The first frame doubles as the still picture shown when nothing
// plays.
void BaseViewController::addRightMenuButton() {
    if (!m_rightMenuNavBtn) {
        m_rightMenuNavBtn = std::make_shared<UIButton>(CGRectMake(screenWidth() - 45, 20, 40, 40));
        m_rightMenuNavBtn->setClipsToBounds(true);
        m_rightMenuImageView = std::make_shared<UIImageView>(CGRectMake(10, 12, 18, 19));
        m_rightMenuImageView->setImage(imageFromCacheWithName("main_playing_animation1"));
        std::vector<std::shared_ptr<UIImage>> frames;
        for (int i = 1; i <= kPlayingFrames; ++i)
            if (auto image = imageFromCacheWithName("main_playing_animation" + std::to_string(i)))
                frames.push_back(image);
        m_rightMenuImageView->setAnimationImages(std::move(frames));
        m_rightMenuImageView->setAnimationDuration(kPlayingAnimationSeconds);
    }
    m_rightMenuNavBtn->removeTarget(this, UIControlEventTouchUpInside);
    m_rightMenuNavBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { rightMenuBtnClick(); }, UIControlEventTouchUpInside);
    // The play-state notification reports changes only, so a screen opened during playback has to
    // ask for the current state here. A missing play centre, or one of another type, leaves the
    // picture still.
    auto playCenter = std::dynamic_pointer_cast<INowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
    if (playCenter && playCenter->isInPlayingState())
        m_rightMenuImageView->startAnimating();
    m_rightMenuNavBtn->addSubview(m_rightMenuImageView);
    m_navBar->addSubview(m_rightMenuNavBtn);
}

// Sets the button's own picture and leaves the animated image view on top of it. A picture given
// before addRightMenuButton is dropped, not remembered.
void BaseViewController::setRightMenuButtonImage(std::shared_ptr<UIImage> image) {
    if (m_rightMenuNavBtn)
        m_rightMenuNavBtn->setImage(std::move(image), UIControlStateNormal);
}

bool BaseViewController::rightMenuBtnIsAnimation() const {
    return m_rightMenuImageView && m_rightMenuImageView->isAnimating();
}

void BaseViewController::backBtnItemClick() {
    std::shared_ptr<UIViewController> popped;
    if (auto* navigation = navigationController())
        popped = navigation->popViewControllerAnimated(true);
    // Nothing is popped when there is no navigation controller or when it has no screen to give
    // up. The second test keeps another tap during the closing animation from asking for a second
    // dismissal.
    if (!popped && !isBeingDismissed())
        dismissViewControllerAnimated(true);
}

void BaseViewController::rightBtnClick(UIButton&) {}

void BaseViewController::menuItemClick() {
    auto delegate = VLAppDelegate::appDelegate();
    if (auto side = delegate ? delegate->sideViewController() : nullptr)
        side->showLeftViewController(true);
}

void BaseViewController::rightMenuBtnClick() {
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kShowPlayControlBar);
}

// Applies to a bar given through setBottomBarView as well, which therefore gets full screen width
// and the fixed height. If the view shrinks from 667 to 647 points, the bar moves from y = 619 to
// 599.
void BaseViewController::changeStatusBarFrame() {
    if (m_bottomBarView)
        m_bottomBarView->setFrame(
            CGRectMake(0, view()->bounds().size.height - kBottomBarHeight, screenWidth(), kBottomBarHeight));
}

void BaseViewController::setLeftMenuBtnImage() {
    if (!m_leftMenuNavBtn)
        return;
    sd_setImageWithURL(m_leftMenuNavBtn, LoginManager::defaultManager().getPicUrl(), UIControlStateNormal,
                       imageFromCacheWithName("defaultImage"));
}

// Shows the dot without asking for a count; a later count event can hide it again.
void BaseViewController::fetchRecvChatMessage() {
    if (m_tipView)
        m_tipView->setHidden(false);
}

void BaseViewController::unreadMessageCountChanged() {
    if (!m_tipView)
        return;
    auto manager = VLNeighbours::shared().getOtherMessageManager();
    // Without a message manager the count is 0, which hides the dot.
    long count = manager ? manager->getTotalNoticeCount() : 0;
    m_tipView->setHidden(count <= 0);
}

// Runs on each login change: a logged-in user gets the dot recounted, while a logout hides it
// without asking the message manager.
void BaseViewController::hiddenTip() {
    if (LoginManager::defaultManager().isLogin())
        unreadMessageCountChanged();
    else if (m_tipView)
        m_tipView->setHidden(true);
}

// The notification's object carries the play state as a number. An object that is not a number
// changes nothing, so the animation keeps its present state.
void BaseViewController::rightMenuBtnAnimation(const NSNotification& notification) {
    auto number = NSNumber::fromObject(notification.object);
    if (!number || !m_rightMenuImageView)
        return;
    if (number->boolValue())
        m_rightMenuImageView->startAnimating();
    else
        m_rightMenuImageView->stopAnimating();
}

void BaseViewController::replaceController(const std::shared_ptr<UIViewController>& oldChild,
                                           const std::shared_ptr<UIViewController>& newChild) {
    if (!oldChild || !newChild)
        return;
    // The transition works between two children of the same parent, so the new screen has to be
    // added before it starts.
    addChildViewController(newChild);
    // The completion block may run after this screen is gone, so it holds the screen weakly. It
    // holds both children strongly to keep them alive through the animation.
    std::weak_ptr<UIViewController> weakSelf = self();
    transitionFromViewController(
        oldChild, newChild, kReplaceDuration, 0, nullptr, [weakSelf, oldChild, newChild](bool finished) {
            auto strong = std::static_pointer_cast<BaseViewController>(weakSelf.lock());
            if (!strong)
                return;
            if (finished) {
                newChild->didMoveToParentViewController(strong.get());
                // The outgoing child is told before it is removed, and the incoming one after its
                // transition, as the container protocol requires.
                oldChild->willMoveToParentViewController(nullptr);
                oldChild->removeFromParentViewController();
                strong->m_currentViewController = newChild;
            } else {
                strong->m_currentViewController = oldChild;
            }
        });
}

// Does nothing until a first child has been set with setCurrentViewController, because the old
// child is then null. The member is passed by reference, but the completion block copies it, so
// assigning the member there leaves the block's old child intact.
void BaseViewController::replaceCurrentWithViewController(const std::shared_ptr<UIViewController>& newChild) {
    replaceController(m_currentViewController, newChild);
}
