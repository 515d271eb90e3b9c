/*
 * Checks the level arithmetic on its own and then the two kinds of rows that draw levels.
 * AchievementLevel turns a level and a value into floors, a missing amount and a share between 0
 * and 1, and the achievement card turns that share into the width of its bar. Row tests place a
 * real cell in the window and check it through its frames and texts, and where the drawing matters
 * through the pixels of a rendered frame. The fan rows are compared as whole pictures.
 */
#include "ui/square/AchievementLevel.h"
#include "ui/square/AchievementTableViewCell.h"
#include "ui/square/FansTableViewCell.h"

#include "platform/ui/UiTest.h"

#include "../Common/PixelProbe.h"

#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AchievementLevel, standingBetweenTwoFloors) {
    struct Case {
        int64_t level, value;
        int64_t floor, next, missing;
        double progress;
    };
    // Level 1 runs from 15 to 36, so a value of 20 has covered 5 of 21 and misses 16. A value of 0
    // or less is first raised to the floor, so level 2 misses 107 - 36 = 71. A positive value
    // below the floor is not raised: level 3 with 10 misses 288 - 10 = 278.
    const Case cases[] = {
        {0, 0, 0, 15, 15, 0.0},        // nothing yet: an empty bar
        {1, 20, 15, 36, 16, 5.0 / 21}, // part of the way
        {1, 36, 15, 36, 0, 1.0},       // exactly at the next floor
        {1, 500, 15, 36, 0, 1.0},      // past the next floor: a full bar
        {2, 0, 36, 107, 71, 0.0},      // no value counts as the floor
        {2, -40, 36, 107, 71, 0.0},    // nor does a negative one
        {3, 10, 107, 288, 278, 0.0},   // below the own floor: empty, not negative
        {-1, 0, 0, 0, 0, 0.0},         // no next floor above: nothing missing
        {-1, 7, 0, 0, 0, 0.0},         {-5, 0, 0, 0, 0, 0.0}, {-5, 7, 0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        const auto standing = AchievementLevel::of(c.level, c.value);
        EXPECT_EQ(standing.currentFloor, c.floor) << c.level << "/" << c.value;
        EXPECT_EQ(standing.nextFloor, c.next) << c.level << "/" << c.value;
        EXPECT_EQ(standing.missing, c.missing) << c.level << "/" << c.value;
        EXPECT_NEAR(standing.progress, c.progress, 1e-6) << c.level << "/" << c.value;
    }
    // The level above the largest integer cannot be computed without overflow. Only a finite share
    // and a missing amount that is not negative are asked for here, not particular floors.
    const auto huge = AchievementLevel::of(std::numeric_limits<int64_t>::max(), 5);
    EXPECT_TRUE(std::isfinite(huge.progress));
    EXPECT_GE(huge.missing, 0);
}

