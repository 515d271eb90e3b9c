#include "RankScreensFixture.h"

#include "app/Web/VLGameListWebViewController.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "ui/square/VLGameListViewController.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using devservice::ScriptedReply;

// A null status leaves the key out altogether, which is a different case from sending 0.
nlohmann::json match(int64_t bid, const nlohmann::json& status) {
    nlohmann::json entry = {{"id", bid},
                            {"text", "Match " + std::to_string(bid)},
                            {"link", "http://share.lyrano.test/match/" + std::to_string(bid)},
                            {"attach", ""}};
    if (!status.is_null())
        entry["status"] = status;
    return entry;
}

// The match list on its own, pushed as a page of the tab, on a 320-point screen.
class GameListTest : public RankScreensFixture {
protected:
    void SetUp() override {
        RankScreensFixture::SetUp();
        // The banner sizes expected below are worked out for a width of 320 points, so both the
        // screen and the window already set up are brought to that size.
        UIScreen::mainScreen().setProfile({{320, 568}, 2});
        window->setFrame(UIScreen::mainScreen().bounds());
    }
    // Pass false to look at the page while its fetch is still running.
    std::shared_ptr<VLGameListViewController> open(bool waitForAnswer = true) {
        auto page = push(std::make_shared<VLGameListViewController>());
        if (waitForAnswer) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a function that returns one.
            EXPECT_TRUE(until([&] { return !page->isloding(); }));
        }
        settle(0.2);
        return page;
    }
    std::vector<std::string> shownNames(const VLGameListViewController& page) {
        std::vector<std::string> names;
        for (const auto& entry : page.gameListArray())
            names.push_back(entry->name.value_or(""));
        return names;
    }
    // The banners and the layers over them, by their tag, in the order they were added.
    static std::vector<std::shared_ptr<UIButton>> buttonsTagged(const UIScrollView& scroll, long tag) {
        // A banner and the layer over it share a tag. Subviews run from back to front, so front()
        // of the result is the banner and back() is whatever receives the tap.
        std::vector<std::shared_ptr<UIButton>> found;
        for (const auto& sub : scroll.subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(sub); button && button->tag() == tag)
                found.push_back(button);
        return found;
    }
    // Pictures are compared by pointer, which works because the cache hands out the same object
    // for the same name.
    static size_t countOf(const UIScrollView& scroll, const std::string& imageName) {
        size_t count = 0;
        for (const auto& sub : scroll.subviews())
            if (auto picture = std::dynamic_pointer_cast<UIImageView>(sub);
                picture && picture->image() == imageFromCacheWithName(imageName))
                ++count;
        return count;
    }
};

TEST_F(GameListTest, matchesWithoutAStateAboveZeroAreNotListed) {
    scriptApi(
        "/GetGameList", 200,
        nlohmann::json{{"status", 0}, {"list", {match(1, 0), match(2, nullptr), match(3, -2), "x"}}}.dump());
    auto page = open();
    EXPECT_TRUE(page->gameListArray().empty());
    EXPECT_FALSE(page->scrollView());
    EXPECT_EQ(shownError(*page->errorView()), "暂时没有比赛");
}

