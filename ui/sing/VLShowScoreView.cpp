/*
 * Builds, lays out and animates a score card that opens out of a small rectangle, and shares a
 * picture of it. The view switches between two card frames, m_newFrame when closed and m_oldFrame
 * when open, and each animation's end checks which one the card has before it touches the contents
 * or hides the view. Showing first decides between song and free singing, since the card's height,
 * layout and texts follow from that, and fills the card once it is open. A share runs from the
 * button through a picture of the card and the action sheet to one of three share methods, whose
 * callbacks log the successful ones.
 */
#include "ui/sing/VLShowScoreView.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MyOpusInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLButtonTouchFilter.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr const char* kFreeSingSentence = "演唱了一首新歌";
constexpr const char* kFreeSingShareText = "我用 澜韵 清唱了一首歌快来听听把。";
// The numbers written to the share log, which are not the rows of the action sheet: QQ chat is row
// 2 but is logged as 4, and Weibo is row 4 but is logged as 2.
constexpr int kPlatformWeChatChat = 0;
constexpr int kPlatformWeChatTimeline = 1;
constexpr int kPlatformWeibo = 2;
constexpr int kPlatformQzone = 3;
constexpr int kPlatformQQ = 4;

std::shared_ptr<UILabel> centredLabel(double fontSize, const UIColor& colour) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(colour);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

std::shared_ptr<UIView> whiteLine() {
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(UIColor::colorWithWhite(1, 0.6));
    return line;
}

// The sentences are broken into lines to fit the card; a share text has to run on as one line.
std::string withoutLineBreaks(std::string text) {
    std::erase(text, '\n');
    return text;
}

} // namespace

// Leaves the view hidden, with the card laid out at song size and then sent to its closed
// rectangle. On a 320 by 568 screen the open frame is 240 by 304 at (40, 132). The animation
// captures the card itself, because shared_from_this cannot be used until a shared_ptr owns the
// view.
VLShowScoreView::VLShowScoreView(CGRect small)
    : UIView(CGRectMake(0, 0, screenSize().width, screenSize().height)), m_newFrame(small) {
    initSubViews();
    const CGSize screen = screenSize();
    m_oldFrame = CGRectMake(40, (screen.height - kSongCardHeight) / 2, screen.width - 80, kSongCardHeight);
    // Must come before adjustSubViewFrame, which takes the width and height from the card's frame.
    m_shareView->setFrame(m_oldFrame);
    adjustSubViewFrame();
    setHidden(true);
    setContentHidden(true);
    setBackgroundColor(UIColor::clearColor());
    auto card = m_shareView;
    const CGRect closed = m_newFrame;
    UIView::animateWithDuration(0.3, [card, closed] { card->setFrame(closed); });
}

