/*
 * Loads pages from the test's own server into a UIWebView and checks the result: drawn pixels, the
 * requests its delegate is asked about, errors, history and script values. A test puts its pages
 * on the server, loads them with open or load, and waits until the recorder has counted enough
 * ends, where a finish and a failure both count. The pixel checks rely on SetUp having placed the
 * view in the window. Loading is waited for on the main run loop, while page timers and scrolling
 * are moved on with advance.
 */
#include "WebViewStandIn.h"

#include "platform/net/UIWebView.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebViewLog.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UiTest.h"

#include <algorithm>
#include <functional>

namespace {

class UIWebViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without the server no page can be loaded; a failure here also keeps the test body from
        // running.
        ASSERT_TRUE(web.setUp());
        // The log is shared by the whole program, and lines left by an earlier test could satisfy
        // a check in this one.
        platform::WebViewLog::clear();
        // The view sits at the window's origin, so as long as a page is neither scrolled nor
        // scaled, its coordinates are also those passed to at and tap.
        view = std::make_shared<UIWebView>(CGRect{0, 0, 320, 480});
        recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
        window->addSubview(view);
    }

    // Loads a page the test serves and waits until it finished or failed.
    void open(const std::string& path, const std::string& body, double seconds = 60) {
        web.put(path, body);
        load(web.url(path), seconds);
    }
    void load(const std::string& url, double seconds = 60) {
        // Taken before the request, so that an end reported from within loadRequest is counted as
        // well.
        int before = recorder->ends();
        view->loadRequest(NSURLRequest::requestWithURL(url));
        waitForEnds(before + 1, seconds);
    }
    void waitForEnds(int count, double seconds = 60) {
        // A failed assertion leaves only this helper, not the test that called it, which goes on
        // to its own checks. More ends than asked for also pass, so tests that care compare the
        // exact counts themselves.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return recorder->ends() >= count; }, seconds));
    }
    // Lets late answers arrive.
    void settle() {
        platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    }
    // Pictures are drawn when they arrive, which on a busy machine can take a while.
    bool waitForColor(CGPoint point, RGBA8 color, double seconds = 30) {
        auto near = [&] {
            RGBA8 seen = at(point.x, point.y);
            // Each channel may be off by one, so that rounding does not decide a test.
            return std::abs(seen.r - color.r) <= 1 && std::abs(seen.g - color.g) <= 1 &&
                   std::abs(seen.b - color.b) <= 1;
        };
        // Looks once more after the time is up, for a colour that came with the last turn of the
        // loop.
        return platform::RunLoop::main().runUntil(near, seconds) || near();
    }
    bool logged(const std::string& part) {
        auto lines = platform::WebViewLog::recentLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // The area is in points and the frame in pixels, so the edges are multiplied by the scale. At
    // a scale of 2 the area {0, 160, 200, 50} covers columns 0 to 399 and rows 320 to 419; the
    // right and lower edges are left out.
    bool hasPixel(CGRect area, const std::function<bool(RGBA8)>& wanted) {
        auto image = frame();
        double s = image->scale();
        for (int y = int(area.origin.y * s); y < int((area.origin.y + area.size.height) * s); ++y)
            for (int x = int(area.origin.x * s); x < int((area.origin.x + area.size.width) * s); ++x)
                if (wanted(image->pixelAt(x, y)))
                    return true;
        return false;
    }
    // Looks at red alone, so blue, green and cyan would pass as dark too. It fits areas that hold
    // nothing but text on a light ground.
    bool hasDarkPixel(CGRect area) {
        return hasPixel(area, [](RGBA8 pixel) { return pixel.r < 100; });
    }

    WebViewStandIn web;
    std::shared_ptr<UIWebView> view;
    std::shared_ptr<WebViewRecorder> recorder;
};

constexpr RGBA8 kMagenta{255, 0, 255, 255};
constexpr RGBA8 kCyan{0, 255, 255, 255};
constexpr RGBA8 kYellow{255, 255, 0, 255};