TEST_F(GameListTest, bannersComeInTheOrderOfTheirStatesWithTheirMarks) {
    scriptApi(
        "/GetGameList", 200,
        nlohmann::json{{"status", 0}, {"list", {match(31, 3), match(11, 1), match(21, 2), match(41, 4)}}}
            .dump());
    auto page = open();
    EXPECT_EQ(shownNames(*page), (std::vector<std::string>{"Match 11", "Match 21", "Match 31", "Match 41"}));
    ASSERT_TRUE(page->scrollView());
    const auto& scroll = *page->scrollView();

    // Five points are left on each side, which gives 320 - 10 = 310. The height keeps the 307 by
    // 128 shape: 310 * 128 / 307 is about 129.25.
    const CGSize size = VLGameListViewController::bannerSizeForWidth(320);
    EXPECT_DOUBLE_EQ(size.width, 310);
    EXPECT_DOUBLE_EQ(size.height, 310.0 * 128 / 307);
    EXPECT_NEAR(size.height, 129.25, 0.01);
    auto first = buttonsTagged(scroll, 120), second = buttonsTagged(scroll, 121);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(CGRectEqualToRect(first[0]->frame(), CGRectMake(5, 5, 310, size.height)));
    // Each banner takes its height plus a gap of 5, so the second starts near 139.25 and four of
    // them fill about 542 points.
    EXPECT_DOUBLE_EQ(second[0]->frame().origin.y, 5 + size.height + 5);
    EXPECT_DOUBLE_EQ(scroll.contentSize().height, 5 + 4 * (size.height + 5));

    EXPECT_EQ(countOf(scroll, "gamewillBegin"), 1u) << "only the upcoming match wears the badge";
    auto ended = buttonsTagged(scroll, 122);
    ASSERT_EQ(ended.size(), 2u) << "the ended match's banner and the layer over it";
    EXPECT_DOUBLE_EQ(ended[1]->alpha(), 0.4);
    // State 4 gets a banner but no layer: the dark layer belongs to state 3 alone.
    EXPECT_EQ(buttonsTagged(scroll, 123).size(), 1u);

    // The dark layer shows: the ended banner is darker than the banner above it.
    frame();
    const CGRect endedRect = ended[0]->convertRectToView(ended[0]->bounds(), window.get());
    const CGRect plainRect = second[0]->convertRectToView(second[0]->bounds(), window.get());
    // Both samples lie 20 points in from their banner's corner, so the same spot of each is
    // compared and the layer makes the difference.
    const RGBA8 dimmed = at(endedRect.origin.x + 20, endedRect.origin.y + 20);
    const RGBA8 plain = at(plainRect.origin.x + 20, plainRect.origin.y + 20);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, plain.r + plain.g + plain.b);
}

TEST_F(GameListTest, bannersOfStatesOneToThreeOpenTheirPagesAndLaterOnesNothing) {
    scriptApi("/GetGameList", 200,
              nlohmann::json{{"status", 0}, {"list", {match(31, 3), match(11, 1), match(41, 4)}}}.dump());
    auto page = open();
    ASSERT_TRUE(page->scrollView());
    // Takes the last button of the tag, so that for the ended match the tap goes to the layer on
    // top and not to the banner it covers.
    auto banner = [&](long index) { return buttonsTagged(*page->scrollView(), 120 + index).back(); };

    tap(*banner(2));
    EXPECT_EQ(top(), page) << "a match past its results opens nothing";

    // After sorting, 0 is match 11 and 1 is match 31. The page is popped after each round, since
    // the next banner can only be tapped with the list on top.
    for (long index : {0L, 1L}) {
        tap(*banner(index));
        settle(0.5);
        auto web = topAs<VLGameListWebViewController>();
        ASSERT_TRUE(web) << index;
        EXPECT_EQ(web->navItem()->title(), index == 0 ? "Match 11" : "Match 31");
        nav->popViewControllerAnimated(false);
        settle(0.5);
    }
}

TEST_F(GameListTest, theEmptyViewWaitsForTheFetchAndATapOnItFetchesAgain) {
    ScriptedReply slow(200, nlohmann::json{{"status", 0}, {"list", nlohmann::json::array()}}.dump());
    // Holds the answer back for a second, long enough to call for a reload in the middle of the
    // fetch.
    slow.delaySeconds = 1.0;
    service().scriptNext("api", "/nvl/mobile/GetGameList", slow);
    auto page = open(false);
    EXPECT_TRUE(page->isloding());
    page->reloadScrollView();
    EXPECT_TRUE(page->errorView()->isHidden()) << "no empty view while a fetch runs";
    ASSERT_TRUE(until([&] { return !page->isloding(); }));
    settle(0.2);
    EXPECT_EQ(shownError(*page->errorView()), "暂时没有比赛");

    // Scripted for one request only: the tap below gets the failure, and the tap after it gets the
    // seeded list.
    scriptApi("/GetGameList", 500, "");
    tap(*page->errorView());
    ASSERT_TRUE(until([&] { return !page->isloding(); }));
    settle(0.2);
    // One request from opening and one from the tap. The reload during the fetch sent none of its
    // own.
    EXPECT_EQ(requestCount("/GetGameList"), 2u);
    EXPECT_EQ(shownError(*page->errorView()), "暂时没有比赛") << "a failure shows the empty view too";

    tap(*page->errorView());
    ASSERT_TRUE(until([&] { return page->scrollView() != nullptr; }));
    settle(0.2);
    EXPECT_TRUE(page->errorView()->isHidden());
    EXPECT_EQ(shownNames(*page).size(), 4u) << "the stand-in's seeded matches";
}

