/*
 * Checks the post row of the family home, which also serves as the comment row: picture grid and
 * browser, work box, buttons, name and date layout, row heights and taps. Tests fill a Cell::Post
 * with post() or workPost(), or a model record, pass it to one of the cell's update methods and
 * read back frames, texts and tagged subviews. The work box and the pictures are found by tag,
 * from Cell::kOpusViewTag upwards. Taps reach PostTaps through the holder given to setRowIndex.
 * Several tests update one cell repeatedly, so leftovers of an earlier record would be noticed.
 */
#include "FamilyRowsFixture.h"

#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSDate.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/works/VLOpusView.h"

#include <cmath>

namespace {

using Cell = VLFamilyHomeDynamicTableViewCell;

// Writes the callbacks into one list, as text with the row index, so a single comparison covers
// which calls came, in what order and for which row.
class PostTaps : public VLFamilyHomeDynamicTableViewCellDelegate {
public:
    void deleteItemWithIndex(int64_t i) override { calls.push_back("delete " + std::to_string(i)); }
    void selectOpusWithIndex(int64_t i) override { calls.push_back("work " + std::to_string(i)); }
    void commentItemWithIndex(int64_t i) override { calls.push_back("comment " + std::to_string(i)); }
    void userHeaderClickWithIndex(int64_t i) override { calls.push_back("head " + std::to_string(i)); }
    void showTopWithIndex(int64_t i) override { calls.push_back("pin " + std::to_string(i)); }
    void dynamicCellClickUserHeaderAtIndex(Cell&, int64_t i) override {
        calls.push_back("cell head " + std::to_string(i));
    }
    std::vector<std::string> calls;
};

// The "_s" before the extension marks a thumbnail; the browser test expects the same address
// without it.
std::string thumbnail(int i) {
    return "http://image.lyrano.test/post/" + std::to_string(i) + "_s.jpg";
}

// Puts a generated JPEG into the shared image cache under the address, so a row asking for that
// address can show it without a server. It has to run before the row is updated.
void storePicture(const std::string& address, int width, int height) {
    std::string bytes = content::PictureWriter::jpeg(width, height, 3);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

class FamilyPostCellTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<Cell> cell(const std::string& reuse = "post") {
        auto c = std::make_shared<Cell>(UITableViewCellStyle::Default, reuse);
        return show(c, 400);
    }
    // A plain post from two minutes ago. The share title and the work fields stay unset, so it
    // gets no work box unless a test adds them.
    static Cell::Post post(std::vector<std::string> pictures = {}) {
        Cell::Post p;
        p.avatarUrl = "http://image.lyrano.test/head/a.jpg";
        p.userName = "Lyra";
        p.content = "今晚一起唱歌[微笑]";
        p.commentCount = 3;
        p.date = static_cast<int64_t>(NSDate::now()) - 120;
        p.imageArray = std::move(pictures);
        return p;
    }
    // Adds the title, artist and picture that a work box needs, on top of a post without pictures.
    static Cell::Post workPost() {
        Cell::Post p = post();
        p.shareTitle = "发布了一首新作品";
        p.opusTitle = "星空";
        p.opusArtist = "Lyra";
        p.opusImage = "http://image.lyrano.test/w.jpg";
        return p;
    }
    // Lists the tags of the direct subviews from kOpusViewTag up, in subview order: 1020 is the
    // work box and 1021 onwards are the pictures. Since the result is compared as a vector, both
    // the set of views and their order count.
    static std::vector<long> taggedFromOpus(const Cell& c) {
        std::vector<long> tags;
        for (const auto& view : c.contentView()->subviews())
            if (view->tag() >= Cell::kOpusViewTag)
                tags.push_back(view->tag());
        return tags;
    }
};

TEST_F(FamilyPostCellTest, twelvePicturesShowNineAndTheBrowserGetsAllTwelveInFull) {
    useScreenWidth(320);
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(thumbnail(i));
    auto c = cell();
    c->updateCellWithAvatarUrl(post(twelve));
    EXPECT_EQ(taggedFromOpus(*c), (std::vector<long>{1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029}));
    // Three columns share what 110 points of margins and gaps leave: (320 - 110) / 3 = 70. With
    // gaps of 5 the columns start at 70, 145 and 220.
    const double S = (320.0 - 110) / 3;
    // The top of a picture row is cut to a whole number before the next row is derived from it.
    // The expected values repeat that step by step, because cutting once at the end could give
    // another result.
    const double firstTop = std::trunc(CGRectGetMaxY(c->contentLabel()->frame())) + 5;
    const struct {
        long tag;
        double x, y;
    } places[] = {{1021, 70, firstTop},
                  {1023, 70 + 2 * (S + 5), firstTop},
                  {1024, 70, std::trunc(firstTop + S + 5)},
                  {1029, 70 + 2 * (S + 5), std::trunc(std::trunc(firstTop + S + 5) + S + 5)}};
    for (const auto& p : places) {
        auto view = c->contentView()->viewWithTag(p.tag);
        ASSERT_TRUE(view) << p.tag;
        EXPECT_TRUE(CGRectEqualToRect(view->frame(), CGRectMake(p.x, p.y, S, S))) << p.tag;
    }

    // Tag 1025 is the fifth picture, as the tags start at 1021, so the browser has to open at
    // index 4.
    tap(*c->contentView()->viewWithTag(1025));
    auto browser = c->photoBrowser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isShowing());
    EXPECT_EQ(browser->currentIndex(), 4u);
    ASSERT_EQ(browser->photos().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(browser->photos()[i].url, "http://image.lyrano.test/post/" + std::to_string(i) + ".jpg");
        // Pictures 9 to 11 have no view in the row, so their source view is expired from the
        // start. The first nine point to views that the row still holds.
        EXPECT_EQ(browser->photos()[i].sourceView.expired(), i >= 9) << "photo " << i;
    }
    // The browser is closed and given half a second to finish before the cell goes out of scope.
    browser->close();
    settle(0.5);
}

