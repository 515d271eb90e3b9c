/*
 * Fills a table row as a post or as a comment, setting every frame by hand from the screen width.
 * Each fill runs from top to bottom, and every part is placed from the frames of those before it,
 * so the order of the calls matters. Labels, avatar and buttons are made once and kept when the
 * cell is reused, while the work box and the pictures are rebuilt for each post. The static height
 * methods work out the row height without a cell and have to stay in step with the layouts. Taps
 * go to a weakly held delegate with the index last given to setRowIndex.
 */
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"

#include "app/neighbours/IVLOpusView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kNameColor = 0xF97157;
constexpr unsigned kDateColor = 0x9F9B91;
constexpr double kTextFontSize = 12;
constexpr double kPostTextLeft = 70;
constexpr double kCommentTextLeft = 80;

// The side of a picture of the grid.
double pictureSide(double W) {
    // At a width of 320 the side is (320 - 110) / 3 = 70. Three pictures with gaps of 5 then run
    // from 70 to 290.
    return (W - 110) / 3;
}

// Both the content label and the height methods measure with this, so they agree as long as they
// pass the same width: 80 less than the screen for a post, 105 less for a comment.
double textHeight(const std::string& text, double width) {
    return EmojiLabel::sizeForText(text, width, UIFont::systemFontOfSize(kTextFontSize)).height;
}

// The width of a text on one line (a zero size sets no bounds).
double textWidth(const std::string& text, const UIFont& font) {
    return boundingRectWithSize(text, CGSizeZero, font, 0).size.width;
}

std::shared_ptr<UILabel> makeLabel(double fontSize, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

void loadFullPicture(const std::string& url, std::function<void(std::shared_ptr<UIImage>)> done) {
    platform::WebImageManager::sharedManager().downloadImageWithURL(
        url, platform::kWebImageRetryFailed, nullptr,
        [done](const std::shared_ptr<UIImage>& image, const NSErrorPtr&, platform::WebImageCacheType,
               const std::string&) { done(image); });
}

} // namespace

VLFamilyHomeDynamicTableViewCell::VLFamilyHomeDynamicTableViewCell(UITableViewCellStyle style,
                                                                   const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
}

VLFamilyHomeDynamicTableViewCell::~VLFamilyHomeDynamicTableViewCell() = default;

// Has to be called whenever the cell is reused, or taps would report the former row. The delegate
// is held weakly because the screen that owns the table is usually the delegate, and a strong
// pointer would close a circle.
void VLFamilyHomeDynamicTableViewCell::setRowIndex(
    int64_t index, std::weak_ptr<VLFamilyHomeDynamicTableViewCellDelegate> delegate) {
    m_rowIndex = index;
    m_delegate = std::move(delegate);
}

void VLFamilyHomeDynamicTableViewCell::setCommentButtonHidden(bool hidden) {
    // The wish is kept because the button is made only when a post is first laid out;
    // layoutButtons applies it then.
    m_commentButtonHidden = hidden;
    if (m_commentButton)
        m_commentButton->setHidden(hidden);
}

// Post layout.

void VLFamilyHomeDynamicTableViewCell::updateCellWithDynamicInfo(const VLFamilyHomeDynamicInfo& info,
                                                                 const std::string& shareTitle, bool isMine,
                                                                 bool isAdmin) {
    // Gathers the record into a Post, with missing texts turned into empty ones. The artist and
    // image of the work stay optional, since addOpusBox leaves the box out when either is missing.
    Post post;
    post.avatarUrl = info.upic.value_or("");
    post.userName = info.uname.value_or("");
    post.content = info.content.value_or("");
    post.commentCount = info.commentCount;
    post.isMine = isMine;
    post.date = info.tm;
    post.isAdmin = isAdmin;
    post.isTop = info.istop;
    // Types 1 and 3 carry a work and a share title but no pictures; every other type carries
    // pictures and no work, so a row never shows both.
    if (info.type == 1 || info.type == 3) {
        post.shareTitle = shareTitle;
        post.opusTitle = info.wname.value_or("");
        post.opusArtist = info.uname;
        post.opusImage = info.wpic;
        post.opusIsMv = info.ismv;
    } else {
        post.imageArray = info.imageArray;
    }
    updateCellWithAvatarUrl(post);
}

