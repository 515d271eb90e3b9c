/*
 * Fills a given window with a still picture of one toolkit part: a two-level navigation stack, an
 * alert, an action sheet or a photo browser. The first three stand over a navigation controller
 * whose root is a list of titles, while the browser opens over bare thumbnails. The alert and the
 * sheet live in the window of the shared AlertStack, so their builders reset that stack before
 * showing anything. Entry animations are then stripped from the layers, which leaves the views at
 * their final state for the frame.
 */
#include "ControllerScenes.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"

namespace {

// A screen with a few rows of song titles.
class ListScreen : public UIViewController {
public:
    explicit ListScreen(std::string title) { setTitle(title); }
    void viewDidLoad() override {
        view()->setBackgroundColor(UIColor::whiteColor());
        const char* rows[] = {"月亮代表我的心", "Yesterday Once More", "小幸运", "Let It Go", "后来"};
        double width = view()->bounds().size.width;
        for (int i = 0; i < 5; ++i) {
            auto label = std::make_shared<UILabel>(CGRectMake(16, 12 + i * 52, width - 32, 40));
            label->setFont(UIFont::systemFontOfSize(17));
            label->setText(rows[i]);
            view()->addSubview(label);
            auto line = std::make_shared<UIView>(CGRectMake(16, 12 + i * 52 + 46, width - 16, 0.5));
            line->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
            view()->addSubview(line);
        }
    }
};

std::shared_ptr<UIImage> swatch(UIColor color, double side) {
    // Opaque and at scale 1, so a side of 80 gives exactly 80 by 80 pixels.
    UIGraphicsBeginImageContextWithOptions({side, side}, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColor(color);
    c->fillRect(CGRectMake(0, 0, side, side));
    c->setFillColor(UIColor::whiteColor());
    c->fillEllipseInRect(CGRectMake(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    // The image has to be taken while the context is still current; ending the context first would
    // leave nothing to read.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UINavigationController> navigationWithList(UIWindow& window) {
    auto nav = std::make_shared<UINavigationController>(std::make_shared<ListScreen>("歌曲"));
    nav->navigationBar()->setBarTintColor(UIColor::colorWithRed(0.93, 0.25, 0.35, 1));
    nav->navigationBar()->setTintColor(UIColor::whiteColor());
    nav->navigationBar()->setTitleTextAttributes({{NSForegroundColorAttributeName, UIColor::whiteColor()},
                                                  {NSFontAttributeName, UIFont::boldSystemFontOfSize(18)}});
    window.setRootViewController(nav);
    return nav;
}

} // namespace

namespace ControllerScenes {

void buildNavigation(UIWindow& window) {
    auto nav = navigationWithList(window);
    auto second = std::make_shared<ListScreen>("排行榜 Charts");
    second->navigationItem()->setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>("编辑", UIBarButtonItemStyle::Plain, nullptr));
    // Pushed without animation, so the bar and the list are already at rest in the first frame.
    nav->pushViewController(second, false);
}

void buildAlert(UIWindow& window) {
    // The stack is shared by the whole process, so a panel left by an earlier scene would
    // otherwise show up here too.
    platform::AlertStack::shared().reset();
    navigationWithList(window);
    auto alert = std::make_shared<UIAlertView>("提示", "确定要删除这首作品吗？\nDelete this work?",
                                               std::weak_ptr<UIAlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"删除"});
    alert->show();
    platform::AlertStack::shared().window()->layer()->removeAllAnimations();
    for (const auto& view : platform::AlertStack::shared().window()->subviews())
        view->layer()->removeAllAnimations();
}

void buildSheet(UIWindow& window) {
    platform::AlertStack::shared().reset();
    auto nav = navigationWithList(window);
    auto sheet =
        std::make_shared<UIActionSheet>("分享到", std::weak_ptr<UIActionSheetDelegate>(), "取消", "删除作品",
                                        std::vector<std::string>{"微信好友", "朋友圈", "微博"});
    sheet->showInView(nav->view());
    for (const auto& view : platform::AlertStack::shared().window()->subviews())
        view->layer()->removeAllAnimations();
}

void buildPhotoBrowser(UIWindow& window) {
    window.makeKeyAndVisible();
    std::vector<PhotoBrowserPhoto> photos;
    const UIColor colors[] = {UIColor::colorWithRed(0.2, 0.6, 0.9, 1),
                              UIColor::colorWithRed(0.3, 0.8, 0.5, 1),
                              UIColor::colorWithRed(0.95, 0.75, 0.2, 1)};
    for (int i = 0; i < 3; ++i) {
        auto thumb = std::make_shared<UIImageView>(CGRectMake(20 + i * 90, 100, 80, 80));
        thumb->setImage(swatch(colors[i], 80));
        window.addSubview(thumb);
        // The address ends in the photo's index, which the loader below reads back: "photo-2"
        // gives '2' - '0' = 2. This holds for one digit, so at most ten photos.
        photos.push_back({"photo-" + std::to_string(i), thumb});
    }
    // The colours are captured by copy because the local array is gone once this function returns,
    // while the browser may still ask for a picture. Index 1 opens the middle photo.
    auto browser = std::make_shared<PhotoBrowser>(photos, 1, [colors](const std::string& url, auto done) {
        done(swatch(colors[url.back() - '0'], 600));
    });
    browser->show();
    browser->layer()->removeAllAnimations();
    // The page index must be the one the browser was opened on.
    browser->pageAtIndex(1)->layer()->removeAllAnimations();
}

} // namespace ControllerScenes
