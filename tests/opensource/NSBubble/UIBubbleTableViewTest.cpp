/*
 * Checks the table of chat bubbles as a whole: time headers, row heights, text measuring, the copy
 * and delete menu, and the request for older messages. The tests put messages in owner->messages
 * and call reload(), which computes the header, height and label size of every row into
 * bubbleArray(). Messages live in section 1, below one blank row in section 0. Gestures go through
 * touch, advance() lets time pass for what follows them, and owner->events records what the table
 * told its owner.
 */
#include "BubbleTableFixture.h"

#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"

#include <functional>
#include <optional>

namespace {

class UIBubbleTableViewTest : public BubbleTableFixture {};

constexpr double kHour = 3600;

// The height of one line of message text, as the label that draws it says.
double lineHeight() {
    EmojiLabel label;
    UIBubbleTableViewCell::configureContentLabel(label);
    label.setText("A");
    return label.sizeThatFits({UIBubbleTableViewCell::kTextWidth, 1}).height;
}

TEST_F(UIBubbleTableViewTest, rowsTakeTheirHeadersAndHeightsAtEachReload) {
    // The times are chosen around two limits. A header appears on the first row and after a gap of
    // more than 120 s, so 121 s gives one and 120 s does not. A message more than a day old shows
    // its date, a younger one its time of day.
    const double day = kNow - 25 * kHour; // 2014-12-17 17:53:20 in Shanghai
    const double line = lineHeight();
    owner->messages = {
        text("好", day),
        NSBubbleData::dataWithSystemText("对方已加入聊天", NSDate::dateWithTimeIntervalSince1970(day + 120)),
        NSBubbleData::dataWithImage(picture(240, 120), user(10001),
                                    NSDate::dateWithTimeIntervalSince1970(day + 241), 0, 1, "p1"),
        NSBubbleData::dataWithImage(picture(240, 120), user(10002),
                                    NSDate::dateWithTimeIntervalSince1970(day + 361), 1, 1, "p2"),
        NSBubbleData::dataWithSystemText(std::nullopt,
                                         NSDate::dateWithTimeIntervalSince1970(kNow - 23 * kHour)),
        NSBubbleData::dataWithImage(nullptr, user(10002), NSDate::dateWithTimeIntervalSince1970(kNow - 60), 1,
                                    1, "p3"),
        text("", kNow - 60 + 120),
    };
    // Heights are content plus 35 with a header or 20 without. Text adds 16 to its line height; a
    // 240 × 120 picture is drawn 120 × 60 and adds 16, which gives 76; a missing picture counts as
    // 100. System lines take 40, or 55 with a header.
    struct Row {
        const char* what;
        std::optional<std::string> header;
        double height;
    } rows[] = {
        {"one line of text, first row", "2014-12-17", line + 16 + 35},
        {"a system line 120 s later", std::nullopt, 40},
        {"a 240 × 120 picture 121 s later", "2014-12-17", 76 + 35},
        {"the same picture 120 s later", std::nullopt, 76 + 20},
        {"a system line 23 hours old", "19:53", 55},
        {"a picture not loaded yet", "18:52", 100 + 35},
        {"an empty text, one blank", std::nullopt, line + 16 + 20},
    };
    reload();
    // The loop below indexes both lists together, so it must not start when their lengths differ.
    ASSERT_EQ(table->bubbleArray().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(table->bubbleArray()[i]->header, rows[i].header);
        EXPECT_DOUBLE_EQ(table->bubbleArray()[i]->height, rows[i].height);
        EXPECT_DOUBLE_EQ(
            table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<long>(i), 1)).size.height,
            rows[i].height);
    }
    // Two hours on, the 23-hour-old line is past a day old and shows its date.
    advance(2 * kHour);
    reload();
    EXPECT_EQ(table->bubbleArray()[4]->header, "2014-12-17");
    EXPECT_EQ(table->bubbleArray()[5]->header, "18:52");
}

TEST_F(UIBubbleTableViewTest, withoutMessagesOnlyTheBlankTopRowRemains) {
    reload();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    // The blank row keeps its 25 points even when there is nothing below it.
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 25);
    EXPECT_FALSE(table->headerView()->isAnimating());
    // A table without a data source must survive a reload as well and end up with no rows.
    table->setBubbleDataSource({});
    reload();
    EXPECT_TRUE(table->bubbleArray().empty());
}

