/*
 * Checks the square screen from its first load to the screens it leads to: the grid of works, the
 * banner row, the paged category buttons and the region title. Most tests set the stored region,
 * kept works or scripted replies first, because the square reads them as it opens, and then call
 * open, which returns once the square's first requests are answered. Later steps go through real
 * taps or, where a touch adds nothing, through a direct call to the delegate method. Results are
 * read from the top of the navigation stack, the play centre's record, the local databases and the
 * requests the service received.
 */
#include "ui/square/DiscoveryFixture.h"

#include "app/Web/VLGameListWebViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "base/category/UIImage+Extended.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "support/StartedRequests.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/songs/SongsNeighbours.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/square/VLLocationViewController.h"
#include "ui/square/VLNearbyViewController.h"
#include "ui/square/VLRegionCell.h"
#include "ui/square/VLSquareViewController.h"
#include "ui/square/VLSuperStarViewController.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <map>

namespace {

using Square = VLSquareViewController;

// Adds to the discovery fixture what the square's tests share: opening the screen, building
// replies and banners, and reading the tiles back as plain numbers that can be compared with an
// expected grid.
class SquareScreenTest : public DiscoveryFixture {
protected:
    // Used both to script the grid's reply and to count its requests, so the two cannot drift
    // apart.
    static constexpr const char* kRegionWorks = "/IndexWorksOfNewByRegion";

    // Opens the square and waits until what it asked for as it appeared (the
    // grid, the banners) was answered: an answer reloads the table, which
    // would move the rows under a tap.
    std::shared_ptr<Square> open() {
        auto square = std::make_shared<Square>();
        StartedRequests asked([&] {
            push(square);
            frame();
        });
        EXPECT_TRUE(until([&] { return asked.answered(); }));
        frame();
        return square;
    }
    // Holds as soon as the service has recorded that many requests, which can be before the answer
    // reaches the screen. A test that needs the new works must also wait on workList.
    bool fetched(size_t count) {
        return until([&] { return requestsTo(kRegionWorks).size() >= count; });
    }
    // A region list of n works as the service sends it.
    static std::string listOf(size_t n) {
        // Ids and names follow the position: listOf(2) gives wid 7000 named W0 and wid 7001 named
        // W1. Starting from an explicit array keeps the list an empty array, not null, when n is
        // 0.
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i)
            list.push_back({{"wid", 7000 + i}, {"wn", "W" + std::to_string(i)}, {"wa", "U"}});
        return nlohmann::json{{"status", 0}, {"msg", {{"list", list}}}}.dump();
    }
    // The work index each tile of a grid row shows, -1 for a hidden tile.
    static std::vector<int64_t> tilesOf(const std::shared_ptr<UITableViewCell>& cell) {
        // The first row's cell class has two tiles and the other rows' class has three, so the
        // length of the result also tells which class was used. A null cell or one of another
        // class gives an empty result.
        std::vector<std::shared_ptr<VLHotWorkContentItem>> tiles;
        if (auto first = std::dynamic_pointer_cast<VLHotWorkSpecialTableViewCell>(cell))
            tiles = {first->leftHotWorkItem(), first->rightHotWorkItem()};
        else if (auto row = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(cell))
            tiles = {row->leftHotWorkItem(), row->midHotWorkItem(), row->rightHotWorkItem()};
        std::vector<int64_t> shown;
        for (const auto& tile : tiles)
            shown.push_back(tile->isHidden() ? -1 : tile->hotWorkIndex());
        return shown;
    }
    // Null when the table gives no cell of this class for the row, so callers assert the result
    // before using it.
    std::shared_ptr<VLClassifyCell> classifyCell(const std::shared_ptr<Square>& square) {
        return std::dynamic_pointer_cast<VLClassifyCell>(square->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRow(0, Square::kClassifySection)));
    }
    // Taps category button i, turning to the second page for 4 to 7.
    void tapCategory(const std::shared_ptr<Square>& square, int index) {
        // Button 5, for example, needs the scroll view moved one full width before it can be
        // touched. The assertion ends only this helper, not the test that called it.
        auto cell = classifyCell(square);
        ASSERT_TRUE(cell);
        const double width = cell->scrollView()->frame().size.width;
        cell->scrollView()->setContentOffset(CGPointMake(index < 4 ? 0 : width, 0));
        tap(*cell->buttonAt(index));
    }
    // Writes straight to the local database, with no request. Call it before opening the square
    // that should show the banners.
    void storeBanners(const std::vector<std::string>& details) {
        MyListDBManager::List list;
        for (size_t i = 0; i < details.size(); ++i) {
            auto item = std::make_shared<ListInfo>();
            item->name = "Banner " + std::to_string(i);
            item->detail = details[i];
            list.push_back(item);
        }
        DBManagerFactory::getMyListDBManager()->setHomeImageList(list);
    }
    // Asks the square for the height directly, so the value is current even before the table is
    // laid out again.
    double bannerHeight(const std::shared_ptr<Square>& square) {
        return square->heightForRowAtIndexPath(*square->tableView(),
                                               NSIndexPath::indexPathForRow(0, Square::kBannerSection));
    }
};