void VLFamilyHomeDynamicTableViewCell::updateCellWithAvatarUrl(const Post& post) {
    const double W = screenWidth();
    // Kept beyond this call, because selectImage needs the whole list when a picture is tapped.
    m_imageUrlArray = post.imageArray;
    removeTaggedViews();
    makeAvatar(CGRectMake(15, 15, 40, 40), post.avatarUrl);
    // The name goes first: the date takes its height from it, and the title line needs the frames
    // of both.
    makeNameLabel(kPostTextLeft, post.userName);
    makeDateLabel(CGRectMake(W - 70, 15, 60, m_nickNameLabel->frame().size.height), post.date);
    layoutTitleLine(post.shareTitle);

    double y = std::trunc(bottom(*m_nickNameLabel));
    y = addOpusBox(y, post);
    // The height of 0 is only a placeholder; makeContentLabel measures the text and sets it.
    makeContentLabel(CGRectMake(kPostTextLeft, y + 10, W - 80, 0), post.content);
    // Without pictures the buttons follow the text directly; otherwise they follow the grid.
    y = m_imageUrlArray.empty() ? bottom(*m_contentLabel)
                                : addPictures(std::trunc(bottom(*m_contentLabel)) + 5);
    const double buttonsBottom = layoutButtons(y, post);
    setSeparatorTop(static_cast<float>(buttonsBottom + 5));
}

void VLFamilyHomeDynamicTableViewCell::removeTaggedViews() {
    // Works on a copy of the list, as removing a view changes the original. The views to be
    // rebuilt are known by a tag of at least kOpusViewTag, so a kept view must never get such a
    // tag, and without this step old pictures would pile up on reuse.
    const auto subviews = contentView()->subviews();
    for (const auto& view : subviews)
        if (view->tag() >= kOpusViewTag)
            view->removeFromSuperview();
}

void VLFamilyHomeDynamicTableViewCell::makeAvatar(CGRect frame, const std::string& url) {
    if (!m_avatarImageView) {
        m_avatarImageView = std::make_shared<VLWebImageView>();
        // Half the side of 40 that both layouts pass, which makes the avatar a circle. Another
        // size needs another radius.
        m_avatarImageView->layer()->setCornerRadius(20);
        m_avatarImageView->layer()->setBorderColor(UIColor::whiteColor());
        m_avatarImageView->layer()->setBorderWidth(1);
        m_avatarImageView->setUserInteractionEnabled(true);
        // Added only when the view is made; adding it on each fill would report one tap several
        // times.
        m_avatarImageView->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { userHeaderClick(); }));
        contentView()->addSubview(m_avatarImageView);
    }
    m_avatarImageView->setFrame(frame);
    m_avatarImageView->sd_setImageWithURL(url, imageFromCacheWithName("defaultImage"),
                                          platform::kWebImageRetryFailed, nullptr, nullptr);
}

void VLFamilyHomeDynamicTableViewCell::makeNameLabel(double x, const std::string& name) {
    if (!m_nickNameLabel) {
        m_nickNameLabel = makeLabel(15, HexColor(kNameColor));
        contentView()->addSubview(m_nickNameLabel);
    }
    m_nickNameLabel->setText(name);
    // The name gets the width it asks for here, which also undoes any cut from the row's last use.
    // layoutTitleLine or fitNameBeforeDate shortens it afterwards.
    const CGSize size = m_nickNameLabel->sizeThatFits(CGSizeMake(1, m_nickNameLabel->frame().size.height));
    m_nickNameLabel->setFrame(CGRectMake(x, 15, size.width, size.height));
}

void VLFamilyHomeDynamicTableViewCell::makeDateLabel(CGRect frame, int64_t date) {
    if (!m_dateLabel) {
        m_dateLabel = makeLabel(11, HexColor(kDateColor));
        m_dateLabel->setTextAlignment(NSTextAlignment::Right);
        contentView()->addSubview(m_dateLabel);
    }
    m_dateLabel->setFrame(frame);
    // The age is worked out when the row is filled and doesn't move on until the next fill.
    m_dateLabel->setText(TimeAgoString(date));
}