TEST_F(UIWebViewTest, drawsBlocksTablesFloatsPicturesAndLinkedStyles) {
    web.put("/t/style.css",
            ".linked { height: 30px; background: #ff0000; }\n"
            ".pattern { height: 40px; background: url(/solid/ffff00.png) repeat; }",
            "text/css");
    // From the top, the linked block fills 0 to 30, the table row 30 to 50 and the float 30 to 80
    // at the right. Clearing the float puts the picture at 80 to 120 and the pattern at 120 to
    // 160, and the first line of text begins at 160. The points sampled below follow from these
    // numbers, so a changed height moves them.
    open("/t/layout.html", "<html><head><link rel=stylesheet href=\"/t/style.css\"></head>"
                           "<body style=\"margin:0; background:#ffffff\">"
                           "<div class=linked></div>"
                           "<div style=\"float:right; width:50px; height:50px; background:#0000ff\"></div>"
                           "<table style=\"border-spacing:0\"><tr><td style=\"width:40px; height:20px; "
                           "padding:0; background:#00ff00\">"
                           "</td><td style=\"width:40px; padding:0; background:#ff00ff\"></td></tr></table>"
                           "<div style=\"clear:both\"></div>"
                           "<img src=\"/solid/00ffff.png\" style=\"display:block; width:40px; height:40px\">"
                           "<div class=pattern></div>"
                           "<p style=\"margin:0; font-size:40px; color:#000000\">澜韵歌声</p>"
                           "<p style=\"margin:0; font-size:40px; color:#0000ff\">歌声</p>"
                           "</body></html>");
    // Pictures can arrive after the page has finished, so these two are waited for; the colours
    // further down are then looked at just once.
    EXPECT_TRUE(waitForColor({20, 100}, kCyan));
    EXPECT_TRUE(waitForColor({200, 140}, kYellow));
    // Pictures that come in late must not be reported as another finish.
    EXPECT_EQ(recorder->finishes, 1);
    expectColor(at(10, 15), kRed);
    expectColor(at(300, 55), kBlue);   // the float, at the right edge below the linked block
    expectColor(at(20, 40), kGreen);   // first cell
    expectColor(at(60, 40), kMagenta); // second cell
    expectColor(at(20, 100), kCyan);   // the picture, after the float has been cleared
    expectColor(at(200, 140), kYellow);
    EXPECT_TRUE(hasDarkPixel({0, 160, 200, 50}));
    // Text takes its own colour.
    EXPECT_TRUE(hasPixel({0, 210, 200, 50},
                         [](RGBA8 pixel) { return pixel.b > 200 && pixel.r < 60 && pixel.g < 60; }));
}

// A picture the app holds in memory is laid out with the page that asks for
// it, before anything is fetched: here the server no longer has it.
TEST_F(UIWebViewTest, aPictureHeldInMemoryIsLaidOutWithThePage) {
    // Pictures left by earlier tests are dropped, so the first page really has to fetch its own.
    platform::WebImageCache::sharedImageCache().clearMemory();
    web.put("/t/held.png", content::PictureWriter::solidPng(30, 30, 0x00ffff), "image/png");
    const std::string page =
        "<html><body style=\"margin:0\"><img src=\"/t/held.png\" style=\"display:block\">"
        "<div style=\"height:20px; background:#ff0000\"></div></body></html>";
    open("/t/first.html", page);
    ASSERT_TRUE(waitForColor({10, 10}, kCyan));
    web.put("/t/held.png", "", "image/png", 404);
    open("/t/second.html", page);
    // 30 for the picture and 20 for the block. This is checked right after the load without
    // waiting, so the picture's height has to be part of the first layout.
    EXPECT_EQ(view->scrollView().contentSize().height, 50);
    expectColor(at(10, 10), kCyan);
    expectColor(at(10, 40), kRed);
}