class HomePageRowsTest : public UiTest {
protected:
    // The cell takes the window's full width, so set the window's size first. Layout is forced at
    // once so that frames can be read straight away.
    template <class Cell> std::shared_ptr<Cell> show(std::shared_ptr<Cell> cell, double height) {
        cell->setFrame(CGRectMake(0, 0, window->bounds().size.width, height));
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    static std::shared_ptr<AchievementTableViewCell> card() {
        return std::make_shared<AchievementTableViewCell>(UITableViewCellStyle::Default, "achievement");
    }
};

// Accepts less than 12 steps per channel either side of #f97157, so slightly blended pixels still
// count. The rank's number is marked up in the same colour, so this also finds its text.
bool isFill(RGBA8 p) {
    return std::abs(p.r - 0xF9) < 12 && std::abs(p.g - 0x71) < 12 && std::abs(p.b - 0x57) < 12;
}

TEST_F(HomePageRowsTest, theFillCoversItsShareOfTheTrackAtEveryWidth) {
    for (double width : {320.0, 414.0}) {
        // The card takes its width from the window, so the screen and the window are both resized
        // before it is made.
        UIScreen::mainScreen().setProfile({{width, 736}, 2});
        window->setFrame(UIScreen::mainScreen().bounds());
        auto cell = show(card(), 200);
        cell->setLevelInfo(1, 20, 1);
        cell->layoutIfNeeded();
        // The probe searches the rendered frame, so the track is converted to window coordinates
        // first.
        const CGRect track =
            cell->progressBgView()->convertRectToView(cell->progressBgView()->bounds(), window.get());
        // At 320 the track is 250 wide and the fill 250 * 5 / 21, about 59.5. At 414 they are 344
        // and about 81.9.
        EXPECT_DOUBLE_EQ(track.size.width, width - 30 - 40);
        const double expected = track.size.width * 5 / 21;
        EXPECT_NEAR(cell->progressFgView()->frame().size.width, expected, 1e-3) << width;
        auto drawn = pixel_probe::find(*frame(), track, isFill);
        EXPECT_NEAR(drawn.maxX - drawn.minX, expected, 1.0) << width;
        EXPECT_NEAR(drawn.minX, track.origin.x, 0.5) << width;
        // Removed so that the old card is not still in the window when the next width is drawn.
        cell->removeFromSuperview();
    }
}

TEST_F(HomePageRowsTest, levelsBelowZeroShowAnEmptyBarWithAFiniteFrame) {
    auto cell = show(card(), 200);
    // Both floors are 0 for these levels, so a plain division by their distance would give a width
    // that is not a number. The bar must come out with width 0.
    for (int64_t level : {-1, -5})
        for (int64_t value : {0, 7}) {
            cell->setLevelInfo(level, value, 0);
            cell->layoutIfNeeded();
            const CGRect fill = cell->progressFgView()->frame();
            EXPECT_TRUE(std::isfinite(fill.size.width) && std::isfinite(fill.origin.x));
            EXPECT_EQ(fill.size.width, 0) << level << "/" << value;
            EXPECT_EQ(cell->tipInfoLabel2()->plainText(), "到达下个等级还差 0 财富值")
                << level << "/" << value;
        }
    const CGRect track =
        cell->progressBgView()->convertRectToView(cell->progressBgView()->bounds(), window.get());
    EXPECT_EQ(pixel_probe::find(*frame(), track, isFill).count, 0);
}

TEST_F(HomePageRowsTest, theCardsLinesFollowTheBoardAndTheRank) {
    auto cell = show(card(), 200);
    EXPECT_EQ(cell->tipInfoLabel()->text(), "当前排名为         名") << "the placeholder before a rank";
    cell->setLevelTitle("人气等级");
    EXPECT_EQ(cell->levelTitleLabel()->text(), "人气等级");
    // The last argument picks the board: 1 speaks of 人气值 and 0 of 财富值. Level 0 with no value
    // misses the full 15 up to the next floor. text() keeps the mark-up, while plainText() gives
    // what the reader sees.
    cell->setLevelInfo(0, 0, 1);
    EXPECT_EQ(cell->tipInfoLabel2()->text(),
              "到达下个等级还差<font size=15 color='#f97157'> 15 </font>人气值");
    EXPECT_EQ(cell->progress(), 0.f);
    cell->setLevelInfo(1, 500, 0);
    EXPECT_EQ(cell->tipInfoLabel2()->plainText(), "到达下个等级还差 0 财富值");
    EXPECT_EQ(cell->progress(), 1.f);
    EXPECT_TRUE(cell->levelInfoView()->image()) << "the big wealth badge";

    // Only -1 is tried as "outside the first hundred"; 0 is printed as a rank like other numbers.
    cell->setWleathRank(-1);
    EXPECT_EQ(cell->tipInfoLabel()->text(), "当前排名为百名之外");
    cell->setWleathRank(0);
    EXPECT_EQ(cell->tipInfoLabel()->text(), "当前排名为<font size=15 color='#f97157'> 0 </font>名");
    cell->setWleathRank(12);
    EXPECT_EQ(cell->tipInfoLabel()->plainText(), "当前排名为 12 名");
    EXPECT_EQ(cell->tipInfoLabel()->textAlignment(), NSTextAlignment::Center);
    cell->setTipInfo("a");
    cell->setTipInfo2("b");
    EXPECT_EQ(cell->tipInfoLabel()->text() + cell->tipInfoLabel2()->text(), "ab");

    // The rank's number is drawn in the mark-up's red.
    cell->setWleathRank(7);
    const CGRect rank = cell->tipInfoLabel()->convertRectToView(cell->tipInfoLabel()->bounds(), window.get());
    // Asks only for more than 10 coloured pixels, since the exact number depends on how the
    // digit's shape is drawn.
    EXPECT_GT(pixel_probe::find(*frame(), rank, isFill).count, 10);
}

std::shared_ptr<UserInfo> fanRecord(const std::string& pic, int64_t richLevel) {
    auto user = std::make_shared<UserInfo>();
    user->uid = 10002;
    user->nickName = "Bo 博";
    user->pic = pic;
    user->hotLevel = 12;
    user->richLevel = richLevel;
    return user;
}

TEST_F(HomePageRowsTest, fansAndFollowsRowsLookTheSame) {
    auto user = fanRecord("", 7);
    auto fans = show(std::make_shared<FansTableViewCell>(UITableViewCellStyle::Default, "fans"), 60);
    fans->setFansData(user);
    // The whole frame is compared byte by byte. This needs the first row out of the window and the
    // second at the same place and height, so that only the method that filled the row can make a
    // difference.
    auto png = [&] { return UIImagePNGRepresentation(frame()); };
    auto fansLook = png();
    fans->removeFromSuperview();
    auto follows = show(std::make_shared<FansTableViewCell>(UITableViewCellStyle::Default, "fans"), 60);
    follows->setPayattData(user);
    EXPECT_EQ(png(), fansLook);

    EXPECT_EQ(follows->userNameLabel()->text(), "Bo 博");
    EXPECT_EQ(follows->richLevelNameLabel()->text(), "乡绅");
    EXPECT_EQ(follows->userImgView()->image(), imageFromCacheWithName("defaultImage"))
        << "a record without a picture keeps the placeholder";
    ASSERT_TRUE(follows->hotLevelLabel()->imgView()->image());
    EXPECT_EQ(follows->hotLevelLabel()->imgView()->frame().size.width, FansTableViewCell::kLevelIconSide);
    EXPECT_EQ(follows->richLevelLabel()->frame().origin.x,
              CGRectGetMaxX(follows->hotLevelLabel()->frame()) - 5);

    // The same cell is filled again after showing "乡绅", so this also shows that an old title is
    // cleared when the new level has none.
    follows->setFansData(fanRecord("", 70));
    EXPECT_EQ(follows->richLevelNameLabel()->text(), "") << "no title past the last one";
}

} // namespace
