// Addresses that open the started app: sibling apps' launches, the app's own
// links, the payment return and the schemes it does not own.
#include "AppStartFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/Web/VLWebView.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLFinishSingViewController.h"
#include "app/neighbours/IVLSingViewController.h"
#include "base/model/MySongInfo.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace {

// Stand in for the sing and finish screens: the order of their closeView
// calls is what a sibling app's launch over a take must keep.
class SingScreen : public UIViewController, public IVLSingViewController {
public:
    // The screen only borrows the list, so the list must still be alive whenever closeView is
    // called.
    SingScreen(std::shared_ptr<MySongInfo> song, std::vector<std::string>* closed)
        : song(std::move(song)), m_closed(closed) {}
    void closeView() override { m_closed->push_back("sing"); }
    std::shared_ptr<MySongInfo> song;

private:
    std::vector<std::string>* m_closed;
};

class FinishScreen : public UIViewController, public IVLFinishSingViewController {
public:
    explicit FinishScreen(std::vector<std::string>* closed) : m_closed(closed) {}
    void closeView() override { m_closed->push_back("finish"); }

private:
    std::vector<std::string>* m_closed;
};

class OpenedLinksTest : public AppStartFixture {
protected:
    // Starts the app as a later run of version 3.0.0: the version and the first-run mark are set
    // before start so that the start finds them. The four seconds of settling let the launch cover
    // go before a link is opened.
    void startApp() {
        setVersion("3.0.0");
        ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
        start("3.0.0");
        settle(4);
        VLNeighbours::shared().setSingViewControllerMaker([this](std::shared_ptr<MySongInfo> song, int64_t) {
            auto screen = std::make_shared<SingScreen>(song, &closed);
            sung.push_back(screen);
            return screen;
        });
    }
    // Gives back the app's own answer to the address, but only after a second of settling, so that
    // a screen pushed or presented by the link is in place when the caller looks for it.
    bool open(const std::string& url) {
        bool opened = UIApplication::sharedApplication().openURL(url);
        settle(1);
        return opened;
    }
    // An empty stack gives null, so a test can compare the result before and after a link without
    // a check of its own.
    std::shared_ptr<UIViewController> topOfRoot() {
        auto screens = VLAppDelegate::rootNavController()->viewControllers();
        return screens.empty() ? nullptr : screens.back();
    }
    // A presented screen is not part of the root's stack, so topOfRoot cannot see it. Sing screens
    // arrive this way, inside a navigation of their own.
    std::shared_ptr<UIViewController> presentedByRoot() {
        return VLAppDelegate::rootNavController()->presentedViewController();
    }

    std::vector<std::string> closed;
    // Holds only the screens made by the maker in startApp. A sing screen that a test builds by
    // hand is not counted here.
    std::vector<std::shared_ptr<SingScreen>> sung;
};

TEST_F(OpenedLinksTest, eventLinksAreSplitBeforeTheirAddressIsDecoded) {
    startApp();
    auto before = topOfRoot();
    // A piece with two "=", an empty piece, no query, a foreign host: nothing opens.
    for (const char* refused :
         {"com.zuvo.belto://match?url=a=b&title=t", "com.zuvo.belto://match?url=x&&title=t",
          "com.zuvo.belto://match", "com.zuvo.belto://other?url=x", "COM.ZUVO.BELTO://match?url=x&title=t",
          "com.zuvo.belto://match?url=%E4%ZZ&title=t"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(open(refused));
        // A refusal must also leave the same screen object on top. The answer alone would not show
        // a page that was pushed before the link was found bad.
        EXPECT_EQ(topOfRoot(), before);
    }
    // An escaped "=" and "+" inside the address survive into the decoded page address.
    ASSERT_TRUE(open("com.zuvo.belto://match?url=http%3A%2F%2Fh%2Fp%3Fa%3D1+2&title=%E8%B5%9B"));
    auto page = std::dynamic_pointer_cast<VLGameListWebViewController>(topOfRoot());
    ASSERT_TRUE(page);
    // The raw value has no bare "=", so the piece splits cleanly into url and its value. Decoding
    // then turns %3A%2F%2F into "://", %3F into "?", %3D into "=" and "+" into a space. Decoding
    // first would have put a second "=" into the piece, which is refused above.
    EXPECT_EQ(page->webView()->pRequest(), "http://h/p?a=1 2");
    EXPECT_EQ(page->navItem()->title(), "%E8%B5%9B"); // the title is used as it arrives
}

TEST_F(OpenedLinksTest, aPlayLinkOpensThePlayCentreThroughTheTabScreen) {
    startApp();
    auto before = VLAppDelegate::rootNavController()->viewControllers();
    // The work is named by kid, so a link that carries wid is refused and the whole stack stays as
    // it was.
    EXPECT_FALSE(open("com.zuvo.belto://play?wid=5001"));
    EXPECT_EQ(VLAppDelegate::rootNavController()->viewControllers(), before);
    ASSERT_TRUE(open("com.zuvo.belto://play?kid=5001"));
    auto playCenter = VLNeighbours::shared().defaultPlayCenterViewCtrl();
    ASSERT_TRUE(playCenter);
    EXPECT_EQ(std::dynamic_pointer_cast<INowPlayingSongViewController>(playCenter)->getCurrentWid(), "5001");
    // The tab screen brings the play centre; the link itself pushes nothing else.
    auto after = VLAppDelegate::rootNavController()->viewControllers();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), playCenter);
}