// A picture's address is relative to the page's base, a background's to its
// stylesheet: one name in both places names two pictures.
TEST_F(UIWebViewTest, pictureAddressesResolveAgainstTheBaseOrTheirStylesheet) {
    web.put("/t/page/p.png", content::PictureWriter::solidPng(20, 20, 0x00ffff), "image/png");
    web.put("/t/css/p.png", content::PictureWriter::solidPng(20, 20, 0xffff00), "image/png");
    web.put("/t/css/look.css", ".back { height: 20px; background: url(p.png) repeat; }", "text/css");
    // The document, its base and its stylesheet lie in three different directories. The test
    // serves no p.png beside the document, so resolving either address against the document itself
    // would find no picture.
    open("/t/other/doc.html",
         "<html><head><base href=\"/t/page/\"><link rel=stylesheet href=\"/t/css/look.css\"></head>"
         "<body style=\"margin:0\"><img src=\"p.png\" style=\"display:block; width:20px; height:20px\">"
         "<div class=back></div></body></html>");
    EXPECT_TRUE(waitForColor({10, 10}, kCyan));
    EXPECT_TRUE(waitForColor({10, 30}, kYellow));
}

TEST_F(UIWebViewTest, readsPagesInTheirDeclaredCharset) {
    // "澜韵" in GB18030, declared by the page itself and again by the header alone.
    const std::string gb = "\xC0\xBD\xD4\xCF";
    web.put("/t/gb-meta.html",
            "<html><head><meta charset=\"gb2312\"><title>" + gb + "</title></head><body>" + gb +
                "</body></html>",
            "text/html");
    web.put("/t/gb-header.html",
            "<html><head><title>" + gb +
                "</title></head><body style=\"margin:0\">"
                "<p style=\"margin:0;font-size:40px\">" +
                gb + "</p></body></html>",
            "text/html; charset=GB18030");
    load(web.url("/t/gb-meta.html"));
    // The literal here is UTF-8, so equality shows that the page's bytes were converted and not
    // just passed through.
    EXPECT_EQ(view->documentTitle(), "澜韵");
    load(web.url("/t/gb-header.html"));
    EXPECT_EQ(view->documentTitle(), "澜韵");
    // The title has proved the decoding; this shows that the body's text was drawn as well.
    EXPECT_TRUE(hasDarkPixel({0, 0, 100, 50}));
}

TEST_F(UIWebViewTest, scalesAWidePageDownToFit) {
    const std::string wide =
        "<html><body style=\"margin:0\"><div style=\"width:640px; height:100px; background:#ff0000\">"
        "<div style=\"margin-left:600px; width:40px; height:100px; background:#0000ff\"></div>"
        "</div></body></html>";
    open("/t/wide.html", wide);
    EXPECT_DOUBLE_EQ(view->pageScale(), 1);
    EXPECT_EQ(view->scrollView().contentSize().width, 640);
    // The page already on show has to be rescaled at once, without a new load.
    view->setScalesPageToFit(true);
    // A view of 320 over a page of 640 gives 0.5. The blue block at 600 to 640 then lands at 300
    // to 320 and reaches down to 50, which is why the point (310, 20) hits it.
    EXPECT_DOUBLE_EQ(view->pageScale(), 0.5);
    EXPECT_EQ(view->scrollView().contentSize().width, 320);
    expectColor(at(310, 20), kBlue);
    expectColor(at(200, 20), kRed);
}

TEST_F(UIWebViewTest, aPanScrollsTheContentAndBouncingCanBeSwitchedOff) {
    open("/t/tall.html",
         "<html><body style=\"margin:0\"><div style=\"height:600px; background:#ff0000\"></div>"
         "<div style=\"height:600px; background:#0000ff\"></div></body></html>");
    EXPECT_EQ(view->scrollView().contentSize().height, 1200);
    platform::TouchDriver touch(host);
    touch.pan({160, 400}, {160, 100}, 0.3, 10);
    // Gives the movement that follows the release time to run out.
    advance(2);
    // The finger travels 300 points, and the check leaves some play below that. From an offset of
    // 250 the point at 470 already shows row 720 of the page, well past the red block that ends at
    // 600.
    EXPECT_GT(view->scrollView().contentOffset().y, 250);
    expectColor(at(160, 470), kBlue);

    view->scrollView().setContentOffset({0, 0});
    view->scrollView().setBounces(false);
    touch.down({160, 100});
    touch.move({160, 200});
    touch.move({160, 300});
    // Checked while the finger is still down, because after the release a bouncing view would also
    // come back to 0.
    EXPECT_EQ(view->scrollView().contentOffset().y, 0);
    touch.up({160, 300});
}