void VLShowScoreView::initSubViews() {
    m_backgroundView = std::make_shared<UIView>(bounds());
    m_backgroundView->setBackgroundColor(UIColor::blackColor());
    m_backgroundView->setAlpha(0);
    addSubview(m_backgroundView);

    m_shareView = std::make_shared<UIView>();
    // The parts keep their open-size frames while the card shrinks, so without clipping the two
    // backgrounds would stick out of the small rectangle.
    m_shareView->setClipsToBounds(true);
    addSubview(m_shareView);
    m_topBackgroundView = std::make_shared<UIImageView>();
    m_topBackgroundView->setImage(
        imageFromCacheWithName("s_share_topbackground")->stretchableImageWithLeftCapWidth(9, 8));
    m_bottomBackgroundView = std::make_shared<UIImageView>();
    m_bottomBackgroundView->setImage(
        imageFromCacheWithName("s_share_bottombackground")->stretchableImageWithLeftCapWidth(9, 8));
    // Only an image with no action of its own: a tap on it closes the card through the recognizer
    // on the whole view.
    m_closeButton = std::make_shared<UIImageView>();
    m_closeButton->setImage(imageFromCacheWithName("s_ShowScoreClose"));
    m_title = centredLabel(20, UIColor::whiteColor());
    m_title->setText("澜韵");
    m_detail = std::make_shared<RichTextLabel>();
    m_detail->setFont(UIFont::systemFontOfSize(15));
    m_detail->setTextColor(UIColor::whiteColor());
    m_avatar = std::make_shared<VLWebImageView>();
    m_avatar->setImage(imageFromCacheWithName("defaultImage"));
    m_avatar->layer()->setCornerRadius(30);
    m_avatar->setClipsToBounds(true);
    m_avatar->layer()->setBorderWidth(2);
    m_avatar->layer()->setBorderColor(UIColor::whiteColor());
    m_userName = centredLabel(13, HexColor(0xF97157));
    m_workName = centredLabel(15, UIColor::whiteColor());
    m_pointLabel = centredLabel(18, HexColor(0x07D37F));
    m_pointLabel->setBackgroundColor(HexColorWithAlpha(0xD7D7D7, 51));
    m_pointLabel->layer()->setCornerRadius(14);
    m_pointLabel->setClipsToBounds(true);
    m_pointLabel->layer()->setBorderWidth(0.5);
    m_pointLabel->layer()->setBorderColor(UIColor::whiteColor());
    m_shareButton = barButton("晒成绩");
    m_toningBtn = barButton("去调音");
    m_levelSeparatorLine = whiteLine();
    m_vertialSeparatorLine = whiteLine();
    // The backgrounds go in first so that they lie beneath the contents. They are also kept out of
    // contentViews, which lets the bare card stay visible while it moves.
    for (const auto& part : {std::static_pointer_cast<UIView>(m_topBackgroundView),
                             std::static_pointer_cast<UIView>(m_bottomBackgroundView)})
        m_shareView->addSubview(part);
    for (const auto& part : contentViews())
        m_shareView->addSubview(part);
    auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapGestureClick(); });
    m_tapFilter = std::make_shared<VLButtonTouchFilter>();
    tap->setDelegate(m_tapFilter);
    addGestureRecognizer(tap);
}