TEST_F(FamilyPostCellTest, theFullAddressLosesOnlyTheLastThumbnailMark) {
    // In "my_s_photo_s.png" the first "_s" belongs to the name and stays; the one right before the
    // extension goes. An address without the mark, or an empty one, comes back unchanged.
    const struct {
        const char* thumbnail;
        const char* full;
    } cases[] = {{"http://a.test/x_s.jpg", "http://a.test/x.jpg"},
                 {"http://a.test/my_s_photo_s.png", "http://a.test/my_s_photo.png"},
                 {"http://a.test/plain.jpg", "http://a.test/plain.jpg"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Cell::fullPictureUrl(c.thumbnail), c.full) << c.thumbnail;

    auto c = cell();
    c->updateCellWithAvatarUrl(post({"http://image.lyrano.test/post/plain.jpg"}));
    tap(*c->contentView()->viewWithTag(1021));
    ASSERT_TRUE(c->photoBrowser());
    EXPECT_EQ(c->photoBrowser()->photos()[0].url, "http://image.lyrano.test/post/plain.jpg");
    c->photoBrowser()->close();
    settle(0.5);
}

TEST_F(FamilyPostCellTest, aLonePictureTakesItsSizeOnceLoaded) {
    // The expected sizes keep the picture's proportions. 100 x 50 grows by 1.6 to 160 x 80, and 50
    // x 400 shrinks by 0.2 to 10 x 80. 1000 x 60 is scaled by 0.24 to a width of 240, which makes
    // it 14.4 high.
    const struct {
        CGSize image;
        CGSize shown;
    } cases[] = {
        {{100, 50}, {160, 80}}, {{1000, 60}, {240, 14.4}}, {{1000, 100}, {800, 80}}, {{50, 400}, {10, 80}}};
    for (const auto& c : cases) {
        const CGSize size = Cell::singlePictureSize(c.image, 320);
        EXPECT_NEAR(size.width, c.shown.width, 1e-9) << c.image.width << "x" << c.image.height;
        EXPECT_NEAR(size.height, c.shown.height, 1e-9) << c.image.width << "x" << c.image.height;
    }

    // Through the row: the picture comes from the cache and resizes the square it started as.
    useScreenWidth(320);
    storePicture(thumbnail(50), 100, 50);
    auto c = cell();
    c->updateCellWithAvatarUrl(post({thumbnail(50)}));
    // The size changes when the picture arrives, not during the update, so the frame is read after
    // settling.
    settle();
    auto view = c->contentView()->viewWithTag(1021);
    ASSERT_TRUE(view);
    EXPECT_TRUE(CGSizeEqualToSize(view->frame().size, CGSizeMake(160, 80)));
    EXPECT_EQ(view->frame().origin.x, 70);
}

TEST_F(FamilyPostCellTest, theCommentCountIsShownInTenThousands) {
    useScreenWidth(320);
    // 12345 / 10000 = 1.2345 is shown with one decimal as 1.2万. 9999 is still written out, and so
    // are zero and a negative count.
    const struct {
        int64_t count;
        const char* title;
    } cases[] = {{12345, "(1.2万)"}, {9999, "(9999)"}, {0, "(0)"}, {-4, "(-4)"}};
    auto c = cell();
    for (const auto& k : cases) {
        auto p = post();
        p.commentCount = k.count;
        c->updateCellWithAvatarUrl(p);
        EXPECT_EQ(c->commentButton()->currentTitle(), k.title);
        const CGRect b = c->commentButton()->frame();
        // The right edge is fixed and the left one moves with the title, so a longer count must
        // not push the button off the screen.
        EXPECT_NEAR(CGRectGetMaxX(b), 320 - 5, 1e-9) << "the button ends 5 points before the edge";
        c->commentButton()->layoutIfNeeded();
        EXPECT_GE(c->commentButton()->titleLabel()->frame().size.width,
                  c->commentButton()->titleLabel()->sizeThatFits(CGSizeZero).width)
            << k.title << " is shown whole beside the icon";
    }
}

TEST_F(FamilyPostCellTest, theButtonsFollowTheViewersRights) {
    // The author or an administrator may delete, while pinning needs an administrator. The flag of
    // a pinned post depends on the post alone, so it shows even to a viewer without rights, as in
    // the last case.
    const struct {
        bool mine, admin, top;
        bool deleteShown, pinShown;
        const char* pinTitle;
    } cases[] = {
        {true, false, false, true, false, nullptr},  {false, true, false, true, true, "置顶"},
        {false, true, true, true, true, "取消置顶"}, {true, true, true, true, true, "取消置顶"},
        {false, false, true, false, false, nullptr},
    };
    auto c = cell();
    for (const auto& k : cases) {
        auto p = post();
        p.isMine = k.mine;
        p.isAdmin = k.admin;
        p.isTop = k.top;
        c->updateCellWithAvatarUrl(p);
        const std::string which =
            std::string(k.mine ? "author " : "") + (k.admin ? "admin " : "") + (k.top ? "pinned" : "");
        EXPECT_EQ(!c->deleteButton()->isHidden(), k.deleteShown) << which;
        EXPECT_EQ(!c->showTopButton()->isHidden(), k.pinShown) << which;
        EXPECT_EQ(!c->topFlagImageView()->isHidden(), k.top) << which;
        // The title is null where the pin button is hidden; its title and frame are not checked
        // then.
        if (k.pinTitle) {
            EXPECT_EQ(c->showTopButton()->currentTitle(), k.pinTitle) << which;
            // The longer title of a pinned post needs 60 points instead of 40. The button grows to
            // the left, since its right edge stays 5 points before the delete button.
            EXPECT_EQ(c->showTopButton()->frame().size.width, k.top ? 60 : 40);
            EXPECT_EQ(CGRectGetMaxX(c->showTopButton()->frame()), c->deleteButton()->frame().origin.x - 5);
        }
    }
}

TEST_F(FamilyPostCellTest, aLongNameIsCutBeforeTheDateAndHidesTheShareTitle) {
    useScreenWidth(320);
    auto c = cell();
    auto p = workPost();
    c->updateCellWithAvatarUrl(p);
    EXPECT_FALSE(c->dynamicMessage()->isHidden());
    // With a short name the share title fills the space between the name and the date: it starts 5
    // points after the one and ends where the other begins.
    EXPECT_EQ(c->dynamicMessage()->frame().origin.x, CGRectGetMaxX(c->nickNameLabel()->frame()) + 5);
    EXPECT_EQ(CGRectGetMaxX(c->dynamicMessage()->frame()), c->dateLabel()->frame().origin.x);

    p.userName = "一个名字长到可以一直碰到右边日期的歌友";
    c->updateCellWithAvatarUrl(p);
    EXPECT_TRUE(c->dynamicMessage()->isHidden());
    // The second update has to collapse the title as well as hide it, as the cell still has the
    // width from the short name.
    EXPECT_EQ(c->dynamicMessage()->frame().size.width, 0);
    EXPECT_EQ(CGRectGetMaxX(c->nickNameLabel()->frame()), c->dateLabel()->frame().origin.x - 5);
}

TEST_F(FamilyPostCellTest, anUpdateRemovesOnlyTheWorkBoxAndThePictures) {
    auto c = cell();
    auto own = std::make_shared<UIView>();
    // The tag lies below 1020, so the clean-up before each refill must leave this view alone.
    own->setTag(5);
    c->contentView()->addSubview(own);
    c->updateCellWithAvatarUrl(workPost());
    EXPECT_EQ(taggedFromOpus(*c), (std::vector<long>{1020}));
    auto box = std::dynamic_pointer_cast<VLOpusView>(c->contentView()->viewWithTag(1020));
    ASSERT_TRUE(box) << "the works folder's summary box, in its singer style";
    EXPECT_EQ(box->style(), VLOpusView::kStyleSinger);
    EXPECT_EQ(box->nameLabel()->titleLabel()->text(), "星空");
    EXPECT_EQ(box->userNameLabel()->text(), "Lyra");
    c->updateCellWithAvatarUrl(post({thumbnail(1), thumbnail(2)}));
    EXPECT_EQ(taggedFromOpus(*c), (std::vector<long>{1021, 1022})) << "the work box went";
    c->updateCellWithAvatarUrl(post());
    EXPECT_TRUE(taggedFromOpus(*c).empty());
    EXPECT_EQ(own->superview().get(), c->contentView()) << "a view under tag 1020 stays";

    // A work box needs its title, artist and picture.
    auto partial = workPost();
    // One missing field is enough to drop the box. The update also has to cope with the optional
    // being empty.
    partial.opusImage.reset();
    c->updateCellWithAvatarUrl(partial);
    EXPECT_TRUE(taggedFromOpus(*c).empty());
}

TEST_F(FamilyPostCellTest, heightsComeFromTheTextAndThePictureRows) {
    useScreenWidth(320);
    const std::string text = "今晚一起唱歌[微笑]，不见不散";
    // The text is measured at 240 points, the 320 of the screen less 80, in the 12 point font. The
    // other heights are built on this one.
    const double h = EmojiLabel::sizeForText(text, 240, UIFont::systemFontOfSize(12)).height;
    const double S = (320.0 - 110) / 3;
    // The type of the second argument decides the meaning: a bool asks for a row without pictures,
    // an integer gives the number of pictures. False adds 135 instead of 80, which is 55 points
    // more for the work box.
    EXPECT_DOUBLE_EQ(Cell::getHeightWithContent(text, true), h + 80);
    EXPECT_DOUBLE_EQ(Cell::getHeightWithContent(text, false), h + 135);
    // Take h = 28.6 and S = 70. No picture gives 28 + 80 = 108, and one gives 28 + 80 + 80 = 188.
    // Three give one row of 77, so 28 + 77 + 80 = 185, and four give two rows, 262. Twelve are
    // measured as the nine shown, in three rows: 28 + 231 + 80 = 339.
    const struct {
        int32_t pictures;
        double height;
    } cases[] = {
        {0, std::trunc(h) + 80},
        {1, std::trunc(std::trunc(h) + S + 10) + 80},
        {3, std::trunc(std::trunc(h) + S + 7) + 80},
        {4, std::trunc(std::trunc(std::trunc(h) + S + 7) + S + 7) + 80},
        {12, std::trunc(std::trunc(std::trunc(std::trunc(h) + S + 7) + S + 7) + S + 7) + 80},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Cell::getHeightWithContent(text, c.pictures), c.height) << c.pictures;
    // A comment has less room, so its text is measured at 215 points, and 49 are added instead of
    // 80.
    EXPECT_DOUBLE_EQ(Cell::getCommentHeightWithContent(text),
                     EmojiLabel::sizeForText(text, 215, UIFont::systemFontOfSize(12)).height + 49);

    // A featured post carries no work, so its row has no box, yet it is measured as a work post.
    VLFamilyHomeDynamicInfo featured;
    featured.type = 3;
    featured.isStarInZuvo = true;
    featured.content = text;
    auto c = cell();
    c->updateCellWithDynamicInfo(featured, "发布了一首新作品", false, false);
    EXPECT_TRUE(taggedFromOpus(*c).empty());
    EXPECT_DOUBLE_EQ(Cell::getHeightWithContent(featured.content.value_or(""), false), h + 135);
}

TEST_F(FamilyPostCellTest, aCommentShowsItsReplyTargetOnlyWithATargetUser) {
    useScreenWidth(320);
    auto c = cell("comment");
    auto comment = std::make_shared<VLFamilyDynamicCommentInfo>();
    comment->uname = "Mira";
    comment->content = "好听";
    comment->tuname = "Lyra";
    comment->tm = static_cast<int64_t>(NSDate::now());
    c->updateCellWithData(comment);
    EXPECT_TRUE(c->replayLabel()->isHidden()) << "tuid 0 shows no reply even with a name";
    EXPECT_TRUE(c->toUserNameLabel()->isHidden());
    EXPECT_EQ(c->nickNameLabel()->frame().origin.x, 80);
    // The card keeps 15 points free on both sides of the screen, 320 - 30 = 290, and ends 5 points
    // below the text.
    EXPECT_TRUE(CGRectEqualToRect(c->cardView()->frame(),
                                  CGRectMake(15, 0, 290, CGRectGetMaxY(c->contentLabel()->frame()) + 5)));

    // Only the target's id changes here; the name was set before. That pins the decision to tuid.
    comment->tuid = 10001;
    c->updateCellWithData(comment);
    EXPECT_FALSE(c->replayLabel()->isHidden());
    EXPECT_EQ(c->replayLabel()->text(), "回复");
    EXPECT_EQ(c->replayLabel()->frame().origin.x, CGRectGetMaxX(c->nickNameLabel()->frame()));
    EXPECT_EQ(c->toUserNameLabel()->frame().origin.x, CGRectGetMaxX(c->replayLabel()->frame()));
    EXPECT_EQ(c->toUserNameLabel()->text(), "Lyra");

    // Long names share the room before the date: the commenter takes half of it.
    comment->uname = "一个很长很长很长很长的名字";
    comment->tuname = "另一个也很长很长很长的名字";
    c->updateCellWithData(comment);
    // Both names and the reply word have to end 5 points before the date. With a limit of 270 and
    // a reply word 24 wide, for instance, the commenter would get (270 - 80 - 24) / 2 = 83 points.
    const double limit = c->dateLabel()->frame().origin.x - 5;
    EXPECT_NEAR(c->nickNameLabel()->frame().size.width,
                (limit - 80 - c->replayLabel()->frame().size.width) / 2, 1e-9);
    EXPECT_LE(CGRectGetMaxX(c->toUserNameLabel()->frame()), limit + 1e-9);
}

TEST_F(FamilyPostCellTest, tapsReachTheHolderWithTheRowIndex) {
    auto c = cell();
    auto taps = std::make_shared<PostTaps>();
    // The index and the holder are set before the update here, so they have to survive the refill
    // of the row.
    c->setRowIndex(7, taps);
    auto p = workPost();
    p.isAdmin = true;
    c->updateCellWithAvatarUrl(p);
    tap(*c->avatarImageView());
    tap(*c->contentView()->viewWithTag(1020));
    tap(*c->commentButton());
    tap(*c->deleteButton());
    tap(*c->showTopButton());
    // One tap on the picture makes two calls, first the one with the index alone and then the one
    // that also passes the cell. Five taps therefore give six entries.
    EXPECT_EQ(taps->calls, (std::vector<std::string>{"head 7", "cell head 7", "work 7", "comment 7",
                                                     "delete 7", "pin 7"}));

    // The hidden state is a setting of the row and not part of the post, so the next update must
    // not show the button again.
    c->setCommentButtonHidden(true);
    c->updateCellWithAvatarUrl(p);
    EXPECT_TRUE(c->commentButton()->isHidden());
    c->setRowIndex(8, std::make_shared<VLFamilyHomeDynamicTableViewCellDelegate>());
    tap(*c->deleteButton());
    EXPECT_EQ(taps->calls.size(), 6u) << "a holder that implements nothing hears nothing";
}

TEST_F(FamilyPostCellTest, badRecordsLayOutWithoutACrash) {
    std::string huge;
    // Builds 200 lines of 49 characters, each ended by a line break, to get a text far higher than
    // the screen.
    for (int i = 0; i < 10000; ++i)
        huge += i % 50 == 49 ? "\n" : "字";
    auto c = cell();
    VLFamilyHomeDynamicInfo empty;
    c->updateCellWithDynamicInfo(empty, "", false, false);
    // Type 1 is a work, but this record has no title, artist or picture to fill a box with.
    empty.type = 1;
    c->updateCellWithDynamicInfo(empty, "发布了一首新作品", true, true);
    VLFamilyHomeDynamicInfo bad;
    bad.type = 5;
    bad.commentCount = -123456;
    bad.tm = -5;
    bad.content = huge;
    // An empty address, a malformed one and one that cannot be loaded still take their places:
    // three views are expected below.
    bad.imageArray = {"", "not a url", "http://127.0.0.1:1/missing_s.jpg"};
    c->updateCellWithDynamicInfo(bad, "", false, false);
    settle(0.3);
    EXPECT_EQ(taggedFromOpus(*c).size(), 3u);
    EXPECT_GT(c->contentLabel()->frame().size.height, 1000);
    EXPECT_TRUE(std::isfinite(Cell::getHeightWithContent(huge, 3)));
    c->updateCellWithData(std::make_shared<VLFamilyDynamicCommentInfo>());
    // A value of another kind is passed to the comment update too; it must be tolerated as the
    // empty comment before it is.
    c->updateCellWithData(std::string("nothing"));
    frame();
}

class FamilyPostCellFromServiceTest : public FamilyPostCellTest {
protected:
    bool usesStandIn() const override { return true; }
};

TEST_F(FamilyPostCellFromServiceTest, theSeededPostsFillPostRows) {
    auto posts = fetchPosts(kStarRiver);
    ASSERT_FALSE(posts.empty());
    auto c = cell();
    for (const auto& p : posts) {
        c->updateCellWithDynamicInfo(*p, "发布了一首新作品", false, false);
        // Name and text are optional in the record, and a missing one has to clear what the
        // previous post left in the reused row.
        EXPECT_EQ(c->nickNameLabel()->text(), p->uname.value_or(""));
        EXPECT_EQ(c->contentLabel()->text(), p->content.value_or(""));
    }
}

} // namespace