// A scroll by whole pixels keeps what stays in view and draws only what comes
// into it; every frame shows what drawing the page afresh there shows, also
// where a page without a background leaves the view's pixels uncovered.
TEST_F(UIWebViewTest, scrolledFramesShowWhatAFreshDrawShows) {
    // The rows differ in font size, 13 to 21 px, in picture width, 10 to 49 px, and in background,
    // so a strip kept at the wrong place shows up as differing pixels.
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += "<p style=\"margin:0; font-size:" + std::to_string(13 + i % 9) + "px; background:#" +
                (i % 3 ? std::string("ffffff") : std::string("ffe0c0")) + "\">第" + std::to_string(i) +
                "行 歌声 row</p><img src=\"/solid/00ffff.png\" style=\"width:" + std::to_string(10 + i) +
                "px; height:9px\">";
    for (std::string body : {"margin:0; background:#ffffff", "margin:0"}) {
        SCOPED_TRACE(body);
        // The length of the style tells the two addresses apart: rows-28.html and rows-8.html.
        open("/t/rows-" + std::to_string(body.size()) + ".html",
             "<html><body style=\"" + body + "\">" + rows + "</body></html>");
        // A picture arriving between the two frames of a comparison would make them differ for a
        // reason that has nothing to do with scrolling.
        settle();
        // Draws once at the top, so that even the first step has an earlier frame to build on.
        frame();
        // The offsets asked for are 7, 14, 2, 5.5, 5.75, 6, 506 and 503. The quarter steps pass
        // through 5.75, which falls between pixels at a scale of 1 or 2, and the jump of 500 is
        // more than the view's height of 480, so nothing stays in view.
        const double steps[] = {7, 7, -12, 3.5, 0.25, 0.25, 500, -3};
        for (double step : steps) {
            SCOPED_TRACE(step);
            CGPoint offset = view->scrollView().contentOffset();
            view->scrollView().setContentOffset({0, offset.y + step});
            auto shown = frame();
            // Laid out again, the page is drawn whole.
            view->setNeedsLayout();
            auto whole = frame();
            int differing = 0;
            for (int y = 0; y < whole->pixelHeight(); ++y)
                for (int x = 0; x < whole->pixelWidth(); ++x)
                    differing += shown->pixelAt(x, y) == whole->pixelAt(x, y) ? 0 : 1;
            // No tolerance here: a single pixel off means that a kept part was not what a fresh
            // draw gives.
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST_F(UIWebViewTest, aTappedAnchorAsksWithItsAbsoluteAddressAndARefusalKeepsPageAndHistory) {
    web.put("/t/next.html", "<html><body>next</body></html>");
    open("/t/dir/first.html",
         "<html><body style=\"margin:0\"><a href=\"../next.html\" "
         "style=\"display:block; height:100px; background:#00ff00\">next</a></body></html>");
    recorder->refuse = [](const std::string& url) { return url.find("next") != std::string::npos; };
    platform::TouchDriver(host).tap({50, 50});
    // The first decision was for opening the page itself, the second is for the tap.
    ASSERT_EQ(recorder->decisions.size(), 2u);
    // The link's ../next.html is taken from /t/dir/, the directory of the page, and so leads to
    // /t/next.html.
    EXPECT_EQ(recorder->decisions[1].url, web.url("/t/next.html"));
    EXPECT_EQ(recorder->decisions[1].type, UIWebViewNavigationType::LinkClicked);
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(view->request().URL, web.url("/t/dir/first.html"));
    expectColor(at(50, 50), kGreen);

    recorder->refuse = nullptr;
    platform::TouchDriver(host).tap({50, 50});
    // Opening the page was the first end. The refused tap ended nothing, so the link now followed
    // makes the second.
    waitForEnds(2);
    EXPECT_EQ(view->request().URL, web.url("/t/next.html"));
    EXPECT_TRUE(view->canGoBack());
}

// A link found by its words is where a tap follows it, scrolled or not.
TEST_F(UIWebViewTest, aLinkFoundByItsWordsIsWhereATapFollowsIt) {
    web.put("/t/join.html", "<html><body>joined</body></html>");
    open("/t/links.html", "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\"><div "
                          "style=\"height:300px\">intro</div>"
                          "<a href=\"other.html\">其他</a><br><a href=\"join.html\">我要报名</a>"
                          "<div style=\"height:2000px\"></div></body></html>");
    // Words that no link has give an empty result rather than an empty frame.
    EXPECT_FALSE(view->frameOfLink("没有"));
    auto join = view->frameOfLink("我要报名");
    ASSERT_TRUE(join);
    // The link stands below the intro of 300 and one further line, so it starts past 300.
    EXPECT_GT(join->origin.y, 300);
    EXPECT_GT(join->size.width, 0);
    view->scrollView().setContentOffset(CGPointMake(0, 200), false);
    auto scrolled = view->frameOfLink("我要报名");
    ASSERT_TRUE(scrolled);
    // The frame is given as the view shows it, so scrolling down by 200 moves it up by 200. That
    // is what lets a tap use it directly.
    EXPECT_DOUBLE_EQ(scrolled->origin.y, join->origin.y - 200);
    // Refusing keeps the page where it is; the address asked for is enough to tell which of the
    // two neighbouring links was hit.
    recorder->refuse = [](const std::string&) { return true; };
    const size_t before = recorder->decisions.size();
    platform::TouchDriver(host).tap({CGRectGetMidX(*scrolled), CGRectGetMidY(*scrolled)});
    ASSERT_EQ(recorder->decisions.size(), before + 1);
    EXPECT_EQ(recorder->decisions.back().url, web.url("/t/join.html"));
}

TEST_F(UIWebViewTest, goesBackAndForwardThroughItsHistory) {
    open("/t/a.html", "<html><body>a</body></html>");
    open("/t/b.html", "<html><body>b</body></html>");
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());
    view->goBack();
    // Each load adds one end, whether it opens a page or moves through the history: the two pages
    // made two, so going back is the third.
    waitForEnds(3);
    EXPECT_EQ(view->request().URL, web.url("/t/a.html"));
    EXPECT_EQ(recorder->decisions.back().type, UIWebViewNavigationType::BackForward);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    view->goForward();
    waitForEnds(4);
    EXPECT_EQ(view->request().URL, web.url("/t/b.html"));
    // A new page cuts the forward part off.
    view->goBack();
    waitForEnds(5);
    // Opened while a is shown and b lies ahead; the new page takes the place of b, which leaves a
    // behind it to go back to.
    open("/t/c.html", "<html><body>c</body></html>");
    EXPECT_FALSE(view->canGoForward());
    EXPECT_TRUE(view->canGoBack());
}

TEST_F(UIWebViewTest, reportsEveryWayALoadEnds) {
    // A load replaced while running fails with the cancelled code, the new one finishes.
    web.put("/t/one.html", "<html><body>one</body></html>");
    web.put("/t/two.html", "<html><body>two</body></html>");
    view->loadRequest(NSURLRequest::requestWithURL(web.url("/t/one.html")));
    // Follows without running the loop in between, so the first load cannot have finished yet.
    view->loadRequest(NSURLRequest::requestWithURL(web.url("/t/two.html")));
    waitForEnds(2);
    // A late answer to the replaced load must add neither a finish nor a second error.
    settle();
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].domain, "NSURLErrorDomain");
    EXPECT_EQ(recorder->errors[0].code, -999);
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(view->request().URL, web.url("/t/two.html"));

    // An unreachable host fails with the HTTP client's transport error.
    load("http://127.0.0.1:1/");
    ASSERT_EQ(recorder->errors.size(), 2u);
    EXPECT_EQ(recorder->errors[1].domain, "HttpClient");

    // An error status still shows its page and finishes.
    web.put("/t/missing.html",
            "<html><body style=\"margin:0\"><div style=\"height:200px;background:#ff00ff\">"
            "gone</div></body></html>",
            "text/html", 404);
    load(web.url("/t/missing.html"));
    EXPECT_EQ(recorder->finishes, 2);
    expectColor(at(100, 100), kMagenta);

    // A redirect is followed to its page.
    load(web.url("/redirect?to=" + web.url("/t/two.html")));
    EXPECT_EQ(recorder->finishes, 3);

    // A style sheet the layout engine gives up on (a media query it cannot
    // read) fails the page as unreadable instead of ending the program.
    web.put("/t/unreadable.html", "<style>@media screen ({ p { color: red } }</style><p>text</p>");
    load(web.url("/t/unreadable.html"));
    ASSERT_EQ(recorder->errors.size(), 3u);
    EXPECT_EQ(recorder->errors[2].domain, "NSURLErrorDomain");
    EXPECT_EQ(recorder->errors[2].code, -1017);
    EXPECT_EQ(recorder->finishes, 3);
    // The failed page does not become the current one. The address stays that of the last page
    // that finished, in the form it was requested and not as the redirect's target.
    EXPECT_EQ(view->request().URL, web.url("/redirect?to=" + web.url("/t/two.html")));
}

