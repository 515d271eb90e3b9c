#include "platform/net/WebImageStandIn.h"
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLCycleImageTableViewCell.h"

#include "base/ServiceProfile.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"

namespace {

// Keeps the reported pages in order, so a test can compare the whole sequence of taps at once.
class PageRecorder : public CycleScrollViewDelegate {
public:
    void cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t page) override {
        taps.push_back(page);
    }
    std::vector<int32_t> taps;
};

class CycleScrollViewTest : public UiTest {
protected:
    // Each picture is an object of its own, so the tests can tell the pages apart by comparing
    // pointers instead of pixels.
    void SetUp() override {
        UiTest::SetUp();
        const UIColor colours[] = {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor(),
                                   UIColor::blackColor(), UIColor::yellowColor()};
        for (const auto& colour : colours)
            pictures.push_back(ImageFromColor(colour, CGRectMake(0, 0, 8, 8)));
    }
    // A banner's timer runs until destroy, so this comes before the base takes the window down. A
    // test may have destroyed its banner already; the second call must do no harm.
    void TearDown() override {
        for (const auto& banner : banners)
            banner->destroy();
        UiTest::TearDown();
    }

    // The count may be at most 5, the number of pictures made in SetUp; more would run past the
    // end of the vector. The banner is also kept in the list that TearDown destroys.
    std::shared_ptr<CycleScrollView> banner(size_t count) {
        VLPictureList list(pictures.begin(), pictures.begin() + static_cast<long>(count));
        auto made = std::make_shared<CycleScrollView>(CGRectMake(0, 0, 320, 128),
                                                      CycleScrollView::kHorizontal, &list);
        window->addSubview(made);
        banners.push_back(made);
        return made;
    }

    // The picture of the page in the middle, the one on screen.
    static std::shared_ptr<UIImage> shown(const CycleScrollView& b) {
        // With three page views the middle one is on screen, between its two neighbours. A banner
        // with a single page may have fewer views, and then the first is taken.
        auto views = b.pageViews();
        return views.size() == 3 ? views[1]->image() : views.at(0)->image();
    }

    // Forward means the finger moves left, 240 of the banner's 320 points. The second that follows
    // lets the page come to rest; it also counts towards the turning timer, so tests with several
    // pictures switch that off first.
    void swipe(bool forward) {
        touch.pan(CGPointMake(forward ? 280 : 40, 64), CGPointMake(forward ? 40 : 280, 64), 0.2);
        advance(1);
    }

    std::vector<std::shared_ptr<UIImage>> pictures;
    std::vector<std::shared_ptr<CycleScrollView>> banners;
    platform::TouchDriver touch{host};
};

TEST_F(CycleScrollViewTest, swipesWrapFromTheLastPictureToTheFirstAndBack) {
    auto five = banner(5);
    five->setIsAutoScroll(false);
    // Index 4 is page 5, the last one, so the next swipe has to wrap.
    five->scrollToPageWithIndex(4);
    ASSERT_EQ(five->curPage(), 5);
    EXPECT_EQ(shown(*five), pictures[4]);
    swipe(true);
    EXPECT_EQ(five->curPage(), 1);
    EXPECT_EQ(shown(*five), pictures[0]);
    EXPECT_EQ(five->pageControl()->currentPage(), 0) << "the first dot";
    swipe(false);
    EXPECT_EQ(five->curPage(), 5);
    EXPECT_EQ(shown(*five), pictures[4]);
    EXPECT_EQ(five->pageControl()->numberOfPages(), 5);
    // Five pictures still need no more than three page views, as the views are reused for the
    // pages around the current one.
    EXPECT_LE(five->scrollView()->subviews().size(), 3u);
}

TEST_F(CycleScrollViewTest, nothingTurnsWithOnePictureAndAnEmptyListShowsTheLiveBackground) {
    auto one = banner(1);
    EXPECT_TRUE(one->pageControl()->isHidden());
    EXPECT_FALSE(one->isTimerRunning());
    EXPECT_FALSE(one->isAutoScroll());
    swipe(true);
    swipe(false);
    EXPECT_EQ(one->curPage(), 1);
    EXPECT_EQ(shown(*one), pictures[0]);
    EXPECT_EQ(one->scrollView()->contentOffset(), CGPointZero);
    // Neither a direct request nor more than one 3 s period may move a banner that has a single
    // page.
    one->scrollToNextPage();
    advance(4);
    EXPECT_EQ(one->curPage(), 1);

    auto empty = banner(0);
    empty->setPictureArray({});
    // An empty list still counts as one page, the one that shows the background.
    EXPECT_EQ(empty->totalPage(), 1);
    EXPECT_EQ(shown(*empty), imageFromCacheWithName("bf_live_bg"));
}