void VLFamilyHomeDynamicTableViewCell::makeContentLabel(CGRect frame, const std::string& content) {
    if (!m_contentLabel) {
        m_contentLabel = std::make_shared<EmojiLabel>();
        m_contentLabel->setFont(UIFont::systemFontOfSize(kTextFontSize));
        m_contentLabel->setTextColor(VLColorConfig::colorWithFont());
        m_contentLabel->setNumberOfLines(0);
        m_contentLabel->setBackgroundColor(UIColor::clearColor());
        contentView()->addSubview(m_contentLabel);
    }
    m_contentLabel->setText(content);
    // The caller's height is replaced by the measured one, so only the origin and width of the
    // frame passed in count.
    frame.size.height = textHeight(content, frame.size.width);
    m_contentLabel->setFrame(frame);
}

// The share title sits after the name up to the date; a name that reaches
// the date is cut 5 points before it and the share title goes.
void VLFamilyHomeDynamicTableViewCell::layoutTitleLine(const std::string& shareTitle) {
    if (!m_dynamicMessage) {
        m_dynamicMessage = makeLabel(11, VLColorConfig::colorWithFont());
        contentView()->addSubview(m_dynamicMessage);
    }
    m_dynamicMessage->setText(shareTitle);
    const CGRect name = m_nickNameLabel->frame();
    // The width of 100 is provisional; both branches below replace it.
    m_dynamicMessage->setFrame(CGRectMake(CGRectGetMaxX(name) + 5, name.origin.y, 100, name.size.height));
    const double dateLeft = m_dateLabel->frame().origin.x;
    // At a screen width of 320 the name starts at 70 and the date at 250. A name 60 wide puts the
    // title at 135 with a width of 115. A name 200 wide would put it at 275, past 245, so the
    // title is hidden and parked at 245.
    if (m_dynamicMessage->frame().origin.x >= dateLeft - 5) {
        setWidth(*m_dynamicMessage, 0);
        m_dynamicMessage->setHidden(true);
        setLeft(*m_dynamicMessage, dateLeft - 5);
    } else {
        m_dynamicMessage->setHidden(false);
        setWidth(*m_dynamicMessage, dateLeft - m_dynamicMessage->frame().origin.x);
    }
    // The title's left edge marks the end of the name's room even when it is hidden, which is why
    // it was moved above. In the case of the 200-wide name the room is 245 - 70 = 175, and the
    // name is cut to that.
    const double room = m_dynamicMessage->frame().origin.x - name.origin.x;
    if (name.size.width >= room)
        setWidth(*m_nickNameLabel, room);
}

double VLFamilyHomeDynamicTableViewCell::addOpusBox(double y, const Post& post) {
    // Without a title, an artist and an image there is no box, and y comes back unchanged, so the
    // text moves up into its place.
    if (post.opusTitle.empty() || !post.opusArtist || !post.opusImage)
        return y;
    auto box =
        VLNeighbours::shared().makeOpusView(CGRectMake(kPostTextLeft, y + 5, screenWidth() - 80, 54), 0);
    // The tag lets removeTaggedViews take the box away before the next fill.
    box->setTag(kOpusViewTag);
    if (auto summary = std::dynamic_pointer_cast<IVLOpusView>(box))
        summary->updateWithData({{"opusname", post.opusTitle},
                                 {"username", *post.opusArtist},
                                 {"opusImageUrl", *post.opusImage},
                                 {"ismv", post.opusIsMv ? 1 : 0}});
    box->setUserInteractionEnabled(true);
    box->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { selectOpus(); }));
    contentView()->addSubview(box);
    return bottom(*box);
}