TEST_F(SquareScreenTest, theGridPutsTwoWorksInTheFirstRowAndThreeInEachOther) {
    // Maps a number of works to the rows expected. With 6 works the first row takes 0 and 1, the
    // second 2 to 4, and the third holds 5 beside two hidden tiles; with none there is no row at
    // all.
    const std::map<size_t, std::vector<std::vector<int64_t>>> grids = {
        {0, {}},
        {1, {{0, -1}}},
        {2, {{0, 1}}},
        {3, {{0, 1}, {2, -1, -1}}},
        {5, {{0, 1}, {2, 3, 4}}},
        {6, {{0, 1}, {2, 3, 4}, {5, -1, -1}}},
    };
    for (const auto& [n, grid] : grids) {
        // Scripted before the square opens, because opening it is what sends the request.
        scriptApi(kRegionWorks, 200, listOf(n));
        auto square = open();
        ASSERT_TRUE(until([&] { return square->workList().size() == n; })) << n;
        auto table = square->tableView();
        EXPECT_EQ(table->numberOfSections(), 3) << n;
        ASSERT_EQ(table->numberOfRowsInSection(Square::kWorksSection), static_cast<long>(grid.size())) << n;
        EXPECT_EQ(table->numberOfRowsInSection(Square::kBannerSection), 1);
        EXPECT_EQ(table->numberOfRowsInSection(Square::kClassifySection), 1);
        for (size_t row = 0; row < grid.size(); ++row) {
            auto path = NSIndexPath::indexPathForRow(static_cast<long>(row), Square::kWorksSection);
            EXPECT_EQ(tilesOf(square->cellForRowAtIndexPath(*table, path)), grid[row])
                << n << " works, row " << row;
            // Only the first row has the height of the two-tile layout; all later rows share the
            // other one.
            EXPECT_DOUBLE_EQ(square->heightForRowAtIndexPath(*table, path),
                             VLWorkGridNeighbours::hotWorkCellHeight(row == 0));
        }
        // Removes this square so that the next size is opened over the plain root screen.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SquareScreenTest, aTileTapPlaysTheWholeGridFromThatWork) {
    scriptApi(kRegionWorks, 200, listOf(5));
    auto square = open();
    ASSERT_TRUE(until([&] { return square->workList().size() == 5; }));
    // The second row has to be on screen before its tile can be found and touched.
    square->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(1, Square::kWorksSection),
                                                UITableViewScrollPosition::Top, false);
    frame();
    auto row = std::dynamic_pointer_cast<VLHotWorkTableViewCell>(
        square->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, Square::kWorksSection)));
    ASSERT_TRUE(row);
    tap(*row->midHotWorkItem());
    ASSERT_EQ(playCenter->played.size(), 1u);
    // The second row holds works 2, 3 and 4, so its middle tile is index 3. The play centre gets
    // the whole list along with that index, not a list cut at the tapped work.
    EXPECT_EQ(playCenter->played[0].first, widsOf(square->workList()));
    EXPECT_EQ(playCenter->played[0].second, 3);
}