TEST_F(CycleScrollViewTest, severalPicturesTurnEveryThreeSecondsEvenAfterAutoScrollWasOff) {
    auto three = banner(2);
    three->setIsAutoScroll(false);
    EXPECT_FALSE(three->isTimerRunning());
    // A new list with several pictures turns auto scroll on again, although it was switched off
    // just above.
    three->setPictureArray({pictures[0], pictures[1], pictures[2]});
    EXPECT_TRUE(three->isAutoScroll());
    // The turns fall at 3, 6 and 9 s and the checks at 2.9, 3.9, 6.9 and 9.9 s, so each check sees
    // exactly one more turn, the last one wrapping from page 3 to page 1.
    advance(2.9);
    EXPECT_EQ(three->curPage(), 1);
    advance(1);
    EXPECT_EQ(three->curPage(), 2);
    advance(3);
    EXPECT_EQ(three->curPage(), 3);
    advance(3);
    EXPECT_EQ(three->curPage(), 1);
    three->destroy();
    // Long enough for two more turns if the timer were still running.
    advance(6);
    EXPECT_EQ(three->curPage(), 1) << "destroy stops the timer";
}

// The start is a page counted from 1 and the target an index counted from 0. From page 4 of 5 to
// index 0 the way forward is 5, 1 and the way back 3, 2, 1, so the jump goes forward. In the last
// case index 1 is page 2, where the banner already stands, so no step is expected.
TEST_F(CycleScrollViewTest, jumpingToAPageStepsTheShorterWayRound) {
    struct Case {
        size_t pictures;
        int32_t from;
        int32_t index;
        std::vector<int32_t> pagesSeen;
    };
    const Case cases[] = {
        {5, 4, 0, {5, 1}}, // forward 2 beats backward 3
        {4, 3, 0, {2, 1}}, // a tie goes backward
        {5, 1, 3, {2, 3, 4}},
        {5, 2, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " of " << c.pictures << " to index " << c.index);
        auto b = banner(c.pictures);
        b->setIsAutoScroll(false);
        b->scrollToPageWithIndex(c.from - 1);
        ASSERT_EQ(b->curPage(), c.from);
        class Steps : public CycleScrollViewDelegate {
        public:
            void cycleScrollViewDelegateDidScrollImageView(CycleScrollView&, int32_t page) override {
                // The same page may be reported several times in a row while scrolling; only a
                // change of page counts as a step.
                if (seen.empty() || seen.back() != page)
                    seen.push_back(page);
            }
            std::vector<int32_t> seen;
        };
        auto steps = std::make_shared<Steps>();
        // Set only after the banner has reached its starting page, so the steps of the first jump
        // aren't recorded.
        b->setDelegate(steps);
        b->scrollToPageWithIndex(c.index);
        EXPECT_EQ(b->curPage(), c.index + 1);
        // Reports of the starting page are no steps. Dropping them is sound because the shorter
        // way round never passes the starting page again.
        std::erase(steps->seen, c.from);
        EXPECT_EQ(steps->seen, c.pagesSeen);
        EXPECT_EQ(shown(*b), pictures[static_cast<size_t>(c.index)]);
        EXPECT_LE(b->pageViews().size(), 3u);
    }
}

TEST_F(CycleScrollViewTest, tapsReportTheOneBasedPage) {
    auto b = banner(3);
    b->setIsAutoScroll(false);
    auto recorder = std::make_shared<PageRecorder>();
    b->setDelegate(recorder);
    // The middle of the 320 × 128 banner. The first tap meets page 1 and the second, after the
    // jump to index 2, page 3.
    touch.tap(CGPointMake(160, 64));
    b->scrollToPageWithIndex(2);
    advance(1);
    touch.tap(CGPointMake(160, 64));
    EXPECT_EQ(recorder->taps, (std::vector<int32_t>{1, 3}));
}