// Rows of three, at most three rows; each following row S + 5 lower, in whole points.
double VLFamilyHomeDynamicTableViewCell::addPictures(double top) {
    // With a side of 70 the columns start at 70, 145 and 220, and each row lies 75 below the last.
    // The fourth picture, i = 3, opens the second row.
    const double S = pictureSide(screenWidth());
    const size_t shown = std::min(m_imageUrlArray.size(), kMaxImages);
    double rowTop = top;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0 && i % 3 == 0)
            rowTop = std::trunc(rowTop + S + 5);
        auto picture = std::make_shared<UIImageView>(
            CGRectMake(kPostTextLeft + static_cast<double>(i % 3) * (S + 5), rowTop, S, S));
        picture->setClipsToBounds(true);
        picture->setContentMode(UIViewContentMode::ScaleAspectFill);
        // The tag carries the picture's place in m_imageUrlArray, which selectImage gets back by
        // subtracting kFirstImageTag.
        const long tag = kFirstImageTag + static_cast<long>(i);
        picture->setTag(tag);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
            [this, tag](UIGestureRecognizer&) { selectImage(tag); }));
        contentView()->addSubview(picture);
        platform::WebImageCompletion resize;
        // A picture on its own is resized to its own proportions once loaded; in a grid each stays
        // a cropped square.
        if (shown == 1) {
            std::weak_ptr<UIImageView> weak = picture;
            resize = [this, weak](const std::shared_ptr<UIImage>& image, const NSErrorPtr&,
                                  platform::WebImageCacheType, const std::string&) {
                // The image may arrive after the row has been filled with another post. The
                // picture is then gone or no longer in this content view, and the resize is
                // dropped.
                if (auto view = weak.lock(); view && image && view->superview().get() == contentView())
                    fitSinglePicture(*view, image);
            };
        }
        sd_setImageWithURL(picture, m_imageUrlArray[i], imageFromCacheWithName("defaultImage"),
                           platform::kWebImageRetryFailed, resize);
    }
    return rowTop + S + 5;
}

// Works out the size of a lone picture from the image's size and the screen width W. At 320 the
// greatest height is 80 and the width available 240: an image of 400 by 600 becomes about 53 by
// 80, and one of 480 by 60 becomes 240 by 30.
CGSize VLFamilyHomeDynamicTableViewCell::singlePictureSize(CGSize imageSize, double W) {
    const double w = imageSize.width, h = imageSize.height;
    // An image without a size gets the grid's square, which also keeps the divisions below from
    // dividing by zero.
    if (w <= 0 || h <= 0)
        return CGSizeMake(pictureSide(W), pictureSide(W));
    // The limit fits the space already laid out. addPictures returns the side plus 5 and the
    // buttons start 5 lower, so a picture of at most the side plus 10 ends no lower than their
    // top.
    const double maxH = std::trunc(pictureSide(W) + 10);
    const double avail = W - kPostTextLeft - 10;
    if (h > maxH)
        return CGSizeMake(w * maxH / h, maxH);
    if (w > avail)
        return CGSizeMake(avail, h * avail / w);
    // Small images are enlarged to the full height: 100 by 40 becomes 200 by 80. One of 200 by 40
    // would need 400, so it gets 240 by 80, and the view's fill mode crops the sides.
    return CGSizeMake(std::min(w * maxH / h, avail), maxH);
}

void VLFamilyHomeDynamicTableViewCell::fitSinglePicture(UIImageView& view,
                                                        const std::shared_ptr<UIImage>& image) {
    const CGSize size = singlePictureSize(image->size(), screenWidth());
    view.setFrame(CGRectMake(view.frame().origin.x, view.frame().origin.y, size.width, size.height));
}

std::shared_ptr<UIButton> VLFamilyHomeDynamicTableViewCell::makeRedButton(const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    contentView()->addSubview(button);
    return button;
}