TEST_F(SquareScreenTest, theGridShowsTheKeptWorksAtOnceThenTheServicesAndKeepsThem) {
    // Region and kept works are stored before the square exists, since it reads both while its
    // view loads.
    DBManagerFactory::getConfigDBManager()->setUserRegionID(2);
    DBManagerFactory::getHotOpusDBManager()->setHotOpusList({work(9001, "kept"), work(9002, "kept too")},
                                                            HotOpusDBManager::kTypeSquareHot);
    // Nothing of the answer can arrive before the main queue runs again.
    auto square = std::make_shared<Square>();
    square->view();
    EXPECT_EQ(widsOf(square->workList()), (std::vector<std::string>{"9001", "9002"}));
    // Two kept works fit into the two-tile first row, hence a single row.
    EXPECT_EQ(square->tableView()->numberOfRowsInSection(Square::kWorksSection), 1);
    EXPECT_EQ(hud->calls.front(), "loading:正在加载...");
    push(square);

    // Waits for the first work to change, because the kept list already satisfies a check for a
    // non-empty grid.
    ASSERT_TRUE(until([&] { return !square->workList().empty() && square->workList()[0]->wid != 9001; }));
    EXPECT_EQ(widsOf(square->workList()), (std::vector<std::string>{"5002", "5001"}))
        << "Shanghai's, newest first";
    // The answer replaces the kept works in the database, so the next opening would start from
    // 5002 and 5001 instead of 9001 and 9002.
    EXPECT_EQ(widsOf(DBManagerFactory::getHotOpusDBManager()->getHotOpusListWithType(
                  HotOpusDBManager::kTypeSquareHot)),
              widsOf(square->workList()));
    EXPECT_EQ(hud->calls.back(), "dismiss");
    // Loading the view early and pushing it afterwards must not send the request twice.
    ASSERT_EQ(requestsTo(kRegionWorks).size(), 1u);
    EXPECT_NE(requestsTo(kRegionWorks)[0].target.find("regionid=2&type=5"), std::string::npos);
}

TEST_F(SquareScreenTest, theTilesShowTheirWorksPictures) {
    DBManagerFactory::getConfigDBManager()->setUserRegionID(2);
    auto square = open();
    ASSERT_TRUE(until([&] { return square->workList().size() == 2; }));
    auto row = std::dynamic_pointer_cast<VLHotWorkSpecialTableViewCell>(
        square->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, Square::kWorksSection)));
    ASSERT_TRUE(row);
    const auto placeholder = imageFromCacheWithName("s_hotwork_threeItem_default");
    for (const auto& tile : {row->leftHotWorkItem(), row->rightHotWorkItem()}) {
        ASSERT_FALSE(tile->isHidden());
        // A tile counts as loaded only when it has an image and that image is not the placeholder,
        // so a tile with no image at all keeps the wait going.
        EXPECT_TRUE(until([&] {
            auto shown = tile->workImageView()->imageView()->image();
            return shown && shown != placeholder;
        })) << "tile " << tile->hotWorkIndex();
    }
}

TEST_F(SquareScreenTest, aFailedFetchKeepsTheGridAndSaysNothing) {
    DBManagerFactory::getHotOpusDBManager()->setHotOpusList({work(9001, "kept")},
                                                            HotOpusDBManager::kTypeSquareHot);
    // Both the status and the body are unusable: the reply is a 500 and its text is not JSON.
    scriptApi(kRegionWorks, 500, "down");
    auto square = open();
    ASSERT_TRUE(fetched(1));
    // The recorded request shows only that the fetch was sent; the dismissed HUD shows that its
    // failure was handled, so the grid is checked after it.
    ASSERT_TRUE(until([&] { return !hud->calls.empty() && hud->calls.back() == "dismiss"; }));
    EXPECT_EQ(widsOf(square->workList()), std::vector<std::string>{"9001"});
    EXPECT_TRUE(VLAlertView::shownForTesting().empty());
}

TEST_F(SquareScreenTest, theBannerRowShowsOnlyAStoredListUntilItIsClosed) {
    // The height expected for a visible banner row follows the screen width: a width of 320 would
    // give 320 * 0.4 - 1 = 127.
    const double shown = UIScreen::mainScreen().bounds().size.width * 0.4 - 1;
    // The service's answer stores nothing new while these rows are checked.
    scriptApi("/GetFocus", 200, R"({"status":0,"list":[]})");
    auto square = open();
    EXPECT_EQ(bannerHeight(square), 0) << "no stored banners";
    ASSERT_TRUE(square->cycleImageCell());
    EXPECT_TRUE(square->cycleImageCell()->isHidden());
    ASSERT_TRUE(until([&] { return requestsTo("/GetFocus").size() == 1; })) << "it still asks for banners";
    nav->popViewControllerAnimated(false);

    storeBanners({"act=play&para=1", "act=board&para=1"});
    // Scripted a second time because the first reply was used up by the square just closed, and
    // the new one asks again.
    scriptApi("/GetFocus", 200, R"({"status":0,"list":[]})");
    square = open();
    EXPECT_DOUBLE_EQ(bannerHeight(square), shown);
    ASSERT_TRUE(square->cycleImageCell());
    EXPECT_FALSE(square->cycleImageCell()->isHidden());

    tap(*square->cycleImageCell()->closeButton());
    EXPECT_FALSE(square->showADScrollView());
    // The height drops to 0 as soon as the row is closed, while the cell's hidden state is checked
    // only after another frame.
    EXPECT_EQ(bannerHeight(square), 0);
    frame();
    EXPECT_TRUE(square->cycleImageCell()->isHidden());
}

