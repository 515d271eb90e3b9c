/*
 * Checks a row of scrolling digit columns and a label with text margins through their frames,
 * strings and drawn pixels. A column holds one tall label whose lines are the digits to roll past;
 * setNumber prepares these strips, and an animated one slides until its first line stands at the
 * top. The column count is set before didConfigFinish, which builds the columns, and the tests
 * then move the clock with advance. Column 0 holds the units, so expected values read from right
 * to left.
 */
#include "platform/ui/UiTest.h"

#include "../PixelProbe.h"
#include "ui/Common/Controls/TbqScrollDigitView.h"
#include "ui/Common/Controls/TbqScrollNumView.h"
#include "ui/Common/Controls/VLLabelEdgeInsets.h"

#include "platform/ui/UILabel.h"

#include <sstream>

namespace {

class ScrollNumViewTest : public UiTest {
protected:
    std::shared_ptr<TbqScrollNumView> make(uint64_t columns, CGRect frame = CGRectMake(20, 100, 200, 60)) {
        auto view = std::make_shared<TbqScrollNumView>(frame);
        view->setNumberSize(columns);
        window->addSubview(view);
        view->didConfigFinish();
        return view;
    }
    // The strip of a column, first line to last.
    static std::vector<std::string> strip(const TbqScrollNumView& view, size_t column) {
        std::vector<std::string> lines;
        std::istringstream text(view.numberViews()[column]->label()->text());
        // getline drops the line break and adds no entry for a trailing one: "4\n3" gives two
        // lines and an empty label gives none.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    // Reads the presentation state, which follows a running animation, whereas modelTop reads the
    // frame set on the label itself.
    static double shownTop(const TbqScrollNumView& view, size_t column) {
        return view.numberViews()[column]->label()->layer()->presentationState().frame().origin.y;
    }
    static double modelTop(const TbqScrollNumView& view, size_t column) {
        return view.numberViews()[column]->label()->frame().origin.y;
    }
};

using Lines = std::vector<std::string>;

TEST_F(ScrollNumViewTest, typeOneCountsEveryChangedColumnUpFromNought) {
    auto view = make(4);
    const double line = view->numberViews()[0]->oneDigitHeight();
    // With a line height of zero every expected offset below would be zero as well, and the checks
    // would prove nothing.
    ASSERT_GT(line, 10);
    view->setNumber(728, 1, 0.5);
    // The new digit is on the first line and nought on the last, so a strip has digit + 1 lines.
    // The fourth column has no digit in 728 and keeps a single line with nowhere to scroll.
    const Lines expected[] = {
        {"8", "7", "6", "5", "4", "3", "2", "1", "0"},
        {"2", "1", "0"},
        {"7", "6", "5", "4", "3", "2", "1", "0"},
        {"0"},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip(*view, i), expected[i]);
        // The label starts so high that its last line is the visible one: the 9 lines for digit 8
        // start at -8 line heights, the single line at 0.
        const double start = (1.0 - static_cast<double>(expected[i].size())) * line;
        EXPECT_NEAR(shownTop(*view, i), start, 0.01);
        EXPECT_DOUBLE_EQ(view->numberViews()[i]->label()->frame().size.height,
                         static_cast<double>(expected[i].size()) * line);
    }
    // Half of the 0.5 seconds has passed, so a linear scroll has covered half the way: digit 8
    // stands at -4 line heights.
    advance(0.25);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(shownTop(*view, i), (1.0 - static_cast<double>(expected[i].size())) * line / 2, 0.5) << i;
    // The total is now 0.51 seconds, just past the end, so the first line must be exactly at the
    // top.
    advance(0.26);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(shownTop(*view, i), 0) << i;
    EXPECT_EQ(view->numberValue(), 728u);
    std::vector<uint64_t> digits;
    for (const auto& column : view->numberViews())
        digits.push_back(column->digit());
    EXPECT_EQ(digits, (std::vector<uint64_t>{8, 2, 7, 0}));
}

TEST_F(ScrollNumViewTest, eachTypePreparesItsStrips) {
    TbqScrollDigitView::seedRandomDigits(7);
    struct Case {
        const char* name;
        uint64_t from, to;
        int32_t type;
        uint64_t randomLength;
        std::vector<Lines> strips; // units first; a column left alone keeps its committed line
    };
    const Case cases[] = {
        {"0 sets at once", 39, 45, 0, 10, {{"5"}, {"4"}}},
        {"2 from the digit shown", 39, 45, 2, 10, {{"5"}, {"4", "3"}}},
        {"2 back to nought", 45, 50, 2, 10, {{"0"}, {"5", "4"}}},
        {"4 straight", 39, 45, 4, 10, {{"5", "9"}, {"4", "3"}}},
        {"4 unchanged column", 39, 49, 4, 10, {{"9"}, {"4", "3"}}},
        {"5 prepares nothing", 39, 45, 5, 10, {{"9"}, {"3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = make(2);
        view->setRandomLength(c.randomLength);
        // Type 0 commits the starting number at once, so the call under test has known digits to
        // leave from.
        view->setNumber(c.from, 0, 0);
        view->setNumber(c.to, c.type, 0.5);
        for (size_t i = 0; i < c.strips.size(); ++i)
            EXPECT_EQ(strip(*view, i), c.strips[i]) << i;
        view->removeFromSuperview();
    }
}

TEST_F(ScrollNumViewTest, typeThreeRollsEveryColumnThroughRandomDigits) {
    // Lengths 1 and 0 are raised to 2 lines, because a strip needs one line to start from and one
    // to land on.
    for (uint64_t length : {10u, 3u, 1u, 0u}) {
        SCOPED_TRACE(length);
        TbqScrollDigitView::seedRandomDigits(11);
        auto view = make(3);
        view->setRandomLength(length);
        view->setNumber(507, 0, 0);
        // The number stays 507 on purpose: type 3 rolls even unchanged columns, and the first and
        // last lines of a strip are then the same digit.
        view->setNumber(507, 3, 0.5);
        const size_t lines = std::max<uint64_t>(length, 2);
        const char* const digits[] = {"7", "0", "5"};
        for (size_t i = 0; i < 3; ++i) {
            Lines s = strip(*view, i);
            ASSERT_EQ(s.size(), lines) << i;
            EXPECT_EQ(s.front(), digits[i]);
            EXPECT_EQ(s.back(), digits[i]);
            for (const std::string& d : s)
                EXPECT_TRUE(d.size() == 1 && d[0] >= '0' && d[0] <= '9');
        }
        advance(0.6);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(modelTop(*view, i), 0);
        view->removeFromSuperview();
    }
}

TEST_F(ScrollNumViewTest, columnsStandRightToLeftEachOnItsOwnTemplateCopy) {
    auto view = std::make_shared<TbqScrollNumView>(CGRectMake(0, 0, 100, 40));
    view->setNumberSize(4);
    auto templ = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    templ->setBackgroundColor(UIColor::blueColor());
    templ->layer()->setCornerRadius(3);
    view->setDigitBackgroundView(templ);
    view->setDigitColor(UIColor::whiteColor());
    view->setDigitFont(UIFont::boldSystemFontOfSize(20));
    window->addSubview(view);
    view->didConfigFinish();
    ASSERT_EQ(view->numberViews().size(), 4u);
    // Four columns and five gaps of 2 points fill the width: (100 - 10) / 4 = 22.5. The units
    // start at 100 - 2 - 22.5 = 75.5, and each further column lies 24.5 to the left.
    const double xs[] = {75.5, 51, 26.5, 2};
    std::vector<UIView*> backgrounds;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& column = view->numberViews()[i];
        EXPECT_EQ(column->frame(), CGRectMake(xs[i], 2, 22.5, 36));
        ASSERT_TRUE(column->backgroundView());
        // A view has one superview, so the columns cannot share the template. Each shows a copy,
        // stretched from 10 by 10 to the column's size but with the same colour and corner radius.
        EXPECT_NE(column->backgroundView(), templ);
        EXPECT_EQ(column->backgroundView()->frame(), CGRectMake(0, 0, 22.5, 36));
        EXPECT_EQ(column->backgroundView()->backgroundColor(), UIColor::blueColor());
        EXPECT_DOUBLE_EQ(column->backgroundView()->layer()->cornerRadius(), 3);
        EXPECT_EQ(column->label()->textColor(), UIColor::whiteColor());
        EXPECT_EQ(column->label()->font(), UIFont::boldSystemFontOfSize(20));
        backgrounds.push_back(column->backgroundView().get());
    }
    // unique compares neighbours only, so the pointers are sorted first. They are plain pointers
    // and hold good while the columns live, which ends when the view is configured again below.
    std::sort(backgrounds.begin(), backgrounds.end());
    EXPECT_EQ(std::unique(backgrounds.begin(), backgrounds.end()), backgrounds.end());
    EXPECT_EQ(templ->superview(), nullptr);

    // Digits above the columns are not shown.
    view->setNumber(12345, 0, 0);
    Lines shown;
    // Walks from the highest column to the units so that the list reads like the number on screen.
    // The test comes before the decrement because the index is unsigned.
    for (size_t i = 4; i-- > 0;)
        shown.push_back(view->numberViews()[i]->label()->text());
    EXPECT_EQ(shown, (Lines{"2", "3", "4", "5"}));

    // Configured again, the new columns replace the old ones.
    view->setNumberSize(2);
    view->didConfigFinish();
    size_t columns = 0;
    // Counts the subviews as well as numberViews, since an old column left in the view would still
    // be drawn.
    for (const auto& sub : view->subviews())
        columns += std::dynamic_pointer_cast<TbqScrollDigitView>(sub) != nullptr;
    EXPECT_EQ(columns, 2u);
    EXPECT_EQ(view->numberViews().size(), 2u);
    // No setNumber follows the new configuration: the view still has 12345 and gives the new tens
    // column its 4.
    EXPECT_EQ(view->numberViews()[1]->label()->text(), "4");
    // In pixels: blue column backgrounds, white digits on them.
    auto image = frame();
    EXPECT_GT(
        pixel_probe::find(*image, CGRectMake(0, 0, 100, 40), [](RGBA8 p) { return p.b > 200 && p.r < 40; })
            .count,
        100);
    EXPECT_GT(pixel_probe::find(*image, CGRectMake(51, 2, 49, 36), pixel_probe::isWhitish).count, 10);
}

TEST_F(ScrollNumViewTest, digitsByIndexAndOddSizesStayWhole) {
    struct Digit {
        uint64_t number, index, digit;
    };
    // UINT64_MAX has 20 digits, so index 19 is its leading 1. From index 20 on the power of ten no
    // longer fits in 64 bits, and the answer must still be 0.
    const Digit digits[] = {
        {728, 0, 8}, {728, 2, 7}, {728, 3, 0}, {UINT64_MAX, 19, 1}, {UINT64_MAX, 20, 0}, {UINT64_MAX, 99, 0},
    };
    for (const Digit& d : digits)
        EXPECT_EQ(TbqScrollNumView::digitFromNum(d.number, d.index), d.digit) << d.number << " " << d.index;

    auto none = make(0);
    EXPECT_TRUE(none->numberViews().empty());
    // With no columns there is nothing to animate, but the number must still be stored.
    none->setNumber(42, 1, 0.5);
    EXPECT_EQ(none->numberValue(), 42u);

    // The gaps alone take 26 * 2 = 52 of the 100 points here, so the columns become very narrow;
    // their width must not turn negative.
    auto many = make(25, CGRectMake(0, 200, 100, 40));
    ASSERT_EQ(many->numberViews().size(), 25u);
    many->setNumber(UINT64_MAX, 1, 0.5);
    advance(0.6);
    EXPECT_EQ(many->numberViews()[19]->digit(), 1u);
    EXPECT_EQ(many->numberViews()[24]->digit(), 0u);
    for (const auto& column : many->numberViews())
        EXPECT_GE(column->frame().size.width, 0);
    frame();
}

TEST_F(ScrollNumViewTest, theInsetLabelInksOnlyInsideItsMargins) {
    // The insets are top, left, bottom, right, so the text may cover x 110 to 190 and y 305 to
    // 325. The text is far too long for that width and presses against both side margins.
    auto label =
        std::make_shared<VLLabelEdgeInsets>(CGRectMake(100, 300, 100, 30), UIEdgeInsets{5, 10, 5, 10});
    label->setText("WWWWWWWWWWWWWWWWWWWW");
    label->setFont(UIFont::systemFontOfSize(17));
    label->setTextColor(UIColor::blackColor());
    window->addSubview(label);
    // The searched area reaches 10 points beyond the label on each side, so ink that spills over
    // its edges is found too.
    auto ink = pixel_probe::find(*frame(), CGRectMake(90, 290, 120, 50), [](RGBA8 p) { return p.r < 200; });
    ASSERT_GT(ink.count, 50);
    EXPECT_GE(ink.minX, 110);
    EXPECT_LE(ink.maxX, 190);
    EXPECT_GE(ink.minY, 305);
    EXPECT_LE(ink.maxY, 325);
    EXPECT_LT(ink.minX, 112) << "the text starts at the left margin";

    // Without insets the same text must start at the label's own edge, which also shows that a
    // change of insets causes a new drawing.
    label->setEdgeInset({0, 0, 0, 0});
    auto wide = pixel_probe::find(*frame(), CGRectMake(90, 290, 120, 50), [](RGBA8 p) { return p.r < 200; });
    EXPECT_LT(wide.minX, 102);
    EXPECT_EQ(std::make_shared<VLLabelEdgeInsets>(UIEdgeInsets{1, 2, 3, 4})->edgeInset(),
              (UIEdgeInsets{1, 2, 3, 4}));
}

} // namespace
