// The play centre's table (the picture row and the singer card; the rows
// under them are in +Comments.cpp), the tab bar
// under it, the two menu bars over the picture with their auto-hide, and the
// filling of the screen for a work.
#include "ui/works/NowPlayingSongViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/model/OpusInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/VLLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/PlayerBottomMenuBar.h"
#include "ui/works/PlayerTopMenuBar.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLPlayingControlBarView.h"
#include "ui/works/VLUserInfoTableViewCell.h"

namespace {

// The identifiers tie initTableView's registrations to the lookups in cellForRowAtIndexPath, so
// both sides must use the same constant.
constexpr const char* kPlayerCellIdentifier = "PlayerCell";
constexpr const char* kUserInfoCellIdentifier = "UserInfoCell";
constexpr const char* kLazyIntro = "该用户很懒，什么都没有留下!";
constexpr const char* kLoadingTitle = "作品加载中...";
constexpr double kTabButtonGap = 10;
// The first tab button's left edge, from the bar's right end, with and without sharing.
constexpr double kTabButtonsFromRight = 247;
constexpr double kReviewTabButtonsFromRight = 168;
// Sections 0 and 1 are answered in this file; the table methods pass every other section number to
// the comment row methods.
constexpr long kPlayerSection = 0;
constexpr long kUserInfoSection = 1;

} // namespace

// Makes the table and its two kept rows. shared_from_this() needs the screen to be owned by a
// shared_ptr already, so this can't run from the constructor.
void NowPlayingSongViewController::initTableView() {
    const CGRect bounds = view()->bounds();
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, 0, bounds.size.width, bounds.size.height - kBottomBarHeight), UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    auto self = std::dynamic_pointer_cast<NowPlayingSongViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // Both rows are made once and kept: the picture row holds the player's
    // views, and the card keeps its counting switches for the screen's life.
    initPictureCell();
    m_userInfoCell = std::make_shared<VLUserInfoTableViewCell>(kUserInfoCellIdentifier);
    m_userInfoCell->setDelegate(std::static_pointer_cast<VLUserInfoTableViewCellDelegate>(self));
    // The factory reads m_playerCell when the table asks for a cell, and hands back that one
    // object rather than a new cell.
    m_tableView->registerClass(kPlayerCellIdentifier, [this](const std::string&) { return m_playerCell; });
    m_tableView->registerClass(kUserInfoCellIdentifier, [this](const std::string&) {
        return std::static_pointer_cast<UITableViewCell>(m_userInfoCell);
    });
    view()->addSubview(m_tableView);
}

long NowPlayingSongViewController::numberOfSectionsInTableView(UITableView&) {
    return kSectionCount;
}

long NowPlayingSongViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section == kPlayerSection || section == kUserInfoSection)
        return 1;
    return numberOfCommentRowsInSection(section);
}

double NowPlayingSongViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    // The picture row is square: its height must stay equal to the width-by-width frame that
    // initPictureCell gives the picture.
    if (path.section == kPlayerSection)
        return screenWidth();
    // The card's height follows the length of the intro, with an empty text standing in while
    // there is no work.
    if (path.section == kUserInfoSection)
        return VLUserInfoTableViewCell::heightForIntro(m_opusInfo ? m_opusInfo->intro.value_or("")
                                                                  : std::string());
    return heightForCommentRow(path);
}

std::shared_ptr<UITableViewCell> NowPlayingSongViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                     NSIndexPath path) {
    if (path.section == kPlayerSection) {
        auto cell = table.dequeueReusableCellWithIdentifier(kPlayerCellIdentifier);
        // With no work yet, the row stops the pictures and shows the loading title. playOpus keeps
        // the previous work in m_opusInfo until the next one arrives, so moving on in the list
        // doesn't by itself bring this title back.
        if (!m_opusInfo) {
            m_imgPlayerView->stop();
            m_playTopMenuBar->title()->setText(kLoadingTitle);
        }
        return cell;
    }
    if (path.section != kUserInfoSection)
        return commentCellForRow(table, path);
    auto cell = table.dequeueReusableCellWithIdentifier(kUserInfoCellIdentifier);
    // The card is one kept object, so it is refilled each time the table asks for it; otherwise it
    // would still show the values of an earlier work.
    refreshUserInfoCell();
    return cell;
}