TEST_F(CycleScrollViewTest, addressesLoadIntoThePagesOverThePlaceholder) {
    WebImageStandIn web;
    web.setUp();
    const std::string missing = web.url("/missing.txt");
    // Three elements, three outcomes: a picture that loads, an element that holds no picture, and
    // an address that fails. Page 1 is on screen, so the views hold elements 3, 1 and 2 in that
    // order: view 0 is the failing address and view 2 the empty element.
    VLPictureList list{web.url("/banner/1.jpg"), std::monostate(), missing};
    auto b =
        std::make_shared<CycleScrollView>(CGRectMake(0, 0, 320, 128), CycleScrollView::kHorizontal, &list);
    banners.push_back(b);
    b->setIsAutoScroll(false);
    auto placeholder = imageFromCacheWithName("defaultImage");
    EXPECT_EQ(shown(*b), placeholder);
    // Loading finishes in its own time, so the run loop turns until both results are in, for at
    // most 30 s. Waiting for the picture alone could check the failed page too early.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return shown(*b) != placeholder && WebImageStandIn::manager().isFailedURL(missing); }, 30));
    EXPECT_EQ(shown(*b)->pixelWidth(), 640);
    EXPECT_EQ(b->pageViews()[0]->image(), placeholder) << "a failed address keeps its placeholder";
    EXPECT_FALSE(b->pageViews()[2]->image()) << "an element that is no picture leaves its page as it was";
    WebImageStandIn::forgetEverything();
}

// The banner cell against the stand-in's banner lists and the local database.
class VLCycleImageTableViewCellTest : public UiTest {
protected:
    // The service has to be up before its profile can be read, and the profile has to be current
    // before a cell sends a request. The stored lists are emptied because a cell shows them at
    // once, and entries left by another test would appear as pages.
    void SetUp() override {
        UiTest::SetUp();
        m_web.setUp();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_web.service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        VLAlertView::resetForTesting();
        lists()->setHomeImageList({});
        lists()->setMusicImageList({});
    }
    void TearDown() override {
        // A cell has no banner until it was given data, hence the check. The banners are stopped
        // before the cells are released and the profile is restored.
        for (const auto& cell : cells)
            if (cell->ccScrollView())
                cell->ccScrollView()->destroy();
        cells.clear();
        VLHTTPManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
        WebImageStandIn::forgetEverything();
        UiTest::TearDown();
    }

    static const std::shared_ptr<MyListDBManager>& lists() { return DBManagerFactory::getMyListDBManager(); }

    std::shared_ptr<VLCycleImageTableViewCell> cell() {
        auto made = std::make_shared<VLCycleImageTableViewCell>(UITableViewCellStyle::Default, "banner");
        made->setFrame(CGRectMake(0, 0, 375, 150));
        window->addSubview(made);
        cells.push_back(made);
        return made;
    }

    static std::shared_ptr<ListInfo> entry(int64_t rid, const std::string& picture) {
        auto info = std::make_shared<ListInfo>();
        info->rid = rid;
        info->imageUrl = picture;
        return info;
    }

    // Counts the requests by a part of their path, so the query and the host don't matter.
    size_t focusRequests() {
        auto seen = m_web.service().requests().all();
        return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [](const auto& r) {
            return r.path.find("/GetFocus") != std::string::npos;
        }));
    }

    // Until the banner request was answered and its answer handled.
    void settle() {
        // A recorded request shows only that it arrived, so the loop then runs another 0.5 s, with
        // a condition that is never met, to let the answer be handled. A failing ASSERT here
        // leaves only this helper and not the calling test.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return focusRequests() > 0; }, 30));
        platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    }

    WebImageStandIn m_web;
    std::vector<std::shared_ptr<VLCycleImageTableViewCell>> cells;
};

