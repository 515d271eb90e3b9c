/*
 * Builds a card that slides up from the bottom edge, fills it from a chat message record and
 * passes its button taps to a weakly held delegate. The constructor lays everything out once, with
 * the panel parked just below the view. Filling the card sets texts, level pictures and button
 * states and starts the photo load, whose result is blurred on a background queue and faded in on
 * the main one. The object must already be owned by a shared_ptr when it is filled, shown or
 * dismissed, because those steps call shared_from_this.
 */
#include "ui/live/VLChatToUserView.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLChatMsgInfo.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIToolbar.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/Views/VLButtonTouchFilter.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 15;
constexpr double kButtonHeight = 44;
constexpr double kLevelSide = 20;
// The photo's blur is measured in the photo's own pixels.
constexpr double kBlurRadiusPixels = 12;

UIColor separatorColor() {
    return UIColor::colorWithWhite(1, 0.3);
}

} // namespace

VLChatToUserView::VLChatToUserView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    m_backgroundView = std::make_shared<UIView>(bounds());
    m_backgroundView->setBackgroundColor(UIColor::blackColor());
    // Starts fully transparent; showInView fades it to kDimAlpha and dismiss fades it back.
    m_backgroundView->setAlpha(0);
    addSubview(m_backgroundView);
    // The panel must exist first: the next two calls take its width and add their views to it.
    initPanel();
    initUserViews();
    initButtons();
    auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { dismiss(); });
    // Kept in a member so that the filter lives as long as the card, however the recognizer holds
    // its delegate.
    m_tapFilter = std::make_shared<VLButtonTouchFilter>();
    tap->setDelegate(m_tapFilter);
    addGestureRecognizer(tap);
}

void VLChatToUserView::initPanel() {
    // The top equals the view's height, so the panel starts wholly below the visible area and the
    // slide only has to change its top.
    const CGRect frame = CGRectMake(0, height(*this), width(*this), kPanelHeight);
    m_alertBGView = std::make_shared<UIView>(frame);
    m_alertBGView->setClipsToBounds(true);
    addSubview(m_alertBGView);
    // Children are placed in the panel's own coordinates, so they start at zero wherever the panel
    // is.
    const CGRect inside = CGRectMake(0, 0, frame.size.width, frame.size.height);
    m_defaultBgView = std::make_shared<UIToolbar>(inside);
    m_defaultBgView->setBarStyle(UIBarStyle::BlackTranslucent);
    m_alertBGView->addSubview(m_defaultBgView);
    m_blurBGImageView = std::make_shared<UIImageView>(inside);
    m_blurBGImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_blurBGImageView->setClipsToBounds(true);
    // Invisible until showBlurredPhoto fades it in; the toolbar beneath serves as the backdrop
    // until then.
    m_blurBGImageView->setAlpha(0);
    // A shade over the photo keeps the white texts readable on a light picture.
    auto shade = std::make_shared<UIView>(inside);
    shade->setBackgroundColor(UIColor::colorWithWhite(0, 0.3));
    // As a child of the photo view the shade fades in with the photo and leaves the plain toolbar
    // undarkened.
    m_blurBGImageView->addSubview(shade);
    m_alertBGView->addSubview(m_blurBGImageView);
}