TEST_F(SquareScreenTest, bannerDetailsSplitIntoKeysAndValues) {
    using Fields = std::map<std::string, std::string>;
    // Each field is cut at its first "=", so "a=b=c" gives the value "b=c". A field with no "=" or
    // with an empty key is dropped, an empty value is kept, and a repeated key takes the last
    // value.
    struct Case {
        const char* text;
        Fields fields;
    } cases[] = {
        {"act=play&para=123", {{"act", "play"}, {"para", "123"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"=x", {}},
        {"x", {}},
        {"act=url&act=board", {{"act", "board"}}},
        {"", {}},
        {"act=&para=", {{"act", ""}, {"para", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Square::parseUrlToDictionary(c.text), c.fields) << c.text;
}

TEST_F(SquareScreenTest, eachBannerActOpensItsScreenAndOthersOpenNothing) {
    auto square = open();
    auto banner = std::make_shared<VLCycleImageTableViewCell>(UITableViewCellStyle::Default, "banner");
    // Calls the delegate method with a banner made here, so details the service would not send can
    // be tried, including none at all.
    auto tapBanner = [&](const std::optional<std::string>& detail) {
        auto info = std::make_shared<ListInfo>();
        info->name = "夏日歌会";
        info->detail = detail;
        square->cycleImageTableViewCellDelegate(*banner, info);
        settle(0.5);
    };

    tapBanner("act=play&para=123");
    ASSERT_EQ(playCenter->played.size(), 1u);
    EXPECT_EQ(playCenter->played[0].first, std::vector<std::string>{"123"});

    // Needed before the board act, whose result screen comes from the songs folder.
    SongsNeighbours::install();
    tapBanner("act=board&para=7");
    auto board = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->title(), "夏日歌会");
    EXPECT_EQ(board->rid(), 7);
    nav->popToViewController(square, false);

    // Here para stands before act, which shows that the order of the fields does not matter.
    tapBanner("para=http://127.0.0.1:1/summer&act=url");
    auto page = std::dynamic_pointer_cast<VLGameListWebViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->gameListInfo()->detail, "http://127.0.0.1:1/summer");
    EXPECT_EQ(page->gameListInfo()->name, "夏日歌会");
    nav->popToViewController(square, false);

    // None of these names a known act: the detail is absent or empty, the act is unknown, missing
    // or has no value, or a very long field without "=" comes before an unknown act.
    for (const std::optional<std::string>& detail :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"act=dance"}, std::optional<std::string>{"para=5"},
          std::optional<std::string>{"act"},
          std::optional<std::string>{std::string(200000, 'x') + "&act=sing"}}) {
        // The square must still be on top after each detail. The failure message is cut to 20
        // characters so that the long case does not flood the output.
        tapBanner(detail);
        EXPECT_EQ(top(), square) << detail.value_or("(none)").substr(0, 20);
    }
    // Still the one play from the first banner; the details that open nothing must not start
    // playback either.
    EXPECT_EQ(playCenter->played.size(), 1u);
}

TEST_F(SquareScreenTest, aTapOnTheStandInsBannerPlaysItsWork) {
    auto square = open();
    // No reply is scripted here, so the three banners are the service's own. They reach the
    // database on their own schedule, apart from the grid.
    ASSERT_TRUE(
        until([&] { return DBManagerFactory::getMyListDBManager()->getHomeImageList().size() == 3; }));
    // The table lays out the stored banners on its next reload.
    square->tableView()->reloadData();
    settle(0.5);
    ASSERT_TRUE(square->cycleImageCell());
    ASSERT_FALSE(square->cycleImageCell()->isHidden());
    tap(*square->cycleImageCell()->ccScrollView());
    ASSERT_EQ(playCenter->played.size(), 1u);
    EXPECT_EQ(playCenter->played[0].first, std::vector<std::string>{"5001"});
}

TEST_F(SquareScreenTest, thePageControlFollowsTheNearestPage) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The page changes exactly at half a width: with a width of 320, offset 159 is still page 0
    // and offset 160 is page 1.
    struct Case {
        double offset;
        long page;
    } cases[] = {{0, 0}, {width / 2 - 1, 0}, {width / 2, 1}, {width, 1}};
    auto square = open();
    auto cell = classifyCell(square);
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        // Checks the calculation by itself first, then that scrolling the real cell passes its
        // result on to the page control.
        EXPECT_EQ(VLClassifyCell::pageForOffset(c.offset, width), c.page) << c.offset;
        cell->scrollView()->setContentOffset(CGPointMake(c.offset, 0));
        EXPECT_EQ(cell->pageControl()->currentPage(), c.page) << c.offset;
    }
}

