/*
 * Asks the service for a red envelope and shows its amount in an overlay that grows in over the
 * host view. The static entry point fetches, showAmount builds and animates the overlay, and only
 * when that animation ends are the coin card or the empty picture and the dimmed background
 * revealed. The button's selected flag is the state that matters afterwards: unselected, a tap
 * plays the receiving animation; selected, it opens the share sheet, whose choice comes back
 * through didSelectItem. The amount lives on as the coin label's text, from which the share
 * messages are built.
 */
#include "ui/gifts/VLGiftMoneyView.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+BundleGif.h"
#include "base/category/UIImage+Extended.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/audio/SystemSoundService.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/VLAnimation/UIView+VLAnimation.h"
#include "ui/Common/VLAnimation/VLScaleAnimation.h"
#include "ui/Common/Views/VLShareClientCheck.h"

#include <filesystem>
#include <numbers>

namespace {

constexpr unsigned kDimColor = 0x151012;
constexpr unsigned kCoinColor = 0xCC2626;
constexpr int kWebPageContent = 2;
constexpr double kCardDrop = 75;
constexpr double kNoneDrop = 55;
constexpr double kButtonCenterX = 200;

// Layout must work even when a bundled picture is missing: the fallback then gives the view a
// usable size instead of an empty frame.
CGSize sizeOf(const std::shared_ptr<UIImage>& image, CGSize fallback) {
    return image ? image->size() : fallback;
}

// Turns a centre into a frame: centre (160, 240) with size 260 × 340 gives origin (30, 70).
CGRect centredAt(CGPoint centre, CGSize size) {
    return CGRectMake(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

// The receiving jingle, once; a jingle still sounding starts over.
void playReceivingSound() {
    // The id is static, so repeated calls reuse one loaded sound. The service is asked each time
    // whether it still knows the id, and the sound is created again if not.
    static platform::SystemSoundService::SoundID sound = 0;
    const auto path = std::filesystem::path(platform::Sandbox::bundleResources()) / "getGiftMoney.wav";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    auto& service = platform::SystemSoundService::shared();
    if (!service.exists(sound))
        sound = service.createSound(path.string());
    service.play(sound);
}

} // namespace

void VLGiftMoneyView::appearInView(const std::shared_ptr<UIView>& view, bool animated) {
    appearInView(view, animated, nullptr);
}

void VLGiftMoneyView::appearInView(const std::shared_ptr<UIView>& view, bool, std::function<void()> success) {
    if (!VLConfig::isHappyNewYear())
        return;
    VLAlertView::showLoadingHUD(std::string(kLoadingText));
    // The reply arrives later, so the host view is held strongly until then. The success callback
    // runs for every reply, even when no envelope is left, but not when the request fails; that
    // path only takes the loading HUD down.
    VLHTTPOtherModel::defaultModel().fetchRedEnvelopes(
        [view, success](const std::optional<nlohmann::json>& reply) {
            // A reply without a usable "msg" counts as none left.
            int64_t amount = reply ? VLHTTPBaseModel::integerOf(*reply, "msg", -1) : -1;
            // Negative and zero differ: -1 means no envelope, so only a message appears, while 0
            // is an envelope without coins and still opens the overlay, with the empty picture. An
            // amount of 8 opens it with the coin card.
            if (amount < 0) {
                VLAlertView::showErrorHUD(kNoneLeftText);
            } else {
                VLAlertView::dismiss();
                showAmount(view, amount);
            }
            if (success)
                success();
        },
        [](const NSErrorPtr&) { VLAlertView::dismiss(); });
}

void VLGiftMoneyView::showAmount(const std::shared_ptr<UIView>& view, int64_t amount) {
    if (!view)
        return;
    const CGSize screen = screenSize();
    auto overlay = std::make_shared<VLGiftMoneyView>(CGRectMake(0, 0, screen.width, screen.height));
    const CGRect bounds = view->bounds();
    overlay->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
    // Set before the card exists, since the label is also the source of the number in the share
    // texts.
    overlay->m_coinLabel->setText(platform::FormatString("%ld", static_cast<long>(amount)));
    view->addSubview(overlay);
    // Starts at a tenth of the size; the actions below swell it to 1.2, pull it back to 0.8 and
    // settle it at 1, so it must end on the 1.0 step to be shown at its true size.
    overlay->setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    std::weak_ptr<VLGiftMoneyView> weak =
        std::static_pointer_cast<VLGiftMoneyView>(overlay->shared_from_this());
    // The completion holds the overlay weakly: if it was closed during the animation there is
    // nothing left to fill, and the callback does not keep it alive.
    runAction(overlay,
              {VLScaleAnimation::actionToScaleX(1.2, 1.2, 0.4),
               VLScaleAnimation::actionToScaleX(0.8, 0.8, 0.2),
               VLScaleAnimation::actionToScaleX(1.0, 1.0, 0.1)},
              [weak, amount] {
                  auto shown = weak.lock();
                  if (!shown)
                      return;
                  if (amount < 1)
                      shown->showNoMoneyView();
                  else
                      shown->showSubViews();
                  // The dimming view was created with alpha 0, so it fades in only after the
                  // envelope has settled. Capturing it by itself keeps it alive for the fade
                  // without holding the overlay.
                  auto dim = shown->m_backgroundView;
                  UIView::animateWithDuration(0.3, [dim] { dim->setAlpha(1); });
              });
}

VLGiftMoneyView::VLGiftMoneyView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    const CGPoint middle = CGPointMake(frame.size.width / 2, frame.size.height / 2);
    m_backgroundView = std::make_shared<UIView>(bounds());
    m_backgroundView->setBackgroundColor(HexColorWithAlpha(kDimColor, 153));
    m_backgroundView->setAlpha(0);
    addSubview(m_backgroundView);

    auto packet = imageFromCacheWithName("gift_money_bg");
    m_backgroundImageView =
        std::make_shared<UIImageView>(centredAt(middle, sizeOf(packet, CGSizeMake(260, 340))));
    m_backgroundImageView->setImage(packet);
    addSubview(m_backgroundImageView);

    // The label, the button and the sunshine picture are made here but not added to any view.
    // showSubViews puts them on the coin card, so in an empty envelope they stay without a
    // superview, which touchesEnded relies on.
    m_coinLabel = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 53));
    m_coinLabel->setFont(UIFont::systemFontOfSize(15));
    m_coinLabel->setTextColor(HexColor(kCoinColor));
    m_coinLabel->setTextAlignment(NSTextAlignment::Center);
    m_coinLabel->setText("0");

    auto receive = imageFromCacheWithName("gift_money_receive_yun_coin");
    m_receiveYunCoinButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_receiveYunCoinButton->setFrame(CGRectMake(0, 0, sizeOf(receive, CGSizeMake(70, 34)).width,
                                                sizeOf(receive, CGSizeMake(70, 34)).height));
    m_receiveYunCoinButton->setImage(receive, UIControlStateNormal);
    // The selected picture turns the same button into the share button once the coins are
    // received.
    m_receiveYunCoinButton->setImage(imageFromCacheWithName("gift_money_share"), UIControlStateSelected);
    m_receiveYunCoinButton->setClipsToBounds(true);
    m_receiveYunCoinButton->addTarget(
        this,
        [this](UIControl& sender, UIEvent*) { receiveYunCoinButtonClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);

    auto rays = imageFromCacheWithName("gift_money_sunshine");
    m_sunshineImageView = std::make_shared<UIImageView>(
        CGRectMake(0, 0, sizeOf(rays, CGSizeMake(90, 90)).width, sizeOf(rays, CGSizeMake(90, 90)).height));
    m_sunshineImageView->setImage(rays);

    auto none = imageFromCacheWithName("gift_money_none");
    const CGPoint packetCentre = m_backgroundImageView->center();
    m_nomoneyImageView = std::make_shared<UIImageView>(centredAt(
        CGPointMake(packetCentre.x, packetCentre.y + kNoneDrop), sizeOf(none, CGSizeMake(180, 60))));
    m_nomoneyImageView->setImage(none);
    // Added hidden, after the packet so that it lies on top of it; showNoMoneyView only has to
    // unhide it.
    m_nomoneyImageView->setHidden(true);
    addSubview(m_nomoneyImageView);
}