// Lays the buttons out from right to left, each placed from the one before it, and returns the
// bottom of the comment button. Hidden buttons get frames too, so the result is y + 25 whichever
// of them show.
double VLFamilyHomeDynamicTableViewCell::layoutButtons(double y, const Post& post) {
    const double W = screenWidth();
    if (!m_commentButton) {
        m_commentButton = UIButton::buttonWithType(UIButtonType::Custom);
        m_commentButton->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
        m_commentButton->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        m_commentButton->setImage(imageFromCacheWithName("family_Comment"), UIControlStateNormal);
        m_commentButton->setTitleEdgeInsets(UIEdgeInsetsMake(0, 5, 0, 0));
        m_commentButton->addTarget(
            this, [this](UIControl&, UIEvent*) { commentButtonClick(); }, UIControlEventTouchUpInside);
        m_commentButton->setHidden(m_commentButtonHidden);
        contentView()->addSubview(m_commentButton);
    }
    const std::string count =
        VLGlobalFunc::formatNumberStringWithNumber(static_cast<long>(post.commentCount));
    m_commentButton->setTitle(platform::FormatString("(%@)", count), UIControlStateNormal);
    const double w = textWidth(count, UIFont::systemFontOfSize(11));
    // The right edge is always W - 5, whatever the width of the count. At 320, a count 10 wide
    // gives a button from 275 to 315.
    m_commentButton->setFrame(CGRectMake(W - 35 - w, y + 5, w + 30, 20));

    if (!m_deleteButton) {
        m_deleteButton = makeRedButton("删除");
        m_deleteButton->addTarget(
            this, [this](UIControl&, UIEvent*) { deleteButtonClick(); }, UIControlEventTouchUpInside);
    }
    const CGRect comment = m_commentButton->frame();
    // Keeps a gap of 5 to the comment button: with that one at 275, this one runs from 235 to 270.
    m_deleteButton->setFrame(
        CGRectMake(comment.origin.x - 5 - 35, comment.origin.y, 35, comment.size.height));
    m_deleteButton->setHidden(!(post.isMine || post.isAdmin));

    if (!m_showTopButton) {
        m_showTopButton = makeRedButton("置顶");
        m_showTopButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        m_showTopButton->addTarget(
            this, [this](UIControl&, UIEvent*) { showTopButtonClick(); }, UIControlEventTouchUpInside);
    }
    // The longer title of a pinned post needs 60 points instead of 40. With the delete button at
    // 235, the pin button then starts at 170 instead of 190.
    const double pinWidth = post.isTop ? 60 : 40;
    m_showTopButton->setTitle(post.isTop ? "取消置顶" : "置顶", UIControlStateNormal);
    m_showTopButton->setFrame(CGRectMake(m_deleteButton->frame().origin.x - 5 - pinWidth, comment.origin.y,
                                         pinWidth, comment.size.height));
    // An administrator also sees the delete button, so there is never an empty gap between the pin
    // and comment buttons.
    m_showTopButton->setHidden(!post.isAdmin);

    if (!m_topFlagImageView) {
        m_topFlagImageView = std::make_shared<UIImageView>(imageFromCacheWithName("family_dynamic_top_flag"));
        contentView()->addSubview(m_topFlagImageView);
    }
    m_topFlagImageView->setFrame(CGRectMake(W - 28, 2, 28, 15));
    m_topFlagImageView->setHidden(!post.isTop);
    return CGRectGetMaxY(comment);
}

// Comment layout.

void VLFamilyHomeDynamicTableViewCell::updateCellWithData(const std::any& data) {
    // The cast succeeds only for this exact pointer type. With another type, or a null pointer,
    // the row keeps what it showed before.
    if (const auto* comment = std::any_cast<std::shared_ptr<VLFamilyDynamicCommentInfo>>(&data);
        comment && *comment)
        updateCellWithComment(**comment);
}

// Doesn't take off any view of the post layout, so a cell has to keep to one layout for life; the
// comment screen sees to that with separate reuse identifiers.
void VLFamilyHomeDynamicTableViewCell::updateCellWithComment(const VLFamilyDynamicCommentInfo& comment) {
    const double W = screenWidth();
    if (!m_backgroundView) {
        m_backgroundView = std::make_shared<UIView>();
        m_backgroundView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
        // Put in at the bottom of the stack, so that the panel lies behind the texts and the
        // avatar whatever order they were made in.
        contentView()->insertSubview(m_backgroundView, 0);
    }
    makeAvatar(CGRectMake(30, 15, 40, 40), comment.upic.value_or(""));
    makeNameLabel(kCommentTextLeft, comment.uname.value_or(""));
    layoutReplyTarget(comment);
    makeDateLabel(CGRectMake(W - 80, 15, 50, m_nickNameLabel->frame().size.height), comment.tm);
    makeContentLabel(CGRectMake(kCommentTextLeft, bottom(*m_nickNameLabel) + 10, W - 105, 0),
                     comment.content.value_or(""));
    // Comes after the name, reply target and date have their frames, since it shares the line out
    // among them. It changes only widths and left edges, so the text placed below the name stays
    // right.
    fitNameBeforeDate(comment.tuid != 0);
    // Set last, as the panel's height follows from the bottom of the text.
    m_backgroundView->setFrame(CGRectMake(15, 0, W - 30, bottom(*m_contentLabel) + 5));
}