TEST_F(SquareScreenTest, eachCategoryOpensItsScreenForTheRegion) {
    // The region is stored before opening, so that each list can be checked for having received 13
    // from the square.
    DBManagerFactory::getConfigDBManager()->setUserRegionID(13);
    auto square = open();
    // Work types do not follow the button order: button 0 opens type 9 and button 1 type 6.
    // Buttons 4 and 6 lead to screens of their own and are checked after the loop.
    struct Case {
        int index;
        int64_t workType;
        const char* title;
    } lists[] = {
        {0, 9, "最受欢迎"}, {1, 6, "霸主区"}, {2, 7, "红人区"}, {3, 8, "新秀区"}, {5, 10, "最新作品"}};
    for (const auto& c : lists) {
        tapCategory(square, c.index);
        auto list = std::dynamic_pointer_cast<VLWorkPublicViewController>(top());
        ASSERT_TRUE(list) << c.index;
        EXPECT_EQ(list->workType(), c.workType);
        EXPECT_EQ(list->regionID(), 13);
        EXPECT_EQ(list->navItem()->title(), c.title);
        nav->popToViewController(square, false);
        settle();
    }
    tapCategory(square, 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLSuperStarViewController>(top()));
    nav->popToViewController(square, false);
    tapCategory(square, 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLNearbyViewController>(top()));
}