TEST_F(UIBubbleTableViewTest, aMeasuredTextFitsTheLabelThatDrawsIt) {
    // The face table is shared by all labels, so the test sets one with a single known face and
    // loads the usual one again at the end.
    EmojiLabel::setFaceTable({{"[微笑]", "face_1"}});
    const std::string texts[] = {"好", "今晚一起唱《甜蜜蜜》吗？[微笑][微笑] 我在房间等你，不见不散！",
                                 "averyveryverylongwordwithoutanybreakopportunitiesinsideitatall",
                                 "line one\nline two\n[微笑]",
                                 // Shown exactly as stored: nothing decodes a text again on its way in.
                                 "1+1=2 100% 中[微笑]"};
    for (const auto& body : texts)
        owner->messages.push_back(text(body, kNow - 60, 1));
    reload();
    for (long row = 0; row < static_cast<long>(std::size(texts)); ++row) {
        SCOPED_TRACE(texts[row]);
        auto shown = cell(row);
        ASSERT_TRUE(shown);
        // The size was measured during the reload, before any cell drew the text. If the two
        // disagreed, the text would be cut off or leave a gap in its bubble.
        const CGSize measured = table->bubbleArray()[static_cast<size_t>(row)]->labelSize;
        EXPECT_LE(measured.width, UIBubbleTableViewCell::kTextWidth);
        const CGRect frame = shown->contentLabel()->frame();
        EXPECT_EQ(frame.size.width, measured.width);
        // Laid out at the width it is given, the text takes the measured height.
        EXPECT_EQ(shown->contentLabel()->sizeThatFits({frame.size.width, 0}).height, measured.height);
        EXPECT_EQ(shown->contentLabel()->text(), texts[row]);
    }
    EmojiLabel::reloadFaceTable();
}

TEST_F(UIBubbleTableViewTest, aLongPressOnATextOffersCopyAndDelete) {
    for (int i = 0; i < 3; ++i)
        owner->messages.push_back(
            text("第" + std::to_string(i) + "条", kNow - 600 + i * 10, i % 2, 1, "m" + std::to_string(i)));
    reload();
    auto& menu = UIMenuController::sharedMenuController();
    // The press lands on the bubble of m1. The owner hears of it as "long" as soon as the menu
    // opens, before anything is chosen.
    touch.longPress(*cell(1)->bubbleImage());
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"拷贝", "删除"}));
    EXPECT_EQ(owner->events, std::vector<std::string>{"long"});
    // The menu points at the middle of the bubble.
    const CGRect bubble =
        cell(1)->bubbleImage()->convertRectToView(cell(1)->bubbleImage()->bounds(), window.get());
    EXPECT_NEAR(CGRectGetMidX(menu.menuFrame()), CGRectGetMidX(bubble), 1);

    touch.tap(*menu.buttonWithTitle("拷贝"));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "第1条");
    EXPECT_FALSE(menu.isMenuVisible());

    touch.longPress(*cell(1)->bubbleImage());
    touch.tap(*menu.buttonWithTitle("删除"));
    // Time has to pass after the tap before the shown rows are compared.
    advance(1);
    EXPECT_EQ(owner->events, (std::vector<std::string>{"long", "long", "delete m1"}));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"m0", "m2"}));
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);

    // Any touch on the table closes an open menu.
    touch.longPress(*cell(0)->bubbleImage());
    ASSERT_TRUE(menu.isMenuVisible());
    // This point is near the middle of the 375-point width and well below the two rows that are
    // left.
    touch.tap(CGPointMake(187, 600));
    EXPECT_FALSE(menu.isMenuVisible());
}