void VLGiftMoneyView::showSubViews() {
    auto picture = imageFromCacheWithName("gift_money_yun_coin");
    const CGSize size = sizeOf(picture, CGSizeMake(260, 90));
    m_coinCardView = std::make_shared<UIImageView>(
        centredAt(CGPointMake(screenSize().width / 2, center().y + kCardDrop), size));
    m_coinCardView->setImage(picture);
    // Image views ignore touches by default, and the button inside the card would then get none.
    m_coinCardView->setUserInteractionEnabled(true);
    // Positions are in the card's own coordinates. With the fallback size 260 × 90 the label is
    // centred at (141, 45), the sunshine and the button both at (200, 45).
    m_coinLabel->setCenter(CGPointMake(size.width / 2 + 11, size.height / 2));
    m_sunshineImageView->setCenter(CGPointMake(kButtonCenterX, size.height / 2));
    m_receiveYunCoinButton->setCenter(CGPointMake(kButtonCenterX, size.height / 2));
    m_coinCardView->addSubview(m_coinLabel);
    // Added before the button, so the rays turn behind it.
    m_coinCardView->addSubview(m_sunshineImageView);
    m_coinCardView->addSubview(m_receiveYunCoinButton);

    // One full turn takes kSecondsPerTurn. Cumulative makes each repeat go on from the angle where
    // the last one ended, and 32767 turns of 15 s last over five days, which is endless for an
    // overlay.
    auto turning = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    turning->setToValue(static_cast<double>(static_cast<float>(2 * std::numbers::pi)));
    turning->setDuration(kSecondsPerTurn);
    turning->setCumulative(true);
    turning->setRepeatCount(32767);
    m_sunshineImageView->layer()->addAnimation(turning, "rotationAnimation");
    addSubview(m_coinCardView);
}