TEST_F(UIWebViewTest, pageScriptsReachTitleLocationTimersAndEvaluation) {
    web.put("/t/lib.js", "function twice(x) { return x + x; }", "application/javascript");
    // The inline script calls twice, so the linked script has to be fetched and run before it. The
    // title it sets replaces the one from the markup.
    open("/t/script.html", "<html><head><title>old</title><script src=\"/t/lib.js\"></script></head><body>"
                           "<script>document.title = twice('歌'); var fired = 0;"
                           "setTimeout(function() { fired = 1; location.href = 'other.html'; }, 500);"
                           "var gone = setTimeout(function() { fired = 99; }, 100); clearTimeout(gone);"
                           "console.log('hello', 1 + 1);</script></body></html>");
    EXPECT_EQ(view->documentTitle(), "歌歌");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("twice('ab')"), "abab");
    // Undefined, null and a thrown error all come out as an empty string, so a caller cannot tell
    // them apart by the result.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("undefined"), "");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("null"), "");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("noSuchFunction()"), "");
    EXPECT_TRUE(logged("console: hello 2"));

    // Set before the timer fires: its change of location is then refused, and the page stays so
    // that fired can still be read.
    recorder->refuse = [](const std::string&) { return true; };
    // The timer is due at 500 ms, so 0.4 s is too early and 0.6 s is enough. The cleared one was
    // due at 100 ms and would have left 99 here.
    advance(0.4);
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("fired"), "0");
    advance(0.2);
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("fired"), "1");
    EXPECT_EQ(recorder->decisions.back().url, web.url("/t/other.html"));
    // A script that changes the location is not reported as a tapped link.
    EXPECT_EQ(recorder->decisions.back().type, UIWebViewNavigationType::Other);
    EXPECT_EQ(view->request().URL, web.url("/t/script.html"));
}