// Guards against a cell that remembers its row number. After m1 is gone the rows are m0, m2, m3,
// m4, so m3 has moved from row 3 to row 2. A delete by the old number 3 would take m4 instead.
TEST_F(UIBubbleTableViewTest, aDeleteAfterADeleteRemovesTheMessageThatWasPressed) {
    for (int i = 0; i < 5; ++i)
        owner->messages.push_back(
            text("消息" + std::to_string(i), kNow - 600 + i * 10, 1, 1, "m" + std::to_string(i)));
    reload();
    auto& menu = UIMenuController::sharedMenuController();
    touch.longPress(*cell(1)->bubbleImage());
    touch.tap(*menu.buttonWithTitle("删除"));
    advance(1);
    // The former row 3 now stands at row 2, whatever its cell was told before.
    auto former3 = cell(2);
    ASSERT_TRUE(former3);
    EXPECT_EQ(former3->dataInternal()->data->msgID(), "m3");
    touch.longPress(*former3->bubbleImage());
    touch.tap(*menu.buttonWithTitle("删除"));
    advance(1);
    EXPECT_EQ(owner->events, (std::vector<std::string>{"long", "delete m1", "long", "delete m3"}));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"m0", "m2", "m4"}));
    // The owner's own list must have lost the same two messages. The reload then builds the rows
    // from that list again, which would bring back anything removed from the screen alone.
    std::vector<std::string> left;
    for (const auto& m : owner->messages)
        left.push_back(m->msgID());
    EXPECT_EQ(left, (std::vector<std::string>{"m0", "m2", "m4"}));
    reload();
    EXPECT_EQ(shownIds(), left);
}

TEST_F(UIBubbleTableViewTest, picturesAndSystemLinesHaveNoMenu) {
    owner->messages = {
        NSBubbleData::dataWithImage(picture(100, 80), user(10002),
                                    NSDate::dateWithTimeIntervalSince1970(kNow - 60), 1, 1, "p"),
        NSBubbleData::dataWithSystemText("你们已经是好友了",
                                         NSDate::dateWithTimeIntervalSince1970(kNow - 30)),
    };
    reload();
    for (long row : {0L, 1L}) {
        // The press goes to the cell itself, since a system line is not a bubble. It must not even
        // be reported as "long".
        touch.longPress(*cell(row));
        EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible()) << row;
    }
    EXPECT_TRUE(owner->events.empty());
}

TEST_F(UIBubbleTableViewTest, comingToRestAtTheTopAsksForOlderMessages) {
    // Forty messages make the list long enough to be scrolled to the offsets used below, up to
    // 1200.
    for (int i = 0; i < 40; ++i)
        owner->messages.push_back(text("第" + std::to_string(i) + "条消息", kNow - 4000 + i * 60, i % 2));
    reload();
    struct Case {
        const char* what;
        double startOffset;
        // The gesture is handed the test as an argument because these lambdas are written without
        // captures.
        std::function<void(UIBubbleTableViewTest&)> gesture;
        bool asks;
    } cases[] = {
        {"a glide that ends at the top", 300,
         [](auto& t) {
             // The finger moves 400 points down, more than the 300 the list is scrolled, so the
             // list reaches its top.
             t.touch.pan({187, 150}, {187, 550}, 0.08, 4);
         },
         true},
        {"a glide that ends further down", 1200,
         [](auto& t) {
             // A short stroke of 40 points from 1200 down the list leaves it gliding far from the
             // top.
             t.touch.pan({187, 400}, {187, 440}, 0.1, 5);
         },
         false},
        {"a drag that stops before the finger lifts", 300,
         [](auto& t) {
             t.touch.down({187, 300});
             // Slower than any glide: the list stays where the finger left it.
             for (int y = 305; y <= 400; y += 5) {
                 // Twenty moves of 5 points, each followed by half a second of rest, bring the
                 // list about 100 points back from 300. It neither reaches the top nor has any
                 // speed left when the finger lifts.
                 t.touch.move({187, static_cast<double>(y)});
                 t.wait(0.5);
             }
             t.touch.up({187, 400});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table->setContentOffset({0, c.startOffset});
        // Cleared after the jump to the start offset, so what is counted comes from the gesture.
        owner->events.clear();
        c.gesture(*this);
        advance(5);
        // One arrival at the top asks exactly once. The offset check after it makes sure that the
        // gesture really ended where the case says.
        EXPECT_EQ(std::count(owner->events.begin(), owner->events.end(), "more"), c.asks ? 1 : 0);
        EXPECT_EQ(table->contentOffset().y <= 0, c.asks);
    }
}

} // namespace
