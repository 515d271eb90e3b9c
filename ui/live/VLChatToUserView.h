/*
 * Declares a slide-up card view whose kept subviews are all made by the constructor; afterwards
 * only their contents, states and positions change. The usual course is to construct it under a
 * shared_ptr, set the delegate, fill it with a record and show it. The record is shared with
 * whoever supplied it, so the flags and role the card writes are seen there too, while the
 * delegate is held weakly and must be kept alive elsewhere.
 */
#pragma once

#include "platform/ui/UIView.h"
#include "ui/live/VLChatToUserViewDelegate.h"

#include <cstdint>
#include <memory>

class CALayer;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIToolbar;
class VLChatMsgInfo;
class VLImageLabel;
class UIGestureRecognizerDelegate;

// The card of a room member: over a dimmed screen a panel slides up with the
// member's photo, name, number and levels, and six buttons. Follow and the two
// ways of speaking are always enabled; kick, administrator and mute only for
// a viewer whose role outranks the member's. A tap outside the buttons closes
// it. The card writes the follow, mute and role of the record it shows.
class VLChatToUserView : public UIView {
public:
    // Used for both the slide in and the slide out.
    static constexpr double kSlideSeconds = 0.35;
    static constexpr double kDimAlpha = 0.3;
    // The inner layout is computed from this: two button rows of 44 take the lower 88, leaving 102
    // for photo, texts and levels.
    static constexpr double kPanelHeight = 190;
    static constexpr double kPhotoSide = 56;
    static constexpr double kBlurFadeSeconds = 0.3;
    // Compared for equality only, so a role between the two constants counts as neither.
    static constexpr int64_t kRoleOwner = 80;
    static constexpr int64_t kRoleAdmin = 40;

    explicit VLChatToUserView(CGRect frame);

    void updateUIWithChatMsgInfo(const std::shared_ptr<VLChatMsgInfo>& info, int64_t role);
    // A null member is treated as having role 0.
    void updateBtnStateWithRole(int64_t role, const std::shared_ptr<VLChatMsgInfo>& manageUser);
    void changePayattionBtnState(bool followed);
    void changeMuteBtnState(bool muted);
    // Changes the member's role in the record as well as the button's title.
    void updateSetAsAdminBtnState(bool admin);

    void showInView(const std::shared_ptr<UIView>& view);
    void dismiss();

    void setDelegate(std::weak_ptr<VLChatToUserViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Null when none was set or when it has since been destroyed.
    std::shared_ptr<VLChatToUserViewDelegate> delegate() const { return m_delegate.lock(); }
    // Null until the first update with a record.
    const std::shared_ptr<VLChatMsgInfo>& chatMsgInfo() const { return m_chatMsgInfo; }

    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIView>& alertBGView() const { return m_alertBGView; }
    // The backdrop until a blurred photo has fully faded in, and hidden from then on.
    const std::shared_ptr<UIToolbar>& defaultBgView() const { return m_defaultBgView; }
    const std::shared_ptr<UIImageView>& blurBGImageView() const { return m_blurBGImageView; }
    const std::shared_ptr<UIButton>& userImageBtn() const { return m_userImageBtn; }
    // The nickname is drawn by m_familyBadgeView, whatever that member's name suggests.
    const std::shared_ptr<UILabel>& nickNameLabel() const { return m_familyBadgeView; }
    const std::shared_ptr<UILabel>& userIDLabel() const { return m_userIDLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelImageLabel() const { return m_hotLevelImageLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelImageLabel() const { return m_richLevelImageLabel; }
    const std::shared_ptr<UIButton>& followBtn() const { return m_followBtn; }
    const std::shared_ptr<UIButton>& sayToTAPublicBtn() const { return m_sayToTAPublicBtn; }
    const std::shared_ptr<UIButton>& sayToTAPrivateBtn() const { return m_sayToTAPrivateBtn; }
    const std::shared_ptr<UIButton>& kickOutRoomBtn() const { return m_kickOutRoomBtn; }
    const std::shared_ptr<UIButton>& setAsAdminBtn() const { return m_setAsAdminBtn; }
    const std::shared_ptr<UIButton>& muteBtn() const { return m_muteBtn; }

private:
    void initPanel();
    void initUserViews();
    void initButtons();
    std::shared_ptr<UIButton> makeButton(const std::string& title, CGRect frame,
                                         void (VLChatToUserViewDelegate::*action)(VLChatToUserView&));
    std::shared_ptr<VLImageLabel> makeLevelLabel(const std::string& title, CGRect frame);
    void photoLoaded(const std::shared_ptr<UIImage>& photo);
    // Gives device pixels, not points, so that the prepared copy matches what is drawn.
    CGSize filledPixelSize(CGSize picture) const;
    void showBlurredPhoto(const std::shared_ptr<UIImage>& blurred);
    void forward(void (VLChatToUserViewDelegate::*action)(VLChatToUserView&));
    void prepareToSlide();
    static void displayShownLayers(CALayer& layer);

    std::weak_ptr<VLChatToUserViewDelegate> m_delegate;
    std::shared_ptr<VLChatMsgInfo> m_chatMsgInfo;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_alertBGView;
    std::shared_ptr<UIToolbar> m_defaultBgView;
    std::shared_ptr<UIImageView> m_blurBGImageView;
    // The line above the first button row; the next member is the line between the two rows.
    std::shared_ptr<UIView> m_whiteBorderLineView;
    std::shared_ptr<UIView> m_whiteBorderButtonTopView;
    std::shared_ptr<UIButton> m_userImageBtn;
    std::shared_ptr<UILabel> m_familyBadgeView;
    std::shared_ptr<UILabel> m_userIDLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelImageLabel;
    std::shared_ptr<VLImageLabel> m_richLevelImageLabel;
    std::shared_ptr<UIButton> m_followBtn;
    std::shared_ptr<UIButton> m_sayToTAPublicBtn;
    std::shared_ptr<UIButton> m_sayToTAPrivateBtn;
    std::shared_ptr<UIButton> m_kickOutRoomBtn;
    std::shared_ptr<UIButton> m_setAsAdminBtn;
    std::shared_ptr<UIButton> m_muteBtn;
    // Held for ownership only; nothing reads it after the constructor.
    std::shared_ptr<UIGestureRecognizerDelegate> m_tapFilter;
};