void VLGiftMoneyView::showNoMoneyView() {
    m_nomoneyImageView->setHidden(false);
}

void VLGiftMoneyView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Removing itself may drop the host's last hold on the overlay.
    auto keep = shared_from_this();
    if (!touches.empty()) {
        // Only the first touch counts. Its position is taken in the button's coordinates, so for a
        // 70 × 34 button x must lie strictly between 0 and 70 and y between 0 and 34. The
        // superview test keeps a button that was never placed on a card from claiming the tap, so
        // an empty envelope closes wherever it is tapped.
        const CGPoint at = touches.front()->locationInView(m_receiveYunCoinButton.get());
        const CGSize size = m_receiveYunCoinButton->bounds().size;
        const bool onButton = m_receiveYunCoinButton->superview() && at.x > 0 && at.x < size.width &&
                              at.y > 0 && at.y < size.height;
        if (onButton)
            receiveYunCoinButtonClick(*m_receiveYunCoinButton);
        else
            removeFromSuperview();
    }
    UIView::touchesEnded(touches, event);
}

// Called both by the button's own action and by touchesEnded. The first call marks the button
// selected and plays the animation; later calls find it selected and open the share sheet, so the
// coins are announced once per overlay.
void VLGiftMoneyView::receiveYunCoinButtonClick(UIButton& button) {
    if (!button.isSelected()) {
        VLAlertView::showTextHUD(kReceivedText);
        button.setSelected(true);
        showGetGiftMoneyView();
        return;
    }
    const CGSize screen = screenSize();
    auto sheet =
        std::make_shared<VLActionSheet>(CGRectMake(0, screen.height - 320, screen.width, screen.width), 2);
    // The order is a contract with didSelectItem, which picks the share target by position from 0
    // to 4; reorder both together.
    sheet->setContentWithImageArray({"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
                                    {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    sheet->setDelegate(std::static_pointer_cast<VLGiftMoneyView>(shared_from_this()));
    sheet->showInView(std::static_pointer_cast<UIView>(shared_from_this()));
}

void VLGiftMoneyView::showGetGiftMoneyView() {
    m_receivingView =
        std::make_shared<UIImageView>(centredAt(m_backgroundImageView->center(), CGSizeMake(320, 300)));
    // Without the GIF the view stays blank, but the sound and the timed removal below still
    // happen.
    if (auto gif = gifImageFromBundleWithName("getGiftMoney")) {
        m_receivingView->setAnimationImages(gif->images());
        m_receivingView->setAnimationDuration(gif->duration());
        m_receivingView->startAnimating();
    }
    addSubview(m_receivingView);
    playReceivingSound();
    // Both references are weak, so the timer does not prolong the life of a closed overlay. The
    // member is cleared only if it still points at this timer's view; a newer receiving view is
    // left alone.
    std::weak_ptr<UIImageView> weak = m_receivingView;
    std::weak_ptr<VLGiftMoneyView> self = std::static_pointer_cast<VLGiftMoneyView>(shared_from_this());
    NSTimer::scheduledTimerWithTimeInterval(kReceivingSeconds, false, [weak, self](NSTimer&) {
        if (auto view = weak.lock())
            view->removeFromSuperview();
        if (auto shown = self.lock(); shown && shown->m_receivingView == weak.lock())
            shown->m_receivingView.reset();
    });
}

// Indexes outside 0 to 4, and targets that VLShareClientCheck turns down, do nothing. The flags
// follow the sheet's order: 0 is WeChat friends (true) and 1 Moments (false), 2 is a QQ friend
// (false) and 3 QQ Zone (true), 4 is Weibo.
void VLGiftMoneyView::didSelectItem(VLActionSheet&, long index) {
    if (index < 0 || index > 4 || !VLShareClientCheck::check(index))
        return;
    switch (index) {
    case 0:
    case 1:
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

std::string VLGiftMoneyView::homePageURL() {
    return ServiceProfile::current()->baseUrl("share") + "/";
}

// Takes the number from the label rather than from a stored amount, so whoever changes the label's
// text changes the shared message too.
std::string VLGiftMoneyView::shareText(const char* format) const {
    return platform::FormatString(format, m_coinLabel->text());
}

// Without a registered share manager the choice has no effect; the QQ and Weibo variants behave
// alike.
void VLGiftMoneyView::shareUseWeiXinWithFriends(bool toFriends) {
    if (auto shares = VLNeighbours::shared().shareManager())
        shares->shareWeiXinInAPP(kWebPageContent, shareText(kShareTitle), homePageURL(), "", "",
                                 imageFromCacheWithName("gift_money_share_image"), toFriends, nullptr);
}

void VLGiftMoneyView::shareUseTencentToZone(bool toZone) {
    if (auto shares = VLNeighbours::shared().shareManager())
        shares->shareQQInAPP(kWebPageContent, shareText(kShareTitle), homePageURL(), "",
                             imageFromCacheWithName("gift_money_share_image"), toZone, nullptr);
}

// This call has no parameter for a link, so the home page is appended to the text after a space.
void VLGiftMoneyView::shareUseSina() {
    if (auto shares = VLNeighbours::shared().shareManager())
        shares->shareWeiBoInAPPWithText(shareText(kWeiboText) + " " + homePageURL(),
                                        imageFromCacheWithName("gift_money_share_image"), nullptr);
}
