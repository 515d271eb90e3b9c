#include "platform/net/WebViewStandIn.h"

#include "app/Web/VLWebView.h"
#include "http/VLHTTPManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ControllerTest.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A page's owner that writes down what its web view tells it.
class PageOwner : public VLWebViewDelegate, public IVLWebViewActionHandler {
public:
    struct Command {
        std::string action;
        std::map<std::string, std::string> parameter;
    };
    void webViewDidStartLoad(VLWebView&) override { ++starts; }
    // The conditional picks one of the two counters itself, so the increment lands on the member
    // and each end of a load is counted once.
    void webViewDidFinishLoad(VLWebView&, bool success) override { (success ? finishes : failures)++; }
    void webViewRunActionWithParam(VLWebView&, const std::string& action,
                                   const std::map<std::string, std::string>& parameter) override {
        commands.push_back({action, parameter});
    }
    int starts = 0;
    int finishes = 0;
    int failures = 0;
    std::vector<Command> commands;
};

// A page's owner that serves no command.
class PlainOwner : public VLWebViewDelegate {
public:
    void webViewDidFinishLoad(VLWebView&, bool) override { ++ends; }
    int ends = 0;
};

// The function got keeps its argument as received, the decoded form and the number of arguments. A
// count of -1 means it was never called, which differs from a call with none. The white block is
// the backdrop for the pixel checks on the loading panel.
const char* const kPage = "<html><body style=\"margin:0\"><div style=\"height:400px;background:#ffffff\">page</div>"
                          "<script>function got(t) { raw = t; text = decodeURIComponent(t); count = arguments.length; }"
                          "var raw = '', text = '', count = -1;</script></body></html>";

class VLWebViewTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(web.setUp());
        web.put("/t/page.html", kPage);
        owner = std::make_shared<PageOwner>();
    }
    // A test may have left the shared manager without network interfaces. Without the reset that
    // state would reach the next test.
    void TearDown() override {
        VLHTTPManager::defaultManager().resetForTesting();
        ControllerTest::TearDown();
    }

    // The delegate is set before anything loads, so the owner's counters cover the view's first
    // load. Being in the window lets the view be drawn and touched.
    std::shared_ptr<VLWebView> makeView(bool useLoading = false) {
        auto view = VLWebView::create({0, 0, 320, 480}, false, useLoading, true);
        view->setIdWebDelegate(owner);
        window->addSubview(view);
        return view;
    }
    // Compares with the count taken beforehand, so it also works on a view that has loaded before.
    // Either outcome ends the wait; success is not checked here.
    void loadPage(VLWebView& view) {
        int before = owner->finishes + owner->failures;
        view.loadUrl(web.url("/t/page.html"));
        ASSERT_TRUE(runUntil([&] { return owner->finishes + owner->failures > before; }));
    }
    bool runUntil(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 30); }
    // The page asks for an address, as its scripts do.
    static void pageOpens(VLWebView& view, const std::string& url) {
        // The 0 at the end is the script's value, in place of the assigned address.
        view.pWebView()->stringByEvaluatingJavaScriptFromString("location.href = '" + url + "'; 0");
    }
    // An empty interface list stands for no network. The reset drops the replaced lister again.
    static void setReachable(bool reachable) {
        if (reachable)
            VLHTTPManager::defaultManager().resetForTesting();
        else
            VLHTTPManager::defaultManager().setInterfaceLister([] { return std::vector<platform::NetworkInterface>{}; });
    }
    // Relies on the picture being the first subview of the error page. Null means no error page,
    // an empty one, or a first subview that is not an image view.
    static std::shared_ptr<UIImage> errorPicture(VLWebView& view) {
        if (!view.pErrorView() || view.pErrorView()->subviews().empty())
            return nullptr;
        auto picture = std::dynamic_pointer_cast<UIImageView>(view.pErrorView()->subviews()[0]);
        return picture ? picture->image() : nullptr;
    }

    WebViewStandIn web;
    std::shared_ptr<PageOwner> owner;
};