void VLFamilyHomeDynamicTableViewCell::layoutReplyTarget(const VLFamilyDynamicCommentInfo& comment) {
    if (!m_replayLabel) {
        m_replayLabel = makeLabel(15, UIColor::blackColor());
        m_replayLabel->setText("回复");
        contentView()->addSubview(m_replayLabel);
        m_toUserNameLabel = makeLabel(15, HexColor(kNameColor));
        contentView()->addSubview(m_toUserNameLabel);
    }
    // A tuid of 0 marks a comment on the post itself. The two labels are then hidden and keep
    // their old frames, which fitNameBeforeDate doesn't look at in that case.
    const bool reply = comment.tuid != 0;
    m_replayLabel->setHidden(!reply);
    m_toUserNameLabel->setHidden(!reply);
    if (!reply)
        return;
    const CGRect name = m_nickNameLabel->frame();
    const CGSize word = m_replayLabel->sizeThatFits(CGSizeZero);
    m_replayLabel->setFrame(CGRectMake(CGRectGetMaxX(name), name.origin.y, word.width, word.height));
    m_toUserNameLabel->setText(comment.tuname.value_or(""));
    const CGSize target = m_toUserNameLabel->sizeThatFits(CGSizeZero);
    // A first limit on the target's name: at a width of 320 it gets at most (320 - 110) / 2 = 105.
    // fitNameBeforeDate may still shorten it.
    m_toUserNameLabel->setFrame(CGRectMake(right(*m_replayLabel), name.origin.y,
                                           std::min(target.width, (screenWidth() - 110) / 2), target.height));
}

// The name, then "回复" and the target, share the line up to 5 points before the date.
void VLFamilyHomeDynamicTableViewCell::fitNameBeforeDate(bool withReply) {
    // At a width of 320 the date starts at 240, so the limit is 235; with the name at 80 the line
    // has 155 points.
    const double limit = m_dateLabel->frame().origin.x - 5;
    if (right(*m_nickNameLabel) > limit)
        setWidth(*m_nickNameLabel, limit - m_nickNameLabel->frame().origin.x);
    if (!withReply)
        return;
    const double free = limit - m_nickNameLabel->frame().origin.x - m_replayLabel->frame().size.width;
    // With a word 30 wide, 125 points are free and a long name is cut to 62.5. The word then
    // starts at 142.5 and the target at 172.5, which leaves it 62.5 as well. A name already cut
    // above is always longer than half, so the labels after it are moved here too.
    if (m_nickNameLabel->frame().size.width > free / 2) {
        setWidth(*m_nickNameLabel, free / 2);
        setLeft(*m_replayLabel, right(*m_nickNameLabel));
        setLeft(*m_toUserNameLabel, right(*m_replayLabel));
    }
    // The target takes what is left before the limit; the lower bound of 0 prevents a negative
    // width when nothing is left.
    if (right(*m_toUserNameLabel) > limit)
        setWidth(*m_toUserNameLabel, std::max(0.0, limit - m_toUserNameLabel->frame().origin.x));
}

// Heights.

double VLFamilyHomeDynamicTableViewCell::getHeightWithContent(const std::string& content, bool isOnlyText) {
    return textHeight(content, screenWidth() - 80) + (isOnlyText ? 80 : 135);
}