TEST_F(VLCycleImageTableViewCellTest, showsTheStoredListAtOnceThenStoresTheServicesList) {
    // The ids 7 and 8 differ from those the service sends, which is how the wait below tells the
    // new list from the stored one.
    lists()->setMusicImageList({entry(7, "http://stored/a.jpg"), entry(8, "http://stored/b.jpg")});
    auto songs = cell();
    songs->loadMusicImageData();
    ASSERT_TRUE(songs->ccScrollView());
    EXPECT_EQ(songs->ccScrollView()->totalPage(), 2) << "the stored list, before any answer";
    // The music banner is a quarter as high as it is wide, 93.75 points at 375; the home banner
    // further down uses 0.4 and so is 150 high.
    EXPECT_EQ(songs->ccScrollView()->frame(), CGRectMake(0, 0, 375, 375 * 0.25));
    // The size alone wouldn't do: the stored list has two entries as well, so the wait would end
    // before the answer came. The first entry's id settles it.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return lists()->getMusicImageList().size() == 2 && lists()->getMusicImageList()[0]->rid == 1; },
        30));
    auto stored = lists()->getMusicImageList();
    EXPECT_EQ(*stored[0]->imageUrl, m_web.url("/banner/1.jpg"));
    EXPECT_EQ(songs->imageInfoArray().size(), 2u);
    EXPECT_EQ(songs->ccScrollView()->imagesArray()[1], VLPictureItem(m_web.url("/banner/2.jpg")));

    auto home = cell();
    home->loadHomeImageData();
    // Here the size is enough, because SetUp left the home list empty.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return lists()->getHomeImageList().size() == 3; }, 30));
    EXPECT_EQ(home->ccScrollView()->frame().size.height, 375 * 0.4);
    EXPECT_EQ(home->ccScrollView()->totalPage(), 3);
}

// An error status and a proper answer with an empty list must have the same effect: the cell and
// the database both keep the one stored entry.
TEST_F(VLCycleImageTableViewCellTest, keepsItsListWhenTheServiceFailsOrSendsNothing) {
    const devservice::ScriptedReply replies[] = {devservice::ScriptedReply(500, "oops", "text/plain"),
                                                 devservice::ScriptedReply(200, R"({"status":0,"list":[]})")};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.status);
        // Without this the second pass would count the request of the first, and settle would stop
        // waiting too soon.
        m_web.service().requests().clear();
        lists()->setHomeImageList({entry(9, "http://stored/only.jpg")});
        // The reply must be scripted before the cell loads, as it is meant for the very next
        // request to this path.
        m_web.service().scriptNext("api", "/nvl/mobile/GetFocus", reply);
        auto home = cell();
        home->loadHomeImageData();
        settle();
        ASSERT_EQ(home->imageInfoArray().size(), 1u);
        EXPECT_EQ(home->imageInfoArray()[0]->rid, 9);
        EXPECT_EQ(lists()->getHomeImageList().size(), 1u);
        EXPECT_EQ(home->ccScrollView()->totalPage(), 1);
    }
}

TEST_F(VLCycleImageTableViewCellTest, aTapBecomesTheEntryOfThatPageAndTheCloseButtonStaysInFront) {
    class Owner : public VLCycleImageTableViewCellDelegate {
    public:
        void cycleImageTableViewCellDelegate(VLCycleImageTableViewCell&,
                                             const std::shared_ptr<ListInfo>& info) override {
            chosen.push_back(info->rid);
        }
        std::vector<int64_t> chosen;
    };
    auto owner = std::make_shared<Owner>();
    int closes = 0;
    auto home = cell();
    home->setCycleImageTableViewCellDelegate(owner);
    home->setImageInfoArray({entry(31, "http://stored/1.jpg"), entry(32, "http://stored/2.jpg"),
                             entry(33, "http://stored/3.jpg")});
    home->initSubViews(150);
    home->addCloseButtonWithTarget([&] { ++closes; });
    // Building the subviews a second time, now with a placeholder, makes sure that the close
    // button added in between isn't covered or lost.
    home->initSubViews(150, imageFromCacheWithName("s_hotwork_focus_default"));
    auto banner = home->ccScrollView();
    banner->setIsAutoScroll(false);
    EXPECT_EQ(banner->subviews().back(), home->closeButton()) << "the close button in front";
    // The button's left edge is at 375 - 50 = 325, so it covers x from 325 to 345 and y from 10 to
    // 30.
    EXPECT_EQ(home->closeButton()->frame(), CGRectMake(375 - 50, 10, 20, 20));
    platform::TouchDriver touch(host);
    touch.tap(*home->closeButton());
    EXPECT_EQ(closes, 1);
    banner->scrollToPageWithIndex(1);
    // Well clear of the close button, so the tap goes to the page itself.
    touch.tap(CGPointMake(187, 100));
    // Index 1 is page 2, whose entry has id 32. The list holds nothing else, so the tap on the
    // close button wasn't also taken as a choice of page 1.
    EXPECT_EQ(owner->chosen, std::vector<int64_t>{32});
}

} // namespace