TEST_F(UIWebViewTest, endlessAndGreedyScriptsAreStoppedAndThePageGoesOn) {
    // Three endless loops, each reached in another way: while the page loads, from a timer after
    // 10 ms, and in spin, which runs only when the test calls it.
    open("/t/hostile.html", "<html><body><script>var before = 1; while (true) {}</script>"
                            "<script>var after = 2; function spin() { for (;;) {} }"
                            "setTimeout(function() { for (;;) {} }, 10);</script></body></html>");
    // The stopped script does not make the load fail; the page finishes as usual.
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_TRUE(logged("script stopped after 200 ms: inline script 1"));
    // The first script had set 1 before it was stopped and the second still ran and set 2, so the
    // sum is 3. Stopping a script keeps what it had done and lets the next one run.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("before + after"), "3");

    platform::WebViewLog::clear();
    // 50 ms is past the timer's 10 ms, so its loop starts and is stopped within this call.
    advance(0.05);
    EXPECT_TRUE(logged("script stopped after 200 ms: timer"));

    platform::WebViewLog::clear();
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("spin()"), "");
    EXPECT_TRUE(logged("script stopped after 200 ms: evaluation"));

    // A built-in that runs long between two looks at the clock (a join over an
    // ever longer array) is stopped on time too, not minutes later.
    platform::WebViewLog::clear();
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("var grown = []; while (true) grown.push(~grown); 'done'"),
              "");
    EXPECT_TRUE(logged("script stopped after 200 ms: evaluation"));
    // Lets go of the long array before the next part fills memory again, and shows that scripts
    // still run after one was stopped.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("grown = null; 5 * 5"), "25");

    // The evaluation before this has left the same line in the log, and without clearing it the
    // check below could pass on that one.
    platform::WebViewLog::clear();
    // Joining 65537 empty elements gives 65536 characters. Appending the array's length makes each
    // string differ from the others, so memory grows with each turn.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                  "var hoard = []; var piece = new Array(65537).join('x');"
                  "while (true) { hoard.push(piece + hoard.length); } 'done'"),
              "");
    // Whichever limit it meets first ends it: the heap's cap (an error) or,
    // on a slow build, its time.
    EXPECT_TRUE(logged("script error in evaluation") || logged("script stopped after 200 ms: evaluation"));
    // Dropping the hoard must leave an engine that still answers, even after it ran into its
    // limit.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("hoard = null; 6 * 7"), "42");
}