void NowPlayingSongViewController::refreshUserInfoCell() {
    m_userInfoCell->updateUIWithOpusInfo(m_opusInfo);
    m_userInfoCell->updateUIWithOpusDetailInfo(m_opusDetailInfo);
}

// Lays out three buttons from left to right. Only sharing gets its action here; initGiftButton
// adds the gift action and returns at once without m_sendGiftBtn, so it has to run after the bar
// is built.
void NowPlayingSongViewController::initTabBar() {
    addBackBottomBtn();
    // Measured back from the right end, so the group keeps its distance from that end on any
    // width: a bar 375 wide puts the first button at 375 - 247 = 128, the next one a button width
    // plus 10 further on.
    const double first = bottomBarView()->bounds().size.width - kTabButtonsFromRight;
    const double step = kTabButtonWidth + kTabButtonGap;
    m_sendGiftBtn = makeTabButton(first, "送礼物", "nowplaying_gift", true);
    m_commentBtn = makeTabButton(first + step, "评论", "nowplaying_comment", false);
    m_shareBtn = makeTabButton(first + 2 * step, "分享", "nowplaying_share", false);
    m_shareBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { shareBtnClick(); }, UIControlEventTouchUpInside);
}

// The bar without sharing: two buttons, starting at 375 - 168 = 207 on a bar 375 wide. It doesn't
// set m_shareBtn, so code that serves both bars can't count on that button.
void NowPlayingSongViewController::initTabBarForReview() {
    addBackBottomBtn();
    const double first = bottomBarView()->bounds().size.width - kReviewTabButtonsFromRight;
    m_sendGiftBtn = makeTabButton(first, "送礼物", "nowplaying_gift", true);
    m_commentBtn =
        makeTabButton(first + kTabButtonWidth + kTabButtonGap, "评论", "nowplaying_comment", false);
}

std::shared_ptr<UIButton> NowPlayingSongViewController::makeTabButton(double left, const std::string& title,
                                                                      const char* image, bool filled) {
    // Half of the height left over goes above the button, which centres it in the bar.
    const double top = (kBottomBarHeight - kTabButtonHeight) / 2;
    auto button = std::make_shared<UIButton>(CGRectMake(left, top, kTabButtonWidth, kTabButtonHeight));
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->layer()->setCornerRadius(15);
    if (filled) {
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setBackgroundColor(red);
    } else {
        button->setTitleColor(red, UIControlStateNormal);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(red);
    }
    bottomBarView()->addSubview(button);
    return button;
}

// The picture row: the picture with its tap, the two menu bars, the duration
// label and the progress bar, all on the row's content; the bars show for a
// moment as the row appears.
void NowPlayingSongViewController::initPictureCell() {
    // The order matters below: m_pictureCell must exist before the bars, the label and the
    // progress bar are added to it, and the picture goes in first so that they lie over it. The
    // bars are shown last, once both have been made.
    const double width = screenWidth();
    m_playerCell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, kPlayerCellIdentifier);
    m_playerCell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_pictureCell = std::make_shared<UIView>(CGRectMake(0, 0, width, width));
    m_playerCell->contentView()->addSubview(m_pictureCell);
    // The screen is also the picture view's delegate, so a selected picture arrives through
    // cycleScrollViewDelegateDidSelectImageView and ends in handleUserTapAction, as the
    // recognizer's tap does.
    m_imgPlayerView = std::make_shared<VLImagePlayerView>(
        CGRectMake(0, 0, width, width),
        std::dynamic_pointer_cast<CycleScrollViewDelegate>(shared_from_this()));
    m_tapRecognizer =
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { handleUserTapAction(); });
    m_imgPlayerView->addGestureRecognizer(m_tapRecognizer);
    m_pictureCell->addSubview(m_imgPlayerView);
    initPlayTopMenuBar();
    initPlayBottomMenuBar();
    initMediaDurationLabel();
    initProgressBar(m_pictureCell);
    showPlayerMenuAuto();
}