// Both bar buttons report to buttonClick, which tells them apart by address.
std::shared_ptr<UIButton> VLShowScoreView::barButton(const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { buttonClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    return button;
}

// Everything on the card but its two backgrounds. The list serves both for adding the parts and
// for hiding them, so a new part entered here gets both. Call it only once the parts exist, as its
// users do not check for null.
std::vector<std::shared_ptr<UIView>> VLShowScoreView::contentViews() const {
    return {m_title,
            m_detail,
            m_avatar,
            m_userName,
            m_workName,
            m_shareButton,
            m_closeButton,
            m_pointLabel,
            m_toningBtn,
            m_levelSeparatorLine,
            m_vertialSeparatorLine};
}

void VLShowScoreView::setContentHidden(bool hidden) {
    for (const auto& part : contentViews())
        part->setHidden(hidden);
}

// Stacks the parts from the top for the card's current size, so the card's frame, m_isFreeSing and
// the sentence must be set beforehand. For a song the picture starts at 37 + 5 + 70 + 5 = 117, the
// user name at 187, the song name at 207 and the score at 232, ending at 260, above the button bar
// at 304 - 37 = 267. For free singing the user name ends at 167 and the bar starts at 187; the
// song name and score still get frames there but are transparent.
void VLShowScoreView::adjustSubViewFrame() {
    const double w = m_shareView->frame().size.width;
    const double h = m_shareView->frame().size.height;
    m_topBackgroundView->setFrame(CGRectMake(0, 0, w, kBarHeight));
    m_title->setFrame(CGRectMake(0, 0, w, kBarHeight));
    m_closeButton->setFrame(CGRectMake(w - 20 - 2, 2, 20, 20));
    m_bottomBackgroundView->setFrame(CGRectMake(0, kBarHeight, w, h - kBarHeight));
    const double sentenceHeight = m_isFreeSing ? 30 : 70;
    m_detail->setFrame(CGRectMake(0, kBarHeight + 5, w, sentenceHeight));
    // The sentence is drawn from its left edge: it is centred by its width.
    const CGSize needed = RichTextLabel::sizeForText(m_detail->text(), w, m_detail->font());
    // Rounded up so that a fraction of a point cannot force another line break, and held to the
    // card's width. A measured 150.3 on a card 240 wide gives 151, placed at 44.5.
    const double used = std::min(w, std::ceil(needed.width));
    m_detail->setFrame(CGRectMake((w - used) / 2, kBarHeight + 5, used, sentenceHeight));
    const double avatarTop = kBarHeight + 5 + sentenceHeight + 5;
    m_avatar->setFrame(CGRectMake((w - 60) / 2, avatarTop, 60, 60));
    m_userName->setFrame(CGRectMake(5, avatarTop + 60 + 10, w - 10, 20));
    m_workName->setFrame(CGRectMake(5, CGRectGetMaxY(m_userName->frame()), w - 10, 20));
    m_pointLabel->setFrame(CGRectMake((w - 100) / 2, CGRectGetMaxY(m_workName->frame()) + 5, 100, 28));
    m_levelSeparatorLine->setFrame(CGRectMake(0, h - kBarHeight, w, 0.5));
    // The separator's half point is taken out before the bar is split: a width of 240 gives two
    // buttons of 119.75 with the line between them.
    const double half = (w - 0.5) / 2;
    m_toningBtn->setFrame(CGRectMake(0, h - kBarHeight, half, kBarHeight));
    m_vertialSeparatorLine->setFrame(CGRectMake(half, h - kBarHeight, 0.5, kBarHeight));
    m_shareButton->setFrame(CGRectMake(half + 0.5, h - kBarHeight, half, kBarHeight));
}

// Opens the card for a work; a null work or one with rid 0 or less counts as free singing. The
// contents stay hidden until the card has reached its open frame. The view must be owned by a
// shared_ptr, and the completion holds it weakly, so a view destroyed during the animation is
// simply skipped.
void VLShowScoreView::showWithSongInfo(const std::shared_ptr<MyOpusInfo>& work) {
    setHidden(false);
    // Set before anything else is worked out: the card's height here, and the texts and layout in
    // the completion, depend on it.
    m_isFreeSing = !work || work->rid <= 0;
    const CGSize screen = screenSize();
    const double height = m_isFreeSing ? kFreeSingCardHeight : kSongCardHeight;
    m_oldFrame = CGRectMake(40, (screen.height - height) / 2, screen.width - 80, height);
    auto card = m_shareView;
    auto dim = m_backgroundView;
    const CGRect open = m_oldFrame;
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    // Starting from the current state lets a card that is still closing turn round where it is
    // instead of jumping.
    UIView::animateWithDuration(
        kMoveSeconds, 0, UIViewAnimationOptionBeginFromCurrentState,
        [card, dim, open] {
            card->setFrame(open);
            dim->setAlpha(0.7);
        },
        [weakSelf, work](bool) {
            auto view = std::dynamic_pointer_cast<VLShowScoreView>(weakSelf.lock());
            // A close started meanwhile has moved the card elsewhere.
            if (!view || !CGRectEqualToRect(view->m_shareView->frame(), view->m_oldFrame))
                return;
            // Texts come before layout because the sentence is centred by its measured width, and
            // both come before the contents are shown, so nothing is seen to shift.
            view->updateUIWithInfo(work);
            view->adjustSubViewFrame();
            view->setContentHidden(false);
        });
}

// For a percentage that arrives after the card was filled. The new sentence may have another
// width, so the layout is run again to centre it.
void VLShowScoreView::updateDefeatPercent(int64_t percent) {
    m_detail->setText(detailTextWithDefeatPercent(percent));
    adjustSubViewFrame();
}

// Name and picture come from the logged-in account, the rest from the work. The work may be null
// only while m_isFreeSing is true, since that branch returns before reading it.
void VLShowScoreView::updateUIWithInfo(const std::shared_ptr<MyOpusInfo>& work) {
    LoginManager& login = LoginManager::defaultManager();
    m_userName->setText(login.getNickName());
    if (auto avatar = std::dynamic_pointer_cast<VLWebImageView>(m_avatar))
        avatar->sd_setImageWithURL(login.getPicUrl());
    if (m_isFreeSing) {
        // Made transparent rather than hidden, because setContentHidden(false) runs afterwards and
        // would bring hidden labels back. The song branch restores the alpha, as the same card can
        // be shown again for another work.
        m_workName->setAlpha(0);
        m_pointLabel->setAlpha(0);
        m_detail->setText(kFreeSingSentence);
        return;
    }
    m_workName->setAlpha(1);
    m_pointLabel->setAlpha(1);
    m_detail->setText(detailTextWithDefeatPercent(work->uiDefeat));
    m_workName->setText(work->name.value_or(""));
    m_pointLabel->setText(platform::FormatString("%ld分", static_cast<long>(work->uiPoints)));
}

// Picks the sentence by band, each upper limit included: 30 gets the first, 31 and 60 the second,
// 61 and 80 the third, 81 and up the last. The doubled percent sign prints a single one, so 42
// appears as 42%.
std::string VLShowScoreView::detailTextWithDefeatPercent(int64_t percent) {
    const char* format = nullptr;
    if (percent <= 30)
        format = "我击败了<font color='#07d37f'>%ld%%</font>的K友，\n别人唱歌要钱，\n我唱歌要命啊！";
    else if (percent <= 60)
        format = "我击败了<font color='#07d37f'>%ld%%</font>的K友，\n唱歌不走调的歌手不是好歌手";
    else if (percent <= 80)
        format = "我击败了<font color='#07d37f'>%ld%%</font>的K友，\n不愧是人才啊，\n再努力下就能当歌手了";
    else
        format = "我击败了<font color='#07d37f'>%ld%%</font>的K友，\n即将成为歌星，\n走向人生巅峰";
    return platform::FormatString(format, static_cast<long>(percent));
}

// Hides the contents at once, then shrinks the bare card and clears the dimming. An action sheet
// that is still open is removed along with it.
void VLShowScoreView::tapGestureClick() {
    setContentHidden(true);
    auto card = m_shareView;
    auto dim = m_backgroundView;
    const CGRect closed = m_newFrame;
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    UIView::animateWithDuration(
        kMoveSeconds, 0, UIViewAnimationOptionBeginFromCurrentState,
        [card, dim, closed] {
            card->setFrame(closed);
            dim->setAlpha(0);
        },
        [weakSelf](bool) {
            auto view = std::dynamic_pointer_cast<VLShowScoreView>(weakSelf.lock());
            // If the card was opened again during the shrinking, its frame is no longer the closed
            // one, and hiding the view here would make the reopened card vanish.
            if (view && CGRectEqualToRect(view->m_shareView->frame(), view->m_newFrame))
                view->setHidden(true);
        });
    if (m_sheetView) {
        m_sheetView->removeFromSuperview();
        m_sheetView.reset();
    }
}

// The tuning button closes the card before telling the delegate, so the card is already on its way
// out when the owner reacts. Any other sender is taken as the share button.
void VLShowScoreView::buttonClick(UIButton& sender) {
    if (&sender == m_toningBtn.get()) {
        tapGestureClick();
        if (auto delegate = m_delegate.lock())
            delegate->toningBtnClick(*this);
        return;
    }
    // Taken now and kept in m_shareImage, since the service is chosen later in the sheet and all
    // the share methods send this picture.
    m_shareImage = capture();
    const CGSize screen = screenSize();
    m_sheetView =
        std::make_shared<VLActionSheet>(CGRectMake(0, screen.height - 320, screen.width, screen.width), 2);
    // The order of these entries fixes the index didSelectItem receives, so a change here needs
    // the same change in its switch and its range check.
    m_sheetView->setContentWithImageArray(
        {"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
        {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    m_sheetView->setDelegate(std::dynamic_pointer_cast<VLActionSheetDelegate>(shared_from_this()));
    m_sheetView->showInView(std::static_pointer_cast<UIView>(shared_from_this()));
}

std::shared_ptr<UIImage> VLShowScoreView::capture() {
    // The icon's earlier state is put back afterwards, so a capture made while the contents are
    // hidden does not reveal it.
    const bool iconWasHidden = m_closeButton->isHidden();
    m_closeButton->setHidden(true);
    const CGSize card = m_shareView->frame().size;
    // The picture is shorter than the card by the height of the button bar. Drawing starts at the
    // card's top, so the bar falls outside: a song card of 240 by 304 gives 240 by 267.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(card.width, card.height - kBarHeight), true,
                                           UIScreen::mainScreen().scale());
    if (CGContext* context = UIGraphicsGetCurrentContext())
        m_shareView->layer()->renderInContext(*context);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    m_closeButton->setHidden(iconWasHidden);
    return image;
}

// Drops the sheet first, whatever was picked. An index outside 0 to 4 shares nothing, and neither
// does one that the client check turns down.
void VLShowScoreView::didSelectItem(VLActionSheet&, long index) {
    m_sheetView.reset();
    if (index < 0 || index > 4 || !VLShareClientCheck::check(index))
        return;
    switch (index) {
    case 0:
    case 1:
        // Rows 0 and 1 share one method, as do rows 2 and 3; the comparison picks chat for row 0
        // and, below, Qzone for row 3.
        shareUseWeiXinWithFriends(index == 0);
        break;
    case 2:
    case 3:
        shareUseTencentToZone(index == 3);
        break;
    default:
        shareUseSina();
        break;
    }
}

// Read back from the label, so a share text carries the percentage the card shows, including one
// set later by updateDefeatPercent.
std::string VLShowScoreView::sentence() const {
    return withoutLineBreaks(m_detail->plainText());
}

std::string VLShowScoreView::siteAddress() const {
    return ServiceProfile::current() ? ServiceProfile::current()->baseUrl("share") : "";
}

// Failed or cancelled shares reported as unsuccessful leave no log entry.
void VLShowScoreView::countShare(bool success, int platform) const {
    if (success)
        BeltoLog::sendShareLog(kShareAction, false, platform);
}

// Does nothing without a share manager. The result may come back after the card is gone, so the
// callback holds the view weakly, and a success is then not counted.
void VLShowScoreView::shareUseWeiXinWithFriends(bool toFriends) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const std::string text =
        m_isFreeSing ? kFreeSingShareText
                     : platform::FormatString("我在 澜韵 演唱了《%@》,%@", m_workName->text(), sentence());
    const int platform = toFriends ? kPlatformWeChatChat : kPlatformWeChatTimeline;
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    share->shareWeiXinInAPP(kWeChatImageKind, text, siteAddress(), "", text, m_shareImage, toFriends,
                            [weakSelf, platform](bool success) {
                                if (auto view = std::dynamic_pointer_cast<VLShowScoreView>(weakSelf.lock()))
                                    view->countShare(success, platform);
                            });
}

// Works like the WeChat share, with toZone choosing both the destination and the number logged.
void VLShowScoreView::shareUseTencentToZone(bool toZone) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const std::string text =
        m_isFreeSing ? kFreeSingShareText
                     : platform::FormatString("我在 澜韵 演唱了《%@》，%@", m_workName->text(), sentence());
    const int platform = toZone ? kPlatformQzone : kPlatformQQ;
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    share->shareQQInAPP(kQQLinkKind, "澜韵", siteAddress(), text, m_shareImage, toZone,
                        [weakSelf, platform](bool success) {
                            if (auto view = std::dynamic_pointer_cast<VLShowScoreView>(weakSelf.lock()))
                                view->countShare(success, platform);
                        });
}

void VLShowScoreView::shareUseSina() {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    // The address ends the text in both cases: the plus binds tighter than the conditional, so
    // each branch appends its own.
    const std::string text = m_isFreeSing
                                 ? "我用#澜韵#清唱了一首歌快来听听把。澜韵下载地址>>>" + siteAddress()
                                 : platform::FormatString("我在#澜韵#演唱了《%@》,%@ 澜韵下载地址>>>",
                                                          m_workName->text(), sentence()) +
                                       siteAddress();
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    share->shareWeiBoInAPPWithText(text, m_shareImage, [weakSelf](bool success) {
        if (auto view = std::dynamic_pointer_cast<VLShowScoreView>(weakSelf.lock()))
            view->countShare(success, kPlatformWeibo);
    });
}
