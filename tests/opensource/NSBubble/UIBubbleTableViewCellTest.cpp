/*
 * Checks what a chat bubble cell draws for one message: where the bubble, avatar, marks, name and
 * picture land, and what a tap on them reports. Most tests fill owner->messages, call reload() so
 * that the table builds its rows, and then look at the cells through cell(row). Taps go through
 * touch, and the owner's answers are read back as strings from owner->events. The last test needs
 * no table: it hands rows straight to a single cell through setDataInternal, to see what is left
 * of one row when the next arrives.
 */
#include "BubbleTableFixture.h"

#include "opensource/NSBubble/UIBubbleTextTableViewCell.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

class UIBubbleTableViewCellTest : public BubbleTableFixture {};

TEST_F(UIBubbleTableViewCellTest, eachSideAndSendStateLaysOutItsMarks) {
    struct Case {
        const char* what;
        int32_t side;
        int32_t state;
        bool spinner;
        bool warning;
    } cases[] = {
        {"own, sending", 0, 0, true, false},   {"own, sent", 0, 1, false, false},
        {"own, failed", 0, 2, false, true},    {"own, unknown state", 0, 7, false, false},
        {"peer, sending", 1, 0, false, false}, {"peer, failed", 1, 2, false, false},
    };
    // The case's name serves as the message ID, so the resend event at the end tells which row was
    // tapped. The messages share one time stamp, so no row after the first gets a time header.
    for (const auto& c : cases)
        owner->messages.push_back(text("a", kNow - 60, c.side, c.state, c.what));
    reload();
    for (long row = 0; row < static_cast<long>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.what);
        auto shown = cell(row);
        ASSERT_TRUE(shown);
        // Content starts at 35 under a header and at 20 without one.
        const double y = row == 0 ? 35 : 20;
        const CGSize label = table->bubbleArray()[static_cast<size_t>(row)]->labelSize;
        // A one-character bubble is as narrow as a bubble gets.
        ASSERT_LT(label.width + 24, 50);
        const CGRect bubble = shown->bubbleImage()->frame();
        EXPECT_EQ(bubble.size, CGSizeMake(50, label.height + 15));
        EXPECT_EQ(bubble.origin.y, y - 4);
        EXPECT_EQ(shown->avatar()->frame().origin.y, y - 4);
        if (c.side == 0) {
            // With the least bubble width of 50 this comes to 277, so the bubble ends at 327, 2
            // points past the avatar's left edge at 325.
            EXPECT_EQ(bubble.origin.x, 375 - 60 - 50 + 24 - 12);
            EXPECT_EQ(shown->avatar()->frame().origin.x, 325);
            EXPECT_EQ(shown->contentLabel()->textColor(), UIColor::blackColor());
            // Both marks start at 259. The warning is 15 wide and ends at 274, 3 points short of
            // the bubble at 277. The places are checked in every own row, even where the marks are
            // hidden.
            EXPECT_EQ(shown->activityView()->frame().origin.x, 289 - 30);
            EXPECT_EQ(shown->warningView()->frame(), CGRectMake(289 - 30, y + 5, 15, 15));
        } else {
            EXPECT_EQ(bubble.origin.x, 50);
            EXPECT_EQ(shown->avatar()->frame().origin.x, 13);
            EXPECT_EQ(shown->contentLabel()->textColor(), UIColor::whiteColor());
        }
        // The row's data keeps the bubble's frame as well, and it has to agree with the frame that
        // is drawn.
        EXPECT_EQ(table->bubbleArray()[static_cast<size_t>(row)]->position, bubble);
        // A peer's row shows neither mark whatever its state. An own row with a state the cell
        // does not know, here 7, counts as neither sending nor failed.
        EXPECT_EQ(!shown->activityView()->isHidden(), c.spinner);
        EXPECT_EQ(shown->activityView()->isAnimating(), c.spinner);
        EXPECT_EQ(!shown->warningView()->isHidden(), c.warning);
    }
    // The avatar of the first row sits 4 points above the bubble's line: 31
    // with a header, 16 without.
    EXPECT_EQ(cell(0)->avatar()->frame().origin.y, 31);
    EXPECT_EQ(cell(1)->avatar()->frame().origin.y, 16);

    // Row 2 is the own message that failed, the one case here whose warning is visible.
    touch.tap(*cell(2)->warningView());
    EXPECT_EQ(owner->events, std::vector<std::string>{"resend own, failed"});
}

TEST_F(UIBubbleTableViewCellTest, onlyAPeersAvatarAnswersATap) {
    owner->messages = {text("hi", kNow - 60, 1), text("yo", kNow - 50, 0)};
    reload();
    // The own avatar is tapped first, while no event has been recorded yet, so a report from it
    // could not be mistaken for the peer's.
    touch.tap(*cell(1)->avatar());
    EXPECT_TRUE(owner->events.empty());
    touch.tap(*cell(0)->avatar());
    EXPECT_EQ(owner->events, std::vector<std::string>{"avatar 10002"});
}