void NowPlayingSongViewController::initPlayTopMenuBar() {
    m_playTopMenuBar = std::make_shared<PlayerTopMenuBar>(CGRectMake(0, 0, screenWidth(), kTopMenuHeight));
    // Both bars must start hidden: showPlayerMenuWithAnimated tests only the bottom one, and
    // showSubView skips a view that is already on show.
    m_playTopMenuBar->setHidden(true);
    m_playTopMenuBar->setDelegate(std::dynamic_pointer_cast<PlayerTopMenuBarDelegate>(shared_from_this()));
    m_pictureCell->addSubview(m_playTopMenuBar);
}

void NowPlayingSongViewController::initPlayBottomMenuBar() {
    const double width = screenWidth();
    m_playBottomMenuBar = std::make_shared<PlayerBottomMenuBar>(
        CGRectMake(0, width - kBottomMenuHeight, width, kBottomMenuHeight));
    m_playBottomMenuBar->setHidden(true);
    m_playBottomMenuBar->setDelegate(
        std::dynamic_pointer_cast<PlayerBottomMenuBarDelegate>(shared_from_this()));
    // The button state is kept by the screen, so a newly made bar has to be given it.
    m_playBottomMenuBar->changePlayBtnImageWithState(m_playBtnState);
    m_pictureCell->addSubview(m_playBottomMenuBar);
}

// When the bars are already on show, the first call does nothing and the second starts the
// countdown afresh, so each call gives them the full time again.
void NowPlayingSongViewController::showPlayerMenuAuto() {
    showPlayerMenuWithAnimated(true);
    hidePlayerMenuDelay(kMenuAutoHideSeconds);
}

// Replaces any running countdown, so at most one timer is pending. Zero or a negative number of
// seconds only cancels it, and the bars then stay until something else hides them.
void NowPlayingSongViewController::hidePlayerMenuDelay(double seconds) {
    if (m_autoHideControlBarTimer)
        m_autoHideControlBarTimer->invalidate();
    m_autoHideControlBarTimer.reset();
    if (seconds <= 0)
        return;
    // The timer holds the screen weakly: a pending countdown neither keeps a closed screen alive
    // nor calls into one that is gone.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_autoHideControlBarTimer = NSTimer::scheduledTimerWithTimeInterval(seconds, false, [weakSelf](NSTimer&) {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
            self->hidePlayerMenuByTimer();
    });
}

void NowPlayingSongViewController::hidePlayerMenuByTimer() {
    hidePlayerMenuWithAnimated(true);
    // Hiding the bars returns early if they are hidden already, before it reaches the menu, so the
    // menu is dismissed here as well.
    dismissMoreMenu();
}

// The "更多" menu hangs from the top bar: it goes whenever the bars go.
void NowPlayingSongViewController::dismissMoreMenu() {
    if (m_moreMenu && m_moreMenu->isVisible())
        m_moreMenu->dismiss();
}

void NowPlayingSongViewController::showPlayerMenuWithAnimated(bool) {
    // The bottom bar's hidden flag speaks for both bars, so they must be shown and hidden
    // together. Before the picture row is built there is no bar and nothing happens.
    if (!m_playBottomMenuBar || !m_playBottomMenuBar->isHidden())
        return;
    showSubView(m_playBottomMenuBar, true);
    showSubView(m_playTopMenuBar, true);
    // The lyric moves with the bars: direction 1 when they come, 0 when they go.
    moveLyricViewWithDirection(1, true);
}

void NowPlayingSongViewController::hidePlayerMenuWithAnimated(bool animated) {
    if (!m_playBottomMenuBar || m_playBottomMenuBar->isHidden())
        return;
    dismissMoreMenu();
    hideSubView(m_playBottomMenuBar, animated);
    hideSubView(m_playTopMenuBar, animated);
    moveLyricViewWithDirection(0, true);
}

