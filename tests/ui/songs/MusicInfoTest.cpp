/*
 * Opens the screen about one song and checks its header, the sung count, the list of works and
 * where taps on them lead. A test that needs particular works scripts the TopWork reply before it
 * pushes the screen, because opening the screen sends the request. It then waits for the rows or
 * the empty view and lets the screen settle before reading any view. The last test draws the
 * window with and without each header text and measures contrast from the pixels.
 */
#include "SongScreensFixture.h"

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLUmengManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/songs/VLMusicInfoTableViewCell.h"
#include "ui/songs/VLMusicInfoViewController.h"
#include "ui/songs/VLMusicTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// Relative luminance of an sRGB colour, channels from 0 to 1.
double luminance(double r, double g, double b) {
    // Turns a gamma-encoded channel into linear light. Very dark values use the straight segment
    // and the rest the power curve, so 0.5 becomes about 0.214.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments does not matter. Equal luminances give 1, and white on black gives
// 1.05 / 0.05 = 21; the added 0.05 also keeps a black background from dividing by zero.
double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Compares contents, so two separate image objects can match. A null on either side is a mismatch,
// even when both are null, and the size check keeps pixelAt inside both images.
bool samePicture(const std::shared_ptr<UIImage>& shown, const std::shared_ptr<UIImage>& expected) {
    if (!shown || !expected || shown->pixelWidth() != expected->pixelWidth() ||
        shown->pixelHeight() != expected->pixelHeight())
        return false;
    for (int y = 0; y < shown->pixelHeight(); ++y)
        for (int x = 0; x < shown->pixelWidth(); ++x)
            if (!(shown->pixelAt(x, y) == expected->pixelAt(x, y)))
                return false;
    return true;
}

class MusicInfoTest : public SongScreensFixture {
protected:
    void scriptWorks(const std::string& body) {
        service().scriptNext("api", "/nvl/mobile/TopWork", devservice::ScriptedReply(200, body));
    }
    // Ids count up from 500, so works(4, 7) holds 500 to 503, all by singer 7. The sum stays at 12
    // whatever the count, which lets a test tell the sung count from the number of rows.
    static std::string works(int count, int64_t uid) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(
                {{"wid", 500 + i}, {"uid", uid}, {"name", "Singer%20" + std::to_string(i)}, {"num", 9}});
        return nlohmann::json{{"status", 0}, {"sum", 12}, {"list", list}}.dump();
    }
    std::shared_ptr<VLMusicInfoViewController> open(std::shared_ptr<MySongInfo> song) {
        return push(std::make_shared<VLMusicInfoViewController>(std::move(song)));
    }
    // The status is cleared, so a screen that shows another one must have found it somewhere other
    // than in the song it was given.
    static std::shared_ptr<MySongInfo> bare(int64_t rid) {
        auto song = MySongInfo::initWithSonginfo(*songOf(rid));
        song->status = MySongInfo::kStatusNone;
        return song;
    }
    // The worst contrast between a text's colour and what lies under its
    // glyphs: the screen is drawn with and without the text, and each pixel
    // where the text is drawn in its own colour is compared with the pixel
    // there without it. None when the text drew nothing in its colour.
    std::optional<double> worstContrastUnder(UIView& text, const UIColor& color) {
        auto shown = frame();
        text.setHidden(true);
        auto under = frame();
        // The text is shown again before returning, because the caller goes on to measure other
        // texts on the same screen.
        text.setHidden(false);
        const double s = shown->scale();
        // The rectangle is in the window's points while the images are in pixels, hence the scale
        // below: at scale 2, an origin of 10.5 starts at pixel 21.
        const CGRect rect = text.convertRectToView(text.bounds(), window.get());
        const RGBA8 own{static_cast<uint8_t>(std::lround(color.red() * 255)),
                        static_cast<uint8_t>(std::lround(color.green() * 255)),
                        static_cast<uint8_t>(std::lround(color.blue() * 255)), 255};
        auto distance = [](RGBA8 a, RGBA8 b) {
            return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        };
        std::optional<double> worst;
        for (int y = static_cast<int>(rect.origin.y * s); y < static_cast<int>(CGRectGetMaxY(rect) * s); ++y)
            for (int x = static_cast<int>(rect.origin.x * s); x < static_cast<int>(CGRectGetMaxX(rect) * s);
                 ++x) {
                const RGBA8 a = shown->pixelAt(x, y), b = under->pixelAt(x, y);
                // Skips pixels whose channels differ from the text's colour by more than 24 in
                // total, such as blended glyph edges, and pixels that hiding the text did not
                // change. A text that exactly matches its background is therefore left with no
                // pixels and gives none.
                if (distance(a, own) > 24 || a == b)
                    continue;
                const double ratio = contrastRatio(luminance(own.r / 255.0, own.g / 255.0, own.b / 255.0),
                                                   luminance(b.r / 255.0, b.g / 255.0, b.b / 255.0));
                // value_or makes the first ratio the starting minimum, so no artificial upper
                // bound is needed.
                worst = std::min(worst.value_or(ratio), ratio);
            }
        return worst;
    }
    std::shared_ptr<VLMusicInfoTableViewCell> workRow(VLMusicInfoViewController& screen, long row) {
        // The row is scrolled into view and drawn before its cell is asked for, since a table
        // holds cells only for rows on screen. The result is null if the cell is missing or of
        // another type.
        screen.tableView()->scrollToRowAtIndexPath({0, row}, false);
        frame();
        return std::dynamic_pointer_cast<VLMusicInfoTableViewCell>(
            screen.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(MusicInfoTest, aDownloadedSongSingsFromItsHeaderRow) {
    // The song is stored as downloaded, but the screen gets a bare one, so the status checked
    // below can only come from the stored record.
    auto song = downloaded(kLrcSong);
    auto screen = open(bare(kLrcSong));
    EXPECT_EQ(screen->songRow()->musicStatus(), MySongInfo::kStatusDownloaded);
    tap(*screen->songRow()->doneButton());
    auto sheet = std::dynamic_pointer_cast<UINavigationController>(presented());
    ASSERT_TRUE(sheet);
}

TEST_F(MusicInfoTest, repliesFillTheSungCountAndTheWorks) {
    struct Case {
        const char* name;
        std::string reply;
        std::string sung;
        size_t rows;
        bool empty;
    } cases[] = {
        {"no works", R"({"status":0,"sum":37,"list":[]})", "37人唱过", 0, true},
        {"three works", works(3, 7), "12人唱过", 3, false},
        {"the list holds other things", R"({"status":0,"sum":"5","list":[1,"x",{"wid":9}]})", "5人唱过", 1,
         false},
        {"no list", R"({"status":0,"sum":4,"list":{"wid":1}})", "4人唱过", 0, true},
        {"a failed request", "", "0人唱过", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply.empty()) {
            service().scriptNext("api", "/nvl/mobile/TopWork", devservice::ScriptedReply(500, "down"));
        } else {
            scriptWorks(c.reply);
        }
        // Requests add up over the cases, so each one compares against the count taken just before
        // its screen opens.
        const size_t before = asked("api", "/nvl/mobile/TopWork");
        auto screen = open(bare(1001));
        ASSERT_TRUE(until([&] { return asked("api", "/nvl/mobile/TopWork") == before + 1; }));
        // The reply is in once the empty view shows or the rows are there: an empty list has no rows
        // before its reply either.
        ASSERT_TRUE(until([&] {
            return c.empty ? !screen->errorView()->isHidden() : screen->songOpusArray().size() == c.rows;
        }));
        settle(0.3);
        EXPECT_EQ(screen->singNumLabel()->text(), c.sung);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<long>(c.rows));
        EXPECT_EQ(screen->errorView()->isHidden(), !c.empty);
        if (c.empty) {
            EXPECT_EQ(titleOf(*screen->errorView()), "暂时没有翻唱推荐");
        }
        // Removes this case's screen so that the next one opens from the root again.
        nav->popToRootViewControllerAnimated(false);
    }
}

// Song 1001 as the stand-in keeps it: Bo's work (Lyra's own is deleted) with
// the plays the stand-in counted, Bo's picture from its picture host and his
// popularity level.
TEST_F(MusicInfoTest, theStandInsWorksOfASongShowTheirSingersAndPlays) {
    auto screen = open(bare(1001));
    ASSERT_TRUE(until([&] { return screen->songOpusArray().size() == 1; }));
    settle();
    EXPECT_EQ(screen->singNumLabel()->text(), "1人唱过");
    auto row = workRow(*screen, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->playCountLabel()->text(), "收听数:2");
    auto name = std::dynamic_pointer_cast<IVLFamilyBadgeView>(row->usernameLabel());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->titleLabel()->text(), "Bo");
    EXPECT_TRUE(samePicture(row->levelLabel()->imgView()->image(), VLGlobalFunc::getImageWithHotlevel(8)));
    const std::string picture = service().baseUrl("image") + "/pic/u10002s.jpg";
    // The picture arrives separately from the list, so it needs its own wait after the row is
    // there.
    EXPECT_TRUE(until([&] {
        return platform::WebImageCache::sharedImageCache().imageFromMemoryCache(picture) != nullptr;
    }));
}

TEST_F(MusicInfoTest, aSongWithoutRidAsksNothing) {
    const size_t before = asked("api", "/nvl/mobile/TopWork");
    auto screen = open(bare(0));
    // There is no event to wait for when nothing should be sent, so a fixed half second gives a
    // stray request time to show up.
    settle(0.5);
    EXPECT_EQ(asked("api", "/nvl/mobile/TopWork"), before);
    EXPECT_EQ(screen->singNumLabel()->text(), "0人唱过");
}

TEST_F(MusicInfoTest, aWorkPlaysTheWholeListFromItsRow) {
    scriptWorks(works(4, 7));
    auto screen = open(bare(1001));
    ASSERT_TRUE(until([&] { return screen->songOpusArray().size() == 4; }));
    settle();
    tapRow(*screen->tableView(), {0, 2});
    ASSERT_EQ(playCenter->played.size(), 1u);
    // The player receives the ids of all the works in list order plus the zero-based index of the
    // tapped row: index 2 is work 502, and its label counts from one, "3.".
    EXPECT_EQ(playCenter->played[0].first, (std::vector<std::string>{"500", "501", "502", "503"}));
    EXPECT_EQ(playCenter->played[0].second, 2);
    EXPECT_EQ(VLUmengManager::playUmengType(), 12);
    EXPECT_EQ(workRow(*screen, 2)->numLabel()->text(), "3.");
}

TEST_F(MusicInfoTest, anAvatarOpensTheSingersHomePageOnlyForARealUser) {
    for (int64_t uid : {0, 7}) {
        SCOPED_TRACE(uid);
        // The pass before may have left a screen or a home page on the stack, and the checks below
        // read the top of it.
        nav->popToRootViewControllerAnimated(false);
        scriptWorks(works(1, uid));
        auto screen = open(bare(1001));
        ASSERT_TRUE(until([&] { return screen->songOpusArray().size() == 1; }));
        settle();
        auto row = workRow(*screen, 0);
        ASSERT_TRUE(row);
        tap(*row->avatarImageView());
        auto page = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(top());
        if (uid == 0) {
            // With uid 0 the tap must leave the song's screen on top.
            EXPECT_EQ(top(), screen);
        } else {
            ASSERT_TRUE(page);
            EXPECT_EQ(page->uid(), "7");
        }
    }
}

// The header's picture lies under the song's name, its row and the sung
// count: every text on it, the orange singer and the red "演唱" among them,
// stands out from what lies under it.
TEST_F(MusicInfoTest, theHeadersTextsStandOutFromThePictureUnderThem) {
    auto screen = open(bare(1001));
    settle();
    auto& row = *screen->songRow();
    ASSERT_EQ(row.doneButton()->titleForState(UIControlStateNormal), "演唱");
    // The name label is found by position, as the first subview beside the row. If the header's
    // subviews are reordered, this picks another view, and the cast notices only when that one is
    // not a label.
    auto name = row.superview()->subviews().front();
    auto nameLabel = std::dynamic_pointer_cast<UILabel>(name);
    ASSERT_TRUE(nameLabel);
    const std::tuple<const char*, UIView*, UIColor> texts[] = {
        {"song name", nameLabel.get(), nameLabel->textColor()},
        {"row title", row.titleLabel(), row.titleLabel()->textColor()},
        {"singer", row.detailLabel(), row.detailLabel()->textColor()},
        {"sing button", row.doneButton(), row.doneButton()->titleColorForState(UIControlStateNormal)},
        {"sung count", screen->singNumLabel().get(), screen->singNumLabel()->textColor()},
    };
    for (const auto& [what, view, color] : texts) {
        SCOPED_TRACE(what);
        const auto worst = worstContrastUnder(*view, color);
        // None means that no pixel was drawn in the text's own colour, for instance because it is
        // hidden or blends in, and that fails as well.
        ASSERT_TRUE(worst);
        // The weakest pixel decides, not the average. Over pure black, for example, a text needs a
        // luminance of at least 0.1, as (0.1 + 0.05) / 0.05 = 3.
        EXPECT_GE(*worst, 3.0);
    }
}

} // namespace
