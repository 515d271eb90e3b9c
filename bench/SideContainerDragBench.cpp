// One frame of the side container while a finger drags it: the tab screen
// with its bars over a 10-row list, slid 3 points further with its shadow
// about it, the whole 375 x 667 point window at scale 2 composited again
// (the drag moves the whole tab screen). Goal: under 4 ms.
#include "app/Base/VLBaseTableViewCell.h"
#include "app/Base/VLBaseTableViewController.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IVLSquareViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The first tab: a list of ten songs under the base screen's bar.
class TenRowTab : public VLBaseTableViewController, public IVLSquareViewController {
public:
    void viewDidLoad() override {
        VLBaseTableViewController::viewDidLoad();
        setNavBarTitle("广场");
        addLeftMenuButton();
        addRightMenuButton();
        // Must be registered before the table asks for cells: cellForRowAtIndexPath uses what it
        // dequeues under "row" without a null check. Frame and separator are the same for all
        // rows, so they are set once, when a cell is made.
        tableView()->registerClass("row", [](const std::string& id) {
            auto cell = std::make_shared<VLBaseTableViewCell>(UITableViewCellStyle::Default, id);
            cell->setTextLabelFrame(CGRectMake(15, 0, 300, 54));
            cell->setSeparatorLineHidden(false);
            return cell;
        });
        tableView()->setFrame(CGRectMake(0, kNavBarHeight, 375, 667 - kNavBarHeight));
    }
    // The qualified name matters: a plain setScrollToTop(on) would call this override again
    // without end.
    void setScrollToTop(bool on) override { VLBaseTableViewController::setScrollToTop(on); }
    long numberOfRowsInSection(UITableView&, long) override { return 10; }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 54; }
    // The text is set on each call because a reused cell still shows its former row. Rows count
    // from 0 and titles from 1, so row 0 reads 第 1 首.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        cell->textLabel()->setText("第 " + std::to_string(path.row + 1) + " 首 月亮代表我的心");
        return cell;
    }
};

// Returned by value and kept in a local of the benchmark, so the window, the delegate and the side
// container stay alive for as long as frames are drawn.
struct Shell {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<VLSideViewController> side;
};

// Builds the screen from the outside in. The screen profile, the clock and the compositor's
// offscreen host come first, before any window or view exists, and the maker of the first tab is
// in place before the main controller is created. The last steps put the container in mid-drag and
// draw one frame, so the loop starts from a screen already drawn.
Shell buildShell() {
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    platform::RunLoop::main().useVirtualClock();
    platform::Compositor::shared().reset();
    platform::Compositor::shared().setHost(std::make_shared<platform::OffscreenWindowHost>());
    installNavigationBarCustomImage();
    VLNeighbours::shared().setSquareViewControllerMaker([] { return std::make_shared<TenRowTab>(); });
    Shell shell;
    shell.window = std::make_shared<UIWindow>();
    shell.window->setBackgroundColor(UIColor::whiteColor());
    shell.delegate = std::make_shared<VLAppDelegate>();
    UIApplication::sharedApplication().setDelegate(shell.delegate);
    auto menu = std::make_shared<UIViewController>();
    menu->view()->setBackgroundColor(UIColor::colorWithRed(0.16, 0.16, 0.2, 1));
    auto main = std::make_shared<VLMainViewController>();
    main->view()->setBackgroundColor(UIColor::clearColor());
    shell.side = std::make_shared<VLSideViewController>();
    shell.side->setRootViewController(main);
    shell.side->setLeftViewController(menu);
    // 375 * 47 / 64 is about 275.4 points, so the offsets of the drag, which stay near 100 to 200,
    // never open the menu fully.
    shell.side->setLeftViewShowWidth(375.0 * 47 / 64);
    shell.side->setRootViewMoveBlock(VLSideViewController::frameMoveBlock());
    auto nav = std::make_shared<VLBaseNavigationController>(shell.side);
    nav->setNavigationBarHidden(true);
    shell.delegate->setSideViewController(shell.side);
    shell.delegate->setRootNavController(nav);
    shell.window->setRootViewController(nav);
    shell.window->makeKeyAndVisible();
    // The drag has begun: the menu lies below, the shadow is on.
    shell.side->willShowLeftViewController();
    shell.side->showShadow(true);
    // The same 100 that BM_DragFrame starts from, so the first timed frame is an ordinary 3-point
    // move and not a jump.
    shell.side->layoutCurrentViewWithOffset(100);
    platform::Compositor::shared().renderFrameNow();
    return shell;
}

void BM_DragFrame(benchmark::State& state) {
    auto shell = buildShell();
    double offset = 100;
    double step = 3;
    for (auto _ : state) {
        offset += step;
        // The turn comes after the limit is passed: 100, 103 and so on to 199, then 202, which is
        // still drawn, then back to 199. On the way down 97 is drawn before the step turns
        // positive. A single step always returns inside the limits, so the sign cannot flip twice
        // running.
        if (offset > 200 || offset < 100)
            step = -step;
        shell.side->layoutCurrentViewWithOffset(offset);
        // Marks the whole window for redrawing, so each frame costs the same full composition
        // whatever area the layout change alone would have marked.
        platform::Compositor::shared().damageAll();
        platform::Compositor::shared().renderFrameNow();
    }
    // Only a label printed beside the mean time; nothing here compares the two.
    state.SetLabel("goal: under 4 ms");
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