TEST_F(VLWebViewTest, bridgeAddressesBecomeCommandsAndNeverLoad) {
    auto view = makeView();
    loadPage(*view);
    struct Case {
        const char* url;
        const char* action;
        std::map<std::string, std::string> parameter;
    };
    // The scheme matches in any letter case, but the action keeps its own. A part without an
    // equals sign, such as b, is stored as the value of "key". Only the first equals sign splits,
    // so t=a=b gives t the value "a=b". Of two equal names the last wins, so k is 2. No query
    // gives an empty map.
    const Case cases[] = {
        {"LYRANO://pageTitle?text=%E6%AD%8C", "pageTitle", {{"text", "歌"}}},
        {"lyrano://PageTitle?text=x", "PageTitle", {{"text", "x"}}},
        {"lyrano://cmd?a=1&b&c=x%20y", "cmd", {{"a", "1"}, {"key", "b"}, {"c", "x y"}}},
        {"lyrano://cmd?t=a=b", "cmd", {{"t", "a=b"}}},
        {"lyrano://cmd?k=1&k=2", "cmd", {{"k", "2"}}},
        {"lyrano://cmd", "cmd", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so the size check proves exactly one command per address.
        owner->commands.clear();
        pageOpens(*view, c.url);
        ASSERT_EQ(owner->commands.size(), 1u);
        EXPECT_EQ(owner->commands[0].action, c.action);
        EXPECT_EQ(owner->commands[0].parameter, c.parameter);
    }
    // The one start comes from loadPage. The commands added no load and no history entry, and the
    // request is still the page's.
    EXPECT_EQ(owner->starts, 1);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(view->pWebView()->request().URL, web.url("/t/page.html"));
}

TEST_F(VLWebViewTest, withoutNetworkACommandShowsTheNoNetworkPageAndRunsNothing) {
    auto view = makeView();
    loadPage(*view);
    setReachable(false);
    // Even hideerror, which normally takes the error page away, is not carried out offline; the
    // error page is up after both commands.
    pageOpens(*view, "lyrano://hideerror");
    pageOpens(*view, "lyrano://pageTitle?text=x");
    EXPECT_TRUE(owner->commands.empty());
    ASSERT_TRUE(view->pErrorView());
    EXPECT_TRUE(view->pWebView()->isHidden());
    // This compares pointers, so it depends on imageNamed giving the same object for the same
    // name.
    EXPECT_EQ(errorPicture(*view), UIImage::imageNamed("failmsgNoNet"));

    // Back on the network, a failed load shows the other picture.
    setReachable(true);
    // Takes the no-network page down first, so the picture checked next belongs to the failed
    // load.
    view->showErrorPage(false);
    // Nothing is expected to listen on port 1 of the local machine, so the load fails without
    // needing an outside server.
    view->loadUrl("http://127.0.0.1:1/");
    ASSERT_TRUE(runUntil([&] { return owner->failures == 1; }));
    EXPECT_EQ(errorPicture(*view), UIImage::imageNamed("failmsgLoadFail"));
}

TEST_F(VLWebViewTest, withoutACommandServingDelegateEveryCommandIsIgnored) {
    auto plain = std::make_shared<PlainOwner>();
    auto view = VLWebView::create({0, 0, 320, 480});
    window->addSubview(view);
    view->setIdWebDelegate(plain);
    view->loadUrl(web.url("/t/page.html"));
    ASSERT_TRUE(runUntil([&] { return plain->ends == 1; }));
    // These are commands that the view would carry out itself, yet they too depend on the delegate
    // being able to serve commands.
    for (const char* command : {"lyrano://reload", "lyrano://showerror", "lyrano://stop"})
        pageOpens(*view, command);
    // The condition is never true, so the loop runs for the full 0.3 and gives a wrongly started
    // reload time to show in the counter.
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(plain->ends, 1);
    EXPECT_FALSE(view->pErrorView());
    EXPECT_FALSE(view->pWebView()->isLoading());
}

TEST_F(VLWebViewTest, theOwnCommandsSwitchErrorPageAndLoadingPanel) {
    auto view = makeView(true);
    loadPage(*view);
    pageOpens(*view, "lyrano://showerror");
    EXPECT_TRUE(view->pErrorView());
    EXPECT_TRUE(view->pWebView()->isHidden());
    pageOpens(*view, "lyrano://hideerror");
    EXPECT_FALSE(view->pErrorView());
    EXPECT_FALSE(view->pWebView()->isHidden());

    pageOpens(*view, "lyrano://showloading");
    ASSERT_TRUE(view->pLoadingView());
    // This state follows the panel, not the page, which finished loading before the command.
    EXPECT_TRUE(view->isLoading());
    auto panel = view->pLoadingView()->subviews()[0];
    // The 86 point panel is centred in the 320 by 480 view: (320 - 86) / 2 = 117 and (480 - 86) /
    // 2 = 197.
    EXPECT_EQ(panel->frame(), (CGRect{117, 197, 86, 86}));
    auto label = std::dynamic_pointer_cast<UILabel>(panel->subviews()[1]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "正在加载中");
    // The half-black panel over the white page, with white text in its label.
    RGBA8 corner = at(121, 201);
    // Half black over white gives about 255 / 2 = 127. The point lies 4 points inside the panel's
    // top left corner, away from the label.
    EXPECT_NEAR(corner.r, 127, 3);
    auto screen = frame();
    // Frames are read in pixels and the layout is in points. At a scale of 2, for example, x runs
    // from 240 to 400.
    double s = screen->scale();
    bool whiteText = false;
    // The searched area lies inside the panel, whose background is near 127, so a red value over
    // 200 can only come from something brighter drawn on it. The search stops at the first such
    // pixel.
    for (int x = int(120 * s); x < int(200 * s) && !whiteText; ++x)
        for (int y = int(250 * s); y < int(275 * s) && !whiteText; ++y)
            whiteText = screen->pixelAt(x, y).r > 200;
    EXPECT_TRUE(whiteText);

    pageOpens(*view, "lyrano://hideloading");
    EXPECT_FALSE(view->pLoadingView());
    EXPECT_FALSE(view->isLoading());

    // The descript parameter replaces the default label text and arrives decoded.
    pageOpens(*view, "lyrano://showloading?descript=%E7%A8%8D%E7%AD%89");
    auto custom = std::dynamic_pointer_cast<UILabel>(view->pLoadingView()->subviews()[0]->subviews()[1]);
    EXPECT_EQ(custom->text(), "稍等");
}

TEST_F(VLWebViewTest, pageFunctionsGetTheirArgumentPercentEscaped) {
    auto view = makeView();
    loadPage(*view);
    const std::string json = "{\"a\":\"b c\",\"d\":[1,2]}";
    // Quotes, braces and the space are all escaped, the space as %20 and not as a plus, which
    // decodeURIComponent would leave alone. Decoding must give back the exact JSON.
    view->executeJavaScriptFunc("got", json);
    EXPECT_EQ(view->pWebView()->stringByEvaluatingJavaScriptFromString("raw"),
              "%7B%22a%22%3A%22b%20c%22%2C%22d%22%3A%5B1%2C2%5D%7D");
    EXPECT_EQ(view->pWebView()->stringByEvaluatingJavaScriptFromString("text"), json);
    // An empty string means a call without an argument, not with an empty one. Without a function
    // name there is no call and no result.
    view->executeJavaScriptFunc("got", std::string());
    EXPECT_EQ(view->pWebView()->stringByEvaluatingJavaScriptFromString("count"), "0");
    EXPECT_EQ(view->executeJavaScriptFunc(std::nullopt, json), std::nullopt);
}

TEST_F(VLWebViewTest, tapsOnTheErrorPageReloadASecondLaterEachTime) {
    auto view = makeView();
    view->loadUrl("http://127.0.0.1:1/");
    ASSERT_TRUE(runUntil([&] { return owner->failures == 1; }));
    ASSERT_TRUE(view->pErrorView());
    platform::TouchDriver touch(host);
    touch.tap({160, 240});
    advance(0.5);
    touch.tap({160, 240});
    // Taps fall at 0 and 0.5, and each has its own reload one second later. The count is taken at
    // 0.5. At 0.8 nothing has started, at 1.1 the first reload has, and at 1.6 the second, which
    // was due at 1.5.
    int startsBefore = owner->starts;
    advance(0.3);
    EXPECT_EQ(owner->starts, startsBefore);
    advance(0.3);
    EXPECT_EQ(owner->starts, startsBefore + 1);
    advance(0.5);
    EXPECT_EQ(owner->starts, startsBefore + 2);
}

TEST_F(VLWebViewTest, aFailureAfterAFinishShowsNoErrorPage) {
    auto view = makeView();
    // The finished load is the precondition: from then on the view counts as succeeded, and the
    // later failure does not undo that.
    loadPage(*view);
    pageOpens(*view, "http://127.0.0.1:1/later");
    // The owner is not told of this failure, so the wait watches the inner web view instead of the
    // counters.
    ASSERT_TRUE(runUntil([&] { return !view->pWebView()->isLoading(); }));
    EXPECT_EQ(owner->failures, 0);
    EXPECT_FALSE(view->pErrorView());
    EXPECT_TRUE(view->isSuccessed());
}

} // namespace