double VLFamilyHomeDynamicTableViewCell::getHeightWithContent(const std::string& content,
                                                              int32_t imageArrayCount) {
    const double W = screenWidth();
    double h = std::trunc(textHeight(content, W - 80));
    if (imageArrayCount == 1) {
        // A text 30 high with one picture at a width of 320 gives 30 + 70 + 10 = 110, and 190 with
        // the fixed 80.
        h = std::trunc(h + pictureSide(W) + 10);
    } else if (imageArrayCount > 1) {
        // Rounds up to whole rows and stops at three, as the grid does: 3 pictures make one row, 4
        // make two, 10 still three. Each row counts its side plus 7, so a text 30 high with 4
        // pictures at a width of 320 gives 30 + 77 + 77 + 80 = 264.
        const int32_t rows = std::min((imageArrayCount + 2) / 3, 3);
        for (int32_t row = 0; row < rows; ++row)
            h = std::trunc(h + pictureSide(W) + 7);
    }
    return h + 80;
}

double VLFamilyHomeDynamicTableViewCell::getCommentHeightWithContent(const std::string& content) {
    // The 49 matches updateCellWithComment: 15 above the name, a name line of about 18, 10 before
    // the text and 5 below it make 48.
    return textHeight(content, screenWidth() - 105) + 49;
}

std::string VLFamilyHomeDynamicTableViewCell::fullPictureUrl(const std::string& thumbnailUrl) {
    std::string url = thumbnailUrl;
    // Only the last "_s" goes, so "a_s/b_s.jpg" becomes "a_s/b.jpg"; an address without it comes
    // back unchanged.
    if (auto at = url.rfind("_s"); at != std::string::npos)
        url.erase(at, 2);
    return url;
}

// Taps.

void VLFamilyHomeDynamicTableViewCell::userHeaderClick() {
    // One tap makes two calls: the first passes the index alone, the second also the cell, whose
    // tag tells which layout was tapped. A delegate that acts on both would act twice. The weak
    // pointer is locked anew for the second call, as the first may have let the delegate go.
    if (auto delegate = m_delegate.lock())
        delegate->userHeaderClickWithIndex(m_rowIndex);
    if (auto delegate = m_delegate.lock())
        delegate->dynamicCellClickUserHeaderAtIndex(*this, m_rowIndex);
}

void VLFamilyHomeDynamicTableViewCell::selectOpus() {
    if (auto delegate = m_delegate.lock())
        delegate->selectOpusWithIndex(m_rowIndex);
}

void VLFamilyHomeDynamicTableViewCell::commentButtonClick() {
    if (auto delegate = m_delegate.lock())
        delegate->commentItemWithIndex(m_rowIndex);
}

void VLFamilyHomeDynamicTableViewCell::deleteButtonClick() {
    // The row only reports the tap; removing the post and filling the table again is left to the
    // delegate.
    if (auto delegate = m_delegate.lock())
        delegate->deleteItemWithIndex(m_rowIndex);
}

void VLFamilyHomeDynamicTableViewCell::showTopButtonClick() {
    if (auto delegate = m_delegate.lock())
        delegate->showTopWithIndex(m_rowIndex);
}

// Every picture of the post goes to the browser in full; only those shown
// here have a view to grow out of.
void VLFamilyHomeDynamicTableViewCell::selectImage(long tag) {
    std::vector<PhotoBrowserPhoto> photos;
    for (size_t i = 0; i < m_imageUrlArray.size(); ++i) {
        PhotoBrowserPhoto photo;
        photo.url = fullPictureUrl(m_imageUrlArray[i]);
        // The tag is looked up among the views of the current fill, so the photo's place in the
        // list, its address and its view all share the index i.
        photo.sourceView = contentView()->viewWithTag(kFirstImageTag + static_cast<long>(i));
        photos.push_back(std::move(photo));
    }
    // The list keeps the order of m_imageUrlArray, so the tapped picture's offset is also the
    // browser's starting place: the fifth picture starts it at 4.
    const size_t start = static_cast<size_t>(std::max(0L, tag - kFirstImageTag));
    auto browser = std::make_shared<PhotoBrowser>(std::move(photos), start, loadFullPicture);
    m_browser = browser;
    browser->show();
}