void VLChatToUserView::initUserViews() {
    const double panelWidth = width(*m_alertBGView);
    m_userImageBtn = std::make_shared<UIButton>(CGRectMake(kMargin, kMargin, kPhotoSide, kPhotoSide));
    // A radius of half the side, 28 for 56, turns the square button into a circle, and the mask
    // below clips the picture to it.
    m_userImageBtn->layer()->setCornerRadius(kPhotoSide / 2);
    m_userImageBtn->layer()->setMasksToBounds(true);
    m_userImageBtn->layer()->setBorderWidth(2);
    m_userImageBtn->layer()->setBorderColor(UIColor::whiteColor());
    m_userImageBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { forward(&VLChatToUserViewDelegate::audiencePhotoBtnClick); },
        UIControlEventTouchUpInside);
    m_alertBGView->addSubview(m_userImageBtn);

    // Texts start one margin right of the photo, at 15 * 2 + 56 = 86; on a panel 320 wide that
    // leaves 320 - 86 - 15 = 219 for them.
    const double textLeft = kMargin * 2 + kPhotoSide;
    const double textWidth = panelWidth - textLeft - kMargin;
    m_familyBadgeView = std::make_shared<UILabel>(CGRectMake(textLeft, kMargin, textWidth, 20));
    m_familyBadgeView->setFont(UIFont::boldSystemFontOfSize(16));
    m_familyBadgeView->setTextColor(UIColor::whiteColor());
    m_alertBGView->addSubview(m_familyBadgeView);
    m_userIDLabel = std::make_shared<UILabel>(CGRectMake(textLeft, kMargin + 22, textWidth, 16));
    m_userIDLabel->setFont(UIFont::systemFontOfSize(12));
    m_userIDLabel->setTextColor(UIColor::colorWithWhite(1, 0.8));
    m_alertBGView->addSubview(m_userIDLabel);
    // The levels start at 15 + 56 + 8 = 79 and end at 99, just above the upper separator at 190 -
    // 88 - 1 = 101. A larger photo or level row needs a taller panel.
    const double levelTop = kMargin + kPhotoSide + 8;
    m_hotLevelImageLabel = makeLevelLabel("人气:", CGRectMake(kMargin, levelTop, 110, kLevelSide));
    // The first label ends at 125 and this one starts at 135, which leaves a gap of 10.
    m_richLevelImageLabel = makeLevelLabel("财富:", CGRectMake(kMargin + 120, levelTop, 110, kLevelSide));

    m_whiteBorderLineView =
        std::make_shared<UIView>(CGRectMake(0, kPanelHeight - kButtonHeight * 2 - 1, panelWidth, 0.5));
    m_whiteBorderLineView->setBackgroundColor(separatorColor());
    m_alertBGView->addSubview(m_whiteBorderLineView);
    m_whiteBorderButtonTopView =
        std::make_shared<UIView>(CGRectMake(0, kPanelHeight - kButtonHeight, panelWidth, 0.5));
    m_whiteBorderButtonTopView->setBackgroundColor(separatorColor());
    m_alertBGView->addSubview(m_whiteBorderButtonTopView);
}

// The title is fixed here; updateUIWithChatMsgInfo later changes only the image beside it.
std::shared_ptr<VLImageLabel> VLChatToUserView::makeLevelLabel(const std::string& title, CGRect frame) {
    auto label = std::make_shared<VLImageLabel>(frame);
    label->setTitle(title);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTitleColor(UIColor::whiteColor());
    label->setImageOnLeft(false);
    label->setAlignment(0);
    m_alertBGView->addSubview(label);
    return label;
}

// Two rows of three: what anybody may do above, what moderators may do below.
void VLChatToUserView::initButtons() {
    // On a panel 320 wide each button is about 106.7 wide. The rows start at 102 and 146, and the
    // second ends exactly at the panel's bottom, 190.
    const double third = width(*m_alertBGView) / 3;
    const double firstRow = kPanelHeight - kButtonHeight * 2;
    const double secondRow = kPanelHeight - kButtonHeight;
    m_followBtn = makeButton("关注", CGRectMake(0, firstRow, third, kButtonHeight),
                             &VLChatToUserViewDelegate::followBtnClick);
    m_sayToTAPublicBtn = makeButton("公开对TA说", CGRectMake(third, firstRow, third, kButtonHeight),
                                    &VLChatToUserViewDelegate::sayToTAPublicBtnClick);
    m_sayToTAPrivateBtn = makeButton("悄悄对TA说", CGRectMake(third * 2, firstRow, third, kButtonHeight),
                                     &VLChatToUserViewDelegate::sayToTAPrivateBtnClick);
    m_kickOutRoomBtn = makeButton("踢出房间", CGRectMake(0, secondRow, third, kButtonHeight),
                                  &VLChatToUserViewDelegate::kickOutOfRoomBtnClick);
    // This first title stays until updateBtnStateWithRole enables the button for an owner or
    // updateSetAsAdminBtnState is called; both replace it.
    m_setAsAdminBtn = makeButton("封为管理员", CGRectMake(third, secondRow, third, kButtonHeight),
                                 &VLChatToUserViewDelegate::setAsAdminBtnClick);
    m_muteBtn = makeButton("禁言", CGRectMake(third * 2, secondRow, third, kButtonHeight),
                           &VLChatToUserViewDelegate::muteBtnClick);
}