// On a fresh service every list the square opens has works to show, for the
// whole country and for each region where works were sung.
TEST_F(SquareScreenTest, everyWorksListOfTheSquareShowsTilesInEveryRegionWithWorks) {
    // Region 0 is the whole country. A new square is opened for each region because the stored
    // region is read on opening.
    for (int64_t region : {0, 2, 11, 19}) {
        DBManagerFactory::getConfigDBManager()->setUserRegionID(region);
        auto square = open();
        // The grid's answer reloads the table: the categories are tapped after it.
        ASSERT_TRUE(until([&] { return !hud->calls.empty() && hud->calls.back() == "dismiss"; }));
        for (int index : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE("region " + std::to_string(region) + ", entry " + std::to_string(index));
            tapCategory(square, index);
            auto list = std::dynamic_pointer_cast<VLWorkPublicViewController>(top());
            ASSERT_TRUE(list);
            // The list has no value until it is set, which keeps "not answered yet" apart from
            // "answered with no works"; the row count below then rules out the second.
            ASSERT_TRUE(until([&] { return list->workList().has_value(); }));
            frame();
            ASSERT_GE(list->tableView()->numberOfRowsInSection(0), 1);
            auto first = list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
            ASSERT_TRUE(first);
            // Works for either layout, since tilesOf reads both cell classes and puts the leftmost
            // tile first.
            EXPECT_EQ(tilesOf(first).front(), 0) << "the first tile shows the first work";
            nav->popToViewController(square, false);
            settle();
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SquareScreenTest, theFriendsCategoryAsksALoggedOutUserToLogInAndOpensNothingElse) {
    auto square = open();
    tapCategory(square, 7);
    EXPECT_EQ(alertMessage(), Square::kLoginFirstText);
    // Answer 0 turns the login down and leaves the square on top; answer 1, given to the second
    // alert, goes on to the login screen.
    answerAlert(0);
    EXPECT_EQ(top(), square);

    tapCategory(square, 7);
    answerAlert(1);
    auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
    ASSERT_TRUE(login);
    // The login screen is represented by a placeholder, which keeps the name of the class that was
    // asked for.
    EXPECT_EQ(login->className(), "VLLoginViewController");
    nav->popToViewController(square, false);

    // With a session in place the same button opens the friends screen directly and raises no
    // alert.
    logIn(kLyra, "Lyra");
    tapCategory(square, 7);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLFriendsViewController>(top()));
    EXPECT_FALSE(shownAlert());
}

TEST_F(SquareScreenTest, pickingARegionRetitlesAndOnlyAnotherRegionFetchesAgain) {
    DBManagerFactory::getConfigDBManager()->setUserRegionID(2);
    auto square = open();
    // Before any choice the title is the bare region name; the suffix appears only once a region
    // is picked, even if it is the same one.
    EXPECT_EQ(square->titleButton()->titleLabel()->text(), "上海");
    ASSERT_TRUE(fetched(1));
    // Opens the chooser with a real tap but reports the choice by calling its cell callback with a
    // throwaway cell, so a region can be picked by name without scrolling to it.
    auto pick = [&](const std::string& name) {
        tap(*square->titleButton());
        auto chooser = std::dynamic_pointer_cast<VLLocationViewController>(top());
        ASSERT_TRUE(chooser);
        EXPECT_TRUE(chooser->enabledCountry());
        chooser->regionCellButtonClick(*std::make_shared<VLRegionCell>(UITableViewCellStyle::Default, "r"),
                                       name);
        settle(1);
    };

    pick("上海");
    EXPECT_EQ(square->titleButton()->titleLabel()->text(), "上海榜");
    // A request that should not come cannot be waited for, so extra time is given for one to show
    // up before the count is checked.
    settle(0.5);
    EXPECT_EQ(requestsTo(kRegionWorks).size(), 1u) << "the same region fetches nothing";

    pick("浙江");
    EXPECT_EQ(square->titleButton()->titleLabel()->text(), "浙江榜");
    EXPECT_EQ(square->curRegionID(), 11);
    // The choice is also written to the database, where the next square to open will find it.
    EXPECT_EQ(DBManagerFactory::getConfigDBManager()->userRegionID(), 11);
    ASSERT_TRUE(until([&] { return widsOf(square->workList()) == std::vector<std::string>{"5003"}; }));
    // Two in total: one from opening and one from the change to region 11, with none from picking
    // Shanghai again.
    ASSERT_EQ(requestsTo(kRegionWorks).size(), 2u);
    EXPECT_NE(requestsTo(kRegionWorks)[1].target.find("regionid=11"), std::string::npos);
}

// The square's works stand where they were sung: choosing Shanghai, where
// the user is, fills the grid with the works sung there.
TEST_F(SquareScreenTest, choosingShanghaiFillsTheGridWithItsWorks) {
    auto square = open();
    // The first request has to be recorded before the choice, because the wait after the tap
    // counts two of them.
    ASSERT_TRUE(fetched(1));
    tap(*square->titleButton());
    auto chooser = std::dynamic_pointer_cast<VLLocationViewController>(top());
    ASSERT_TRUE(chooser);
    // The southeast's first row: Shandong, Jiangsu, Shanghai.
    chooser->tableView()->scrollToRowAtIndexPath(NSIndexPath{4, 0}, UITableViewScrollPosition::Middle, false);
    frame();
    auto row = std::dynamic_pointer_cast<VLRegionCell>(chooser->tableView()->cellForRowAtIndexPath({4, 0}));
    ASSERT_TRUE(row);
    // Confirms that the button about to be tapped carries the expected region, so a change in the
    // chooser's layout fails here and not later as a wrong grid.
    ASSERT_EQ(row->rightButton()->titleForState(UIControlStateNormal), "上海");
    tap(*row->rightButton());
    // Waits for both effects of the tap: the chooser has left the stack and the square has sent
    // its second request.
    ASSERT_TRUE(until([&] { return top() == square && requestsTo(kRegionWorks).size() == 2; }));
    ASSERT_TRUE(until([&] { return square->workList().size() == 2; }));
    EXPECT_EQ(widsOf(square->workList()), (std::vector<std::string>{"5002", "5001"}));
    EXPECT_EQ(square->titleButton()->titleLabel()->text(), "上海榜");
    frame();
    EXPECT_EQ(tilesOf(square->cellForRowAtIndexPath(*square->tableView(),
                                                    NSIndexPath::indexPathForRow(0, Square::kWorksSection))),
              (std::vector<int64_t>{0, 1}));
}

TEST_F(SquareScreenTest, theTabScreenShowsTheSquareFirstWithNoBottomInset) {
    // Made through the shared factory instead of open, so the square is built the way the tab
    // screen gets it.
    auto square = std::dynamic_pointer_cast<Square>(VLNeighbours::shared().makeSquareViewController());
    ASSERT_TRUE(square);
    push(square);
    EXPECT_EQ(square->tableView()->contentInset().bottom, 0);
    // Asks for scroll-to-top to be turned off, then checks that the table still has it on.
    square->setScrollToTop(false);
    EXPECT_TRUE(square->tableView()->scrollsToTop()) << "the tab screen's calls leave the table as it is";
}

} // namespace