TEST_F(UIWebViewTest, aWebPageCannotOpenAFile) {
    open("/t/tofile.html", "<html><body style=\"margin:0\"><a href=\"file:///etc/hostname\" "
                           "style=\"display:block;height:100px\">file</a></body></html>");
    platform::TouchDriver(host).tap({50, 50});
    // Checked straight after the tap without any waiting, so the refusal has to be reported while
    // the tap is handled.
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].code, -1102);
    EXPECT_EQ(view->request().URL, web.url("/t/tofile.html"));
}

TEST_F(UIWebViewTest, badPagesDrawWhatTheyCan) {
    std::string deep;
    // None of these is closed, so the text ends up 3000 elements deep.
    for (int i = 0; i < 3000; ++i)
        deep += "<div>";
    deep += "deep";
    std::string binary;
    // 131 is odd, so the products run through all 256 byte values, zero included, before they
    // repeat: 0, 131, 6, 137 and so on. In 4096 bytes each value comes up 16 times.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131) % 256);
    // Long words keep the element count low enough for a sanitized build; the
    // size is what the loader and the layout have to survive.
    const std::string word = std::string(1023, 'w') + " ";
    std::string big = "<html><body><p>";
    // The 64 bytes held back leave room for the closing tags. With 1024 bytes a word, 8191 words
    // fit and the page stays just under 8 MB.
    while (big.size() + word.size() < (size_t{8} << 20) - 64)
        big += word;
    big += "</p></body></html>";
    const std::pair<const char*, std::string> cases[] = {
        {"broken html", "<html><body><div><p>open <b>bold <i>both</div></span><table><td>cell</tr>"},
        {"broken css", "<style>div { color: ; background: url( ; } }}} @media { p {</style><div>text</div>"},
        {"an unended comment in a style", "<style></*</style><div>text</div>"},
        {"invalid utf-8", "<p>\xC3\x28 \xE2\x82 \xF0\x90\x28 ok</p>"},
        {"binary bytes", binary},
        {"deep nesting", deep},
        {"8 MB of text", big},
    };
    int page = 0;
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        // A new address for each case, and ten minutes because the largest page can take long to
        // lay out in a slow build.
        open("/t/bad" + std::to_string(++page) + ".html", body, 600);
        // The number of finishes has to keep step with the number of pages, so a page that ended
        // in an error would show here.
        EXPECT_EQ(recorder->finishes, page);
        // A page can load and still go wrong when it is drawn, so each is drawn once; what it
        // looks like is not compared.
        frame();
    }
}

} // namespace