// The delegate method is bound at creation as a member pointer, so one handler body serves all six
// buttons and a new button needs only a new delegate method.
std::shared_ptr<UIButton>
VLChatToUserView::makeButton(const std::string& title, CGRect frame,
                             void (VLChatToUserViewDelegate::*action)(VLChatToUserView&)) {
    auto button = std::make_shared<UIButton>(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The fainter title is what tells the viewer that updateBtnStateWithRole has disabled the
    // button.
    button->setTitleColor(UIColor::colorWithWhite(1, 0.35), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->addTarget(
        this, [this, action](UIControl&, UIEvent*) { forward(action); }, UIControlEventTouchUpInside);
    m_alertBGView->addSubview(button);
    return button;
}

// Locking keeps the delegate alive for the length of the call; once it is gone, taps do nothing.
// The card changes none of its own state here: it passes itself along, so the delegate can call
// the change methods when an action has succeeded.
void VLChatToUserView::forward(void (VLChatToUserViewDelegate::*action)(VLChatToUserView&)) {
    if (auto listener = m_delegate.lock())
        ((*listener).*action)(*this);
}

// The role is the viewer's; the member's own role is read from the record. A null record leaves
// the card as it was.
void VLChatToUserView::updateUIWithChatMsgInfo(const std::shared_ptr<VLChatMsgInfo>& info, int64_t role) {
    if (!info)
        return;
    // Must come before the two calls below, which write their flag into m_chatMsgInfo: with the
    // previous record still in place, they would give it the new member's flags.
    m_chatMsgInfo = info;
    changePayattionBtnState(info->hasAlreadyPayattion());
    changeMuteBtnState(info->hasMuted());
    // The photo may arrive after the card is gone, so the callback must neither use a raw pointer
    // nor keep the card alive.
    std::weak_ptr<VLChatToUserView> weak = std::static_pointer_cast<VLChatToUserView>(shared_from_this());
    sd_setImageWithURL(m_userImageBtn, stringDecode(info->photo()).value_or(""), UIControlStateNormal,
                       imageFromCacheWithName("defaultImage"), 0,
                       [weak](const std::shared_ptr<UIImage>& image, const NSErrorPtr&,
                              platform::WebImageCacheType, const std::string&) {
                           // A load that yields no image starts no blur, and the backdrop stays as
                           // it is.
                           if (auto self = weak.lock(); self && image)
                               self->photoLoaded(image);
                       });
    m_userIDLabel->setText(platform::FormatString("ID:%@", info->uid()));
    m_hotLevelImageLabel->setImage(VLGlobalFunc::getImageWithHotlevel(info->hotlevel()),
                                   CGSizeMake(kLevelSide, kLevelSide));
    m_richLevelImageLabel->setImage(VLGlobalFunc::getImageWithRichlevel(info->richlevel()),
                                    CGSizeMake(kLevelSide, kLevelSide));
    m_familyBadgeView->setText(stringDecode(info->nickName()).value_or(""));
    updateBtnStateWithRole(role, info);
}

// The blur is slow for a large photo: it runs on the global pool and only
// the finished picture comes back to the main thread. The copy of it scaled
// to fill the backdrop is made there too, so that the frames fading it in
// only blend it.
void VLChatToUserView::photoLoaded(const std::shared_ptr<UIImage>& photo) {
    std::weak_ptr<VLChatToUserView> weak = std::static_pointer_cast<VLChatToUserView>(shared_from_this());
    // Worked out before leaving this thread because it reads the view's bounds; the worker
    // receives only the numbers.
    const CGSize filled = filledPixelSize(photo->size());
    DispatchQueue::global()->async([weak, photo, filled] {
        auto blurred = photo->imageByBlurring(kBlurRadiusPixels);
        if (blurred)
            blurred->prepareScaledCopy(static_cast<int>(filled.width), static_cast<int>(filled.height));
        // The weak pointer is locked only inside this main queue block, so the worker never owns
        // the card and cannot be the one to destroy its views.
        DispatchQueue::main()->async([weak, blurred] {
            if (auto self = weak.lock())
                self->showBlurredPhoto(blurred);
        });
    });
}

// The device pixels a picture of this size covers when it fills the
// backdrop keeping its proportions, as the backdrop's view draws it.
CGSize VLChatToUserView::filledPixelSize(CGSize picture) const {
    const CGSize box = m_blurBGImageView->bounds().size;
    // Guards the divisions below; the caller then asks for a scaled copy of 0 by 0.
    if (picture.width <= 0 || picture.height <= 0)
        return CGSizeZero;
    // The larger ratio covers both sides and lets the other overflow. A 100 by 100 picture in a
    // 320 by 190 box has ratios 3.2 and 1.9, so it is drawn 320 by 320 points, or 640 by 640
    // pixels at a screen scale of 2.
    const double fill = std::max(box.width / picture.width, box.height / picture.height);
    const double scale = UIScreen::mainScreen().scale();
    return CGSizeMake(std::round(picture.width * fill * scale), std::round(picture.height * fill * scale));
}

// Receives null when the blur failed, and then keeps the toolbar as the backdrop.
void VLChatToUserView::showBlurredPhoto(const std::shared_ptr<UIImage>& blurred) {
    if (!blurred)
        return;
    m_blurBGImageView->setImage(blurred);
    // The blocks capture the two views rather than the card, so a running fade does not prolong
    // the card's life. The toolbar is hidden only on completion, since it still shows through the
    // half-faded photo.
    auto blur = m_blurBGImageView;
    auto backdrop = m_defaultBgView;
    UIView::animateWithDuration(
        kBlurFadeSeconds, [blur] { blur->setAlpha(1); }, [backdrop](bool) { backdrop->setHidden(true); });
}

void VLChatToUserView::updateBtnStateWithRole(int64_t role,
                                              const std::shared_ptr<VLChatMsgInfo>& manageUser) {
    for (const auto& button : {m_followBtn, m_sayToTAPublicBtn, m_sayToTAPrivateBtn})
        button->setEnabled(true);
    // Everything is disabled first, so a card reused for another member or viewer keeps no rights
    // from the last call.
    for (const auto& button : {m_kickOutRoomBtn, m_setAsAdminBtn, m_muteBtn})
        button->setEnabled(false);
    // A missing member counts as role 0, an ordinary one.
    const int64_t shown = manageUser ? manageUser->role() : 0;
    // Roles are matched exactly, not ranked by size. A viewer of 80 gets all three buttons for a
    // member of 0 or 40; a viewer of 40 gets kick and mute for a member of 0 and nothing for
    // another 40. Other pairs leave the row disabled.
    if (role == kRoleOwner && (shown == 0 || shown == kRoleAdmin)) {
        for (const auto& button : {m_kickOutRoomBtn, m_setAsAdminBtn, m_muteBtn})
            button->setEnabled(true);
        m_setAsAdminBtn->setTitle(shown == kRoleAdmin ? "取消管理员" : "设置管理员", UIControlStateNormal);
    } else if (role == kRoleAdmin && shown == 0) {
        m_kickOutRoomBtn->setEnabled(true);
        m_muteBtn->setEnabled(true);
    }
}

// Updates the record and the title together so that they cannot disagree; it sends no request, so
// call it with a state already settled.
void VLChatToUserView::changePayattionBtnState(bool followed) {
    if (m_chatMsgInfo)
        m_chatMsgInfo->setHasAlreadyPayattion(followed);
    m_followBtn->setTitle(followed ? "取消关注" : "关注", UIControlStateNormal);
}

void VLChatToUserView::changeMuteBtnState(bool muted) {
    if (m_chatMsgInfo)
        m_chatMsgInfo->setHasMuted(muted);
    m_muteBtn->setTitle(muted ? "取消禁言" : "禁言", UIControlStateNormal);
}

// Leaves the enabled states alone: for an owner, member roles 0 and 40 both enable the whole lower
// row, so only the title differs.
void VLChatToUserView::updateSetAsAdminBtnState(bool admin) {
    if (m_chatMsgInfo)
        m_chatMsgInfo->setRole(admin ? kRoleAdmin : 0);
    m_setAsAdminBtn->setTitle(admin ? "取消管理员" : "设置管理员", UIControlStateNormal);
}

void VLChatToUserView::showInView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    // Added to its parent before the preparation, so that layout and drawing happen with the card
    // in its place in the tree.
    view->addSubview(std::static_pointer_cast<UIView>(shared_from_this()));
    prepareToSlide();
    auto self = std::static_pointer_cast<VLChatToUserView>(shared_from_this());
    UIView::animateWithDuration(kSlideSeconds, [self] {
        self->m_backgroundView->setAlpha(kDimAlpha);
        // In a view 568 high the panel's top moves from 568 to 378, which brings its bottom edge
        // level with the view's.
        setTop(*self->m_alertBGView, height(*self) - kPanelHeight);
    });
}

// The card is laid out and drawn, and the memory that keeps the room's pixels
// below the sliding panel is made, before the slide starts: its frames then
// only move and blend what is drawn, and none of them takes the first draw of
// the texts or the faults of fresh pages.
void VLChatToUserView::prepareToSlide() {
    // Layout goes first because it may still change the sizes the layers are then drawn at.
    layoutIfNeeded();
    displayShownLayers(*layer());
    platform::Compositor::shared().reserveBackdrop();
}

// As a frame draws them: a hidden or transparent layer's tree is left for
// the frame that shows it.
void VLChatToUserView::displayShownLayers(CALayer& layer) {
    // Before the first photo this skips the blur view, whose alpha is 0, together with its shade.
    if (layer.isHidden() || layer.opacity() <= 0)
        return;
    layer.displayIfNeeded();
    for (const auto& sublayer : layer.sublayers())
        displayShownLayers(*sublayer);
}

void VLChatToUserView::dismiss() {
    // The strong pointer in the blocks keeps the card alive until the slide ends, even if its
    // owner lets go of it now.
    auto self = std::static_pointer_cast<VLChatToUserView>(shared_from_this());
    UIView::animateWithDuration(
        kSlideSeconds,
        [self] {
            self->m_backgroundView->setAlpha(0);
            setTop(*self->m_alertBGView, height(*self));
        },
        [self](bool) { self->removeFromSuperview(); });
}