void NowPlayingSongViewController::showSubView(const std::shared_ptr<UIView>& subview, bool animated) {
    if (subview->superview() && !subview->isHidden())
        return;
    // The view is unhidden at alpha 0 first, since a hidden view would show nothing of the fade.
    // The check above keeps a visible bar from blinking out and fading in again.
    subview->setHidden(false);
    subview->setAlpha(0);
    if (!animated) {
        subview->setAlpha(1);
        return;
    }
    UIView::animateWithDuration(kMenuFadeSeconds, [subview] { subview->setAlpha(1); });
}

void NowPlayingSongViewController::hideSubView(const std::shared_ptr<UIView>& subview, bool animated) {
    if (!subview->superview() || subview->isHidden())
        return;
    if (!animated) {
        subview->setAlpha(0);
        subview->setHidden(true);
        return;
    }
    // The view is hidden only when the fade ends, or it would vanish at once; until then
    // isHidden() still answers false.
    UIView::animateWithDuration(
        kMenuFadeSeconds, [subview] { subview->setAlpha(0); }, [subview](bool) { subview->setHidden(true); });
}

// A tap toggles the bars. Hiding them leaves the countdown running, which does no harm to hidden
// bars, and the next showing replaces it.
void NowPlayingSongViewController::handleUserTapAction() {
    if (m_playBottomMenuBar->isHidden())
        showPlayerMenuAuto();
    else
        hidePlayerMenuWithAnimated(true);
}

void NowPlayingSongViewController::cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t) {
    handleUserTapAction();
}

// Each view is raised above the ones before it, so the order of the list is the stacking order and
// the duration label ends on top. Views not made yet are null and are skipped.
void NowPlayingSongViewController::bringPlayerMenuToFront() {
    for (const auto& subview :
         {std::static_pointer_cast<UIView>(m_playBottomMenuBar),
          std::static_pointer_cast<UIView>(m_playTopMenuBar), std::static_pointer_cast<UIView>(m_progressBar),
          std::static_pointer_cast<UIView>(m_progressBarPopupLabel),
          std::static_pointer_cast<UIView>(m_mediaDurationLabel)})
        if (subview)
            m_pictureCell->bringSubviewToFront(subview.get());
}

bool NowPlayingSongViewController::isCollectedWork() const {
    if (!m_opusInfo)
        return false;
    // The collection is asked with the work's number as decimal text: a kid of 1024 is looked up
    // as "1024".
    return VLCollectionManager::defaultManager()->isCollected(platform::FormatString("%ld", m_opusInfo->kid));
}

// Fills the screen from the work's record. updatePlayState runs it first, before the detail's
// counts are taken over and the table is reloaded.
void NowPlayingSongViewController::fetchOpusInfoCallbackUI() {
    if (!m_opusInfo)
        return;
    if (auto bar = playingCtrlBar())
        bar->updateWithOpusInfo(m_opusInfo);
    if (!m_opusInfo->intro || m_opusInfo->intro->empty())
        m_opusInfo->intro = kLazyIntro;
    // The button's selected state marks a collected work, so it is set again for each work.
    m_playBottomMenuBar->iwantSingBtn()->setSelected(isCollectedWork());
    // The record holds its texts decoded already.
    const std::string title = m_opusInfo->title.value_or("");
    const std::string singer = m_opusInfo->uname.value_or("");
    VLPictureList pictures(m_opusInfo->piclist.begin(), m_opusInfo->piclist.end());
    // More than two pictures of an audio work make a slide show with its title; the rest a plain banner.
    if (pictures.size() > 2 && !m_opusInfo->isVideo)
        m_imgPlayerView->setImageArray(pictures, false, title, singer);
    else
        m_imgPlayerView->setImageArray(pictures, true, "", "");
    // Clears the position left by the previous work; the total length is set later, in
    // startLoadedWork, from the player's duration.
    m_progressBar->setValue(0);
    m_progressBar->setValueLabelText("00:00");
    // Takes the place of the loading title. The dash stays even if a text is missing: a title "A"
    // without a singer reads "A-".
    m_playTopMenuBar->title()->setText(platform::FormatString("%@-%@", title, singer));
    // The button is switched before startLoadedWork calls Play(), as this filling comes first
    // there.
    changePlayBtnImageWithState(true);
    bringPlayerMenuToFront();
}