// The columns of a picture's lower third that hold white ink (the title the
// stand-in writes on its dark band), as the first and one past the last.
std::pair<int, int> titleInk(const UIImage& picture) {
    // Starts with the bounds crossed, so a picture without ink returns first above last, which the
    // caller's check catches. Ink in columns 40 to 59 gives {40, 60}, a width of 20.
    int first = picture.pixelWidth(), last = 0;
    for (int y = picture.pixelHeight() * 7 / 10; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const RGBA8 pixel = picture.pixelAt(x, y);
            // The darkest channel must exceed 200, so bright but coloured pixels do not count as
            // ink.
            if (std::min({pixel.r, pixel.g, pixel.b}) > 200) {
                first = std::min(first, x);
                last = std::max(last, x + 1);
            }
        }
    return {first, last};
}

TEST_F(GameListTest, theStandInsBannersShowTheirMatchesTitles) {
    // The list shows a match as its banner alone: its title must be on it.
    const std::string shortTitle = "K", longTitle = "冬季总决赛 Winter Grand Finals";
    // The titles are changed before the page opens, so that the list and the banner pictures are
    // both made from the new text.
    store().execute("UPDATE matches SET text = ? WHERE bid = 2", {shortTitle});
    store().execute("UPDATE matches SET text = ? WHERE bid = 3", {longTitle});
    auto page = open();
    ASSERT_TRUE(page->scrollView());
    const auto names = shownNames(*page);
    ASSERT_EQ(names.size(), 4u);
    auto picture = [&](size_t index) {
        auto banner = buttonsTagged(*page->scrollView(), 120 + static_cast<long>(index)).front();
        return banner->backgroundImageForState(UIControlStateNormal);
    };
    auto placeholder = imageFromCacheWithName("s_hotwork_focus_default");
    // Pictures arrive one by one after the list does. Until then a banner has none or shows the
    // placeholder, whose pixels would say nothing about titles.
    ASSERT_TRUE(until([&] {
        for (size_t index = 0; index < names.size(); ++index)
            if (!picture(index) || picture(index) == placeholder)
                return false;
        return true;
    })) << "every banner's picture came from the stand-in";

    std::map<std::string, int> inkWidth;
    for (size_t index = 0; index < names.size(); ++index) {
        const auto shown = picture(index);
        const auto [first, last] = titleInk(*shown);
        ASSERT_LT(first, last) << names[index] << " carries no title";
        // Compares the left margin with the right one: in a picture 600 pixels wide they may
        // differ by up to 30.
        EXPECT_NEAR(first, shown->pixelWidth() - last, shown->pixelWidth() / 20)
            << names[index] << " centred";
        inkWidth[names[index]] = last - first;
    }
    // The width of the ink follows the title: one letter, a seeded title of
    // two words, a title that takes the whole width.
    const int width = picture(0)->pixelWidth();
    // For a picture 600 pixels wide, the single letter must stay under 60 and the long title must
    // pass 450, with the two-word title in between.
    EXPECT_LT(inkWidth.at(shortTitle), width / 10);
    EXPECT_GT(inkWidth.at("Spring Voices"), 2 * inkWidth.at(shortTitle));
    EXPECT_LT(inkWidth.at("Spring Voices"), inkWidth.at(longTitle));
    EXPECT_GT(inkWidth.at(longTitle), width * 3 / 4);
}

} // namespace