TEST_F(UIBubbleTableViewCellTest, nickNamesShowWhenTheTableAsks) {
    owner->messages = {NSBubbleData::dataWithText("hi", user(10002, "夏夜"),
                                                  NSDate::dateWithTimeIntervalSince1970(kNow), 1, 1, "n"),
                       NSBubbleData::dataWithText("yo", user(10001, ""),
                                                  NSDate::dateWithTimeIntervalSince1970(kNow), 0, 1, "m")};
    reload();
    EXPECT_TRUE(cell(0)->usernameLabel()->isHidden());
    // The flag is followed by another reload, and the cells are fetched anew, before the labels
    // are looked at again.
    table->setIsShowNickName(true);
    reload();
    EXPECT_FALSE(cell(0)->usernameLabel()->isHidden());
    EXPECT_EQ(cell(0)->usernameLabel()->text(), "夏夜");
    // The name stands 23 points above the content line, so under a header its top is at 12.
    EXPECT_EQ(cell(0)->usernameLabel()->frame(), CGRectMake(61, 35 - 23, 200, 20));
    EXPECT_TRUE(cell(1)->usernameLabel()->isHidden());
}

TEST_F(UIBubbleTableViewCellTest, picturesShowAtMostAHundredAndTwentyWideAndOpenAtFullSize) {
    const std::string thumb = "http://image.lyrano.test/chat/p42_thumb.jpg";
    auto loaded = picture(300, 200);
    // The picture is put in the cache under the thumbnail's address before the reload, so the web
    // row has something to find there.
    platform::WebImageCache::sharedImageCache().storeImage(loaded, "", thumb, true, false);
    owner->messages = {
        NSBubbleData::dataWithImage(picture(60, 30), user(10002),
                                    NSDate::dateWithTimeIntervalSince1970(kNow - 60), 1, 1, "small"),
        NSBubbleData::dataWithImage(picture(600, 300), user(10001),
                                    NSDate::dateWithTimeIntervalSince1970(kNow - 50), 0, 0, "large"),
        NSBubbleData::dataWithImageUrl(thumb, user(10002), NSDate::dateWithTimeIntervalSince1970(kNow - 40),
                                       1, 1, "web"),
    };
    reload();
    auto small = owner->messages[0]->imageView();
    auto large = owner->messages[1]->imageView();
    EXPECT_EQ(small->superview(), cell(0));
    EXPECT_EQ(small->tag(), UIBubbleTableViewCell::kPictureTag);
    // A picture under the width limit keeps its size. The bubble adds 24 to the width and 15 to
    // the height, so 60 × 30 gives 84 × 45.
    EXPECT_EQ(small->frame(), CGRectMake(65, 35 + 3, 60, 30));
    EXPECT_EQ(cell(0)->bubbleImage()->frame(), CGRectMake(50, 31, 84, 45));
    // 600 × 300 shrinks by five to 120 × 60 and keeps its shape. Its left edge is at 192 and its
    // right edge at 312.
    EXPECT_EQ(large->frame(), CGRectMake(375 - 60 - 120 - 3, 20 + 3, 120, 60));
    EXPECT_FALSE(cell(1)->activityView()->isHidden());
    EXPECT_TRUE(cell(1)->contentLabel()->isHidden());

    touch.tap(*small);
    EXPECT_EQ(owner->events, std::vector<std::string>{"image"});
    touch.tap(*owner->messages[2]->imageView());
    EXPECT_EQ(owner->events, (std::vector<std::string>{"image", "image"}));
    std::shared_ptr<PhotoBrowser> browser;
    // The browser opens as a subview of the window, so it is looked for there by type; if there
    // were several, the last one would be taken.
    for (const auto& view : window->subviews())
        if (auto found = std::dynamic_pointer_cast<PhotoBrowser>(view))
            browser = found;
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->photoCount(), 1u);
    // The full-size address is the thumbnail's without "_thumb".
    EXPECT_EQ(browser->photos()[0].url, "http://image.lyrano.test/chat/p42.jpg");
    EXPECT_EQ(browser->photos()[0].sourceView.lock(), owner->messages[2]->imageView());
    browser->close();
    advance(1);
}

TEST_F(UIBubbleTableViewCellTest, aCellShowsNothingOfTheRowItShowedBefore) {
    auto reused = std::make_shared<UIBubbleTextTableViewCell>("tblTextBubbleCell");
    auto leftover = std::make_shared<UIImageView>(picture(50, 50));
    // The tag marks the view as a message picture, which is how the cell can tell it from its own
    // parts and take it out when it gets a new row.
    leftover->setTag(UIBubbleTableViewCell::kPictureTag);
    reused->addSubview(leftover);
    auto row = std::make_shared<NSBubbleDataInternal>();
    row->data = text("再见", kNow, 0, 2, "x");
    reused->setDataInternal(row);
    EXPECT_FALSE(leftover->superview());
    EXPECT_FALSE(reused->warningView()->isHidden());

    row = std::make_shared<NSBubbleDataInternal>();
    row->data = text("你好", kNow, 0, 1, "y");
    row->header = "18:53";
    reused->setDataInternal(row);
    EXPECT_TRUE(reused->warningView()->isHidden());
    EXPECT_TRUE(reused->activityView()->isHidden());
    EXPECT_FALSE(reused->headerLabel()->isHidden());
    EXPECT_EQ(reused->headerLabel()->text(), "18:53");
    EXPECT_EQ(reused->contentLabel()->text(), "你好");

    // State 0 would start the spinner on an own message; on a peer's it must not. This row has no
    // header, so the label filled by the row before has to disappear.
    row = std::make_shared<NSBubbleDataInternal>();
    row->data = text("好", kNow, 1, 0, "z");
    reused->setDataInternal(row);
    EXPECT_TRUE(reused->headerLabel()->isHidden());
    EXPECT_TRUE(reused->activityView()->isHidden());
}

} // namespace