// The order here is the reverse of the one for match links: the whole query is decoded first and
// split afterwards. A missing rid and an empty one are both refused before a sing screen is made.
TEST_F(OpenedLinksTest, aSiblingLaunchIsDecodedBeforeItIsSplit) {
    startApp();
    EXPECT_FALSE(open("com.zuvo.music://sing?songname=a&artist=b"));
    EXPECT_FALSE(open("com.zuvo.music://sing?rid=&songname=a"));
    EXPECT_TRUE(sung.empty());
    // "%26" becomes "&" before the split: the name ends there and "Jerry" has no "=".
    ASSERT_TRUE(open("com.zuvo.musichd://sing?rid=-12&songname=Tom%26Jerry&artist=%E6%AD%8C"));
    ASSERT_EQ(sung.size(), 1u);
    // Decoding gives the pieces rid=-12, songname=Tom, Jerry and artist=歌. The piece without "="
    // is passed over and does not refuse the launch, and a negative rid keeps its sign.
    EXPECT_EQ(sung[0]->song->rid, -12);
    EXPECT_EQ(sung[0]->song->name, "Tom");
    EXPECT_EQ(sung[0]->song->artist, "歌");
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(presentedByRoot());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->viewControllers().front(), sung[0]);
}

TEST_F(OpenedLinksTest, aSiblingLaunchOverATakeClosesItFinishScreenFirst) {
    startApp();
    // Built directly and not through the maker, so it stays out of sung. It needs no song, as only
    // its closing is observed.
    auto oldSing = std::make_shared<SingScreen>(nullptr, &closed);
    auto take = std::make_shared<VLBaseNavigationController>(oldSing);
    VLAppDelegate::rootNavController()->presentViewController(take, false);
    // The take is now two screens deep, sing below and finish on top, which is what gives the
    // closing order a meaning.
    take->pushViewController(std::make_shared<FinishScreen>(&closed), false);
    settle(1);
    ASSERT_TRUE(open("com.zuvo.music://sing?rid=7&songname=x"));
    EXPECT_EQ(closed, (std::vector<std::string>{"finish", "sing"}));
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(presentedByRoot());
    ASSERT_TRUE(navigation);
    // The new song must come in a fresh navigation; reusing the old take would leave its screens
    // under the new one.
    EXPECT_NE(navigation, take);
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_EQ(navigation->viewControllers().front(), sung[0]);
}

TEST_F(OpenedLinksTest, thePaymentReturnIsTakenAndForeignSchemesAreNot) {
    startApp();
    std::vector<std::string> returned;
    VLNeighbours::shared().setAlixPayOpenURLHandler([&](const std::string& url, UIApplication* app) {
        returned.push_back(url);
        return app != nullptr && false; // the table answers YES whatever the service says
    });
    auto& app = UIApplication::sharedApplication();
    EXPECT_TRUE(delegate->openURL(app, "alipayBelto://safepay/?result=1", ""));
    EXPECT_EQ(returned, (std::vector<std::string>{"alipayBelto://safepay/?result=1"}));
    // The first differs from the payment scheme only in case and the third only adds a digit to
    // the app's own scheme, so a match that ignores case or looks at the beginning alone would
    // fail here. The last checks that an empty address is refused.
    for (const char* foreign : {"alipaybelto://x", "mailto:a@b", "com.zuvo.belto2://play?kid=1", ""}) {
        SCOPED_TRACE(foreign);
        EXPECT_FALSE(delegate->openURL(app, foreign, ""));
    }
    // Still one: no foreign address reached the payment handler either.
    EXPECT_EQ(returned.size(), 1u);
}

} // namespace
