/*
 * Takes a shake from the gesture to a playing card, then opens or shares the find. A device shake
 * or a tap calls shake, which sets m_isShaking; showAnimations chains two moveHalves calls, and
 * the end of the second calls fetchRadomWork. The answer goes to randomWorkArrived or
 * randomWorkFailed, and both paths clear the flag, without which no further shake would start. The
 * find stays in m_opusDict for opening and sharing, while the card plays from its own copy. The
 * views are made in viewDidLoad, and the other steps rely on them.
 */
#include "ui/works/VLShakeViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Views/VLButtonTouchFilter.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/works/VLShakeOpusView.h"

namespace {

// Size of one half. The two are stacked and meet at the middle of the space between the bars.
constexpr double kHalfWidth = 220;
constexpr double kHalfHeight = 110;
constexpr double kBirdWidth = 70;
constexpr double kBirdHeight = 46;
constexpr double kShakeLineHeight = 3;
constexpr double kTipHeight = 50;
constexpr double kActivityTop = 40;

// Share targets of the sheet, in its order, with the link's platform codes.
constexpr long kSheetWeChatChat = 0, kSheetWeChatTimeline = 1, kSheetQQChat = 2, kSheetQzone = 3, kSheetWeibo = 4;
// Indexed by the kSheet constants, so both must change together: QQ chat, at place 2, gets code 4,
// and Weibo, at place 4, gets code 2.
constexpr int64_t kLinkCodes[] = {0, 1, 4, 3, 2};
// The share kind of a web page.
constexpr int kShareKindWebPage = 2;

// Null when there is no play centre or it lacks this interface, so callers test the result.
std::shared_ptr<INowPlayingSongViewController> playCentre() {
    return std::dynamic_pointer_cast<INowPlayingSongViewController>(
        VLNeighbours::shared().defaultPlayCenterViewCtrl());
}

std::string soundPath(const char* name) {
    return platform::Sandbox::bundleResources() + "/" + name + ".caf";
}

// A random work the card can play: an object with a media address.
bool isPlayableWork(const nlohmann::json& work) {
    // The type is tested first, so a list or a plain string is turned down before a field is read.
    // A missing address and an empty one count the same.
    return work.is_object() && !ModelReader::text(work, "wpalyurl").value_or("").empty();
}

} // namespace

// One filter serves as delegate of both tap recognizers, the screen's and the card's.
VLShakeViewController::VLShakeViewController() : m_buttonFilter(std::make_shared<VLButtonTouchFilter>()) {}

VLShakeViewController::~VLShakeViewController() {
    auto& sounds = platform::SystemSoundService::shared();
    sounds.dispose(m_shakeSoundID);
    sounds.dispose(m_finishSoundID);
}

void VLShakeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    makeSounds();
    setNavBarTitle(kTitle);
    addBackBottomBtn();
    makeViews();
    // makeViews has just added its views above the bars, so the bars are raised again to stay
    // visible and take their taps.
    if (navBar())
        view()->bringSubviewToFront(navBar().get());
    if (bottomBarView())
        view()->bringSubviewToFront(bottomBarView().get());
    // The view keeps the recognizer and the controller keeps the view, so a strong reference here
    // would keep all three alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // A hidden card has no claim on the tap: until it is shown, a tap within its frame shakes as
    // well.
    auto anywhere = std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer& tap) {
        auto self = std::static_pointer_cast<VLShakeViewController>(weakSelf.lock());
        // A tap on the card is the card's own.
        if (self && !(!self->m_opusView->isHidden() &&
                      CGRectContainsPoint(self->m_opusView->frame(), tap.locationInView(self->view().get()))))
            self->shake();
    });
    anywhere->setDelegate(m_buttonFilter);
    view()->addGestureRecognizer(anywhere);
}

// Both sounds are loaded once with the view: the first plays as the halves part, the second when a
// work arrives. The destructor disposes of them.
void VLShakeViewController::makeSounds() {
    auto& sounds = platform::SystemSoundService::shared();
    m_shakeSoundID = sounds.createSound(soundPath("Swish"));
    m_finishSoundID = sounds.createSound(soundPath("chord"));
}

void VLShakeViewController::makeViews() {
    auto root = view();
    root->setBackgroundColor(UIColor::colorWithRed(0.16, 0.11, 0.12, 1));
    const CGRect bounds = root->bounds();
    const double width = bounds.size.width;
    // With bars of 44 and 50 in a view 480 high, for example, this is 44 + 386 / 2 = 237.
    const double middle = kNavBarHeight + (bounds.size.height - kNavBarHeight - kBottomBarHeight) / 2;
    const double halfLeft = (width - kHalfWidth) / 2;
    // moveHalves measures from these two resting frames and not from where the halves are, so
    // repeated shakes cannot make them drift.
    m_upRest = CGRectMake(halfLeft, middle - kHalfHeight, kHalfWidth, kHalfHeight);
    m_downRest = CGRectMake(halfLeft, middle, kHalfWidth, kHalfHeight);

    m_birdImageView = std::make_shared<UIImageView>(imageFromCacheWithName("shake_bird"));
    m_birdImageView->setFrame(
        CGRectMake((width - kBirdWidth) / 2, middle - kBirdHeight / 2, kBirdWidth, kBirdHeight));
    // Added before the halves, so it lies beneath them and comes into view as they part.
    root->addSubview(m_birdImageView);
    m_downImageView = std::make_shared<UIImageView>(imageFromCacheWithName("Shake_down"));
    m_downImageView->setFrame(m_downRest);
    root->addSubview(m_downImageView);
    m_upImageView = std::make_shared<UIImageView>(imageFromCacheWithName("Shake_up"));
    m_upImageView->setFrame(m_upRest);
    root->addSubview(m_upImageView);

    // The lines sit on the halves' inner edges and travel with them.
    m_upLineView = std::make_shared<UIImageView>(imageFromCacheWithName("share_downline"));
    // The frame is in the half's own coordinates. In a view 320 wide halfLeft is 50, so a line
    // from -50 with a width of 320 spans the whole screen; its top is at 107 of 110.
    m_upLineView->setFrame(CGRectMake(-halfLeft, kHalfHeight - kShakeLineHeight, width, kShakeLineHeight));
    m_upLineView->setHidden(true);
    m_upImageView->addSubview(m_upLineView);
    m_downLineView = std::make_shared<UIImageView>(imageFromCacheWithName("share_upline"));
    m_downLineView->setFrame(CGRectMake(-halfLeft, 0, width, kShakeLineHeight));
    m_downLineView->setHidden(true);
    m_downImageView->addSubview(m_downLineView);

    m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::White);
    // The spinner ends 50 left of the centre and the text starts 45 left of it, which leaves a gap
    // of 5.
    m_activityView->setFrame(CGRectMake(width / 2 - 70, CGRectGetMaxY(m_downRest) + kActivityTop, 20, 20));
    m_activityView->setHidden(true);
    root->addSubview(m_activityView);
    m_activityLabel = std::make_shared<UILabel>(
        CGRectMake(width / 2 - 45, CGRectGetMaxY(m_downRest) + kActivityTop, 140, 20));
    m_activityLabel->setFont(UIFont::systemFontOfSize(14));
    m_activityLabel->setTextColor(UIColor::whiteColor());
    m_activityLabel->setText(kLoadingText);
    m_activityLabel->setHidden(true);
    root->addSubview(m_activityLabel);

    // The card waits just past the right edge, at x = width. Its top is 140 above the bottom of
    // the lower half, 30 above the middle, so it slides in across the picture.
    const CGRect card =
        CGRectMake(width, CGRectGetMaxY(m_downRest) - kCardAboveBottom, width - 2 * kCardLeft, kCardHeight);
    m_shakeTipLabel = std::make_shared<UILabel>(
        CGRectMake(kCardLeft, CGRectGetMaxY(card) + 5, width - 2 * kCardLeft, kTipHeight));
    m_shakeTipLabel->setFont(UIFont::systemFontOfSize(14));
    m_shakeTipLabel->setTextColor(UIColor::whiteColor());
    m_shakeTipLabel->setTextAlignment(NSTextAlignment::Center);
    m_shakeTipLabel->setNumberOfLines(0);
    m_shakeTipLabel->setBackgroundColor(UIColor::colorWithWhite(0.08, 0.85));
    m_shakeTipLabel->layer()->setCornerRadius(5);
    m_shakeTipLabel->setClipsToBounds(true);
    m_shakeTipLabel->setText(kTipText);
    m_shakeTipLabel->setHidden(true);
    root->addSubview(m_shakeTipLabel);

    m_opusView = std::make_shared<VLShakeOpusView>(card);
    m_opusView->setHidden(true);
    // shared_from_this needs a controller already owned by a shared_ptr, so this cannot move to
    // the constructor. The card keeps its delegate weakly, so the two do not hold each other.
    m_opusView->setDelegate(std::dynamic_pointer_cast<VLShakeOpusViewDelegate>(shared_from_this()));
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto cardTap = std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer&) {
        if (auto self = std::static_pointer_cast<VLShakeViewController>(weakSelf.lock()))
            self->opusViewClick();
    });
    // The card's play button keeps its own taps.
    cardTap->setDelegate(m_buttonFilter);
    m_opusView->addGestureRecognizer(cardTap);
    root->addSubview(m_opusView);
}

void VLShakeViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Shakes reach the first responder.
    becomeFirstResponder();
}

void VLShakeViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Ends the excerpt's sound when the page is left. The card and its find remain, and the card's
    // play button then starts the excerpt anew.
    m_opusView->stopPlay();
}

// Acts when the motion begins, without waiting for its end, and passes over other kinds of motion.
void VLShakeViewController::motionBegan(UIEventSubtype motion, UIEvent*) {
    if (motion == UIEventSubtype::MotionShake)
        shake();
}

void VLShakeViewController::shake() {
    VLLOG("摇啊摇，摇啊摇");
    // Stays set through the animation and the request, so shakes and taps in that time are dropped
    // and two requests cannot run at once.
    if (m_isShaking)
        return;
    m_isShaking = true;
    if (auto centre = playCentre())
        centre->pausePlay();
    showAnimations();
    // The share methods read m_opusDict when an item is chosen, so a sheet left open could share
    // the next find instead of the one it was opened for.
    if (m_shareSheet) {
        m_shareSheet->removeView();
        m_shareSheet.reset();
    }
}

void VLShakeViewController::slideCardOut() {
    auto card = m_opusView;
    const double width = view()->bounds().size.width;
    // Completions are kept by the animated layers: they hold their views weakly.
    std::weak_ptr<UIView> weakCard = card;
    // The hiding comes after 0.3 s, while the next card needs at least the 0.3 + 0.4 + 0.3 s of
    // the halves, so it cannot hide a new find.
    UIView::animateWithDuration(
        kAnimationSeconds,
        [card, width] {
            CGRect frame = card->frame();
            frame.origin.x = width;
            card->setFrame(frame);
        },
        [weakCard](bool) {
            if (auto shown = weakCard.lock())
                shown->setHidden(true);
        });
    // The sound stops at once and does not wait for the card to leave the screen.
    m_opusView->stopPlay();
}

void VLShakeViewController::showAnimations() {
    if (!m_opusView->isHidden())
        slideCardOut();
    platform::SystemSoundService::shared().play(m_shakeSoundID);
    // Shown but fully transparent, so that the first move can fade the lines in.
    for (const auto& line : {m_upLineView, m_downLineView}) {
        line->setHidden(false);
        line->setAlpha(0);
    }
    // The tip belongs to the excerpt that ended before this shake.
    m_shakeTipLabel->setHidden(true);
    // Parts the halves by 100 with the lines fading in, then waits 0.4 s and closes them with the
    // lines fading out. The request starts only after that, about one second after the shake.
    moveHalves(kHalvesTravel, 1, 0, [](VLShakeViewController& self) {
        self.moveHalves(0, 0, kCloseDelaySeconds, [](VLShakeViewController& closed) {
            closed.m_upLineView->setHidden(true);
            closed.m_downLineView->setHidden(true);
            closed.fetchRadomWork();
        });
    });
}

// The completion holds the controller weakly: if it is gone when a move ends, then is not called,
// and so neither the next move nor the request follows.
void VLShakeViewController::moveHalves(double apart, double lineAlpha, double delay,
                                       std::function<void(VLShakeViewController&)> then) {
    UIView::animateWithDuration(
        kAnimationSeconds, delay, 0,
        [this, apart, lineAlpha] {
            m_upImageView->setFrame(CGRectOffset(m_upRest, 0, -apart));
            m_downImageView->setFrame(CGRectOffset(m_downRest, 0, apart));
            m_upLineView->setAlpha(lineAlpha);
            m_downLineView->setAlpha(lineAlpha);
        },
        [weakSelf = weak_from_this(), then](bool) {
            if (auto self = std::static_pointer_cast<VLShakeViewController>(weakSelf.lock()))
                then(*self);
        });
}

void VLShakeViewController::showActivity() {
    m_activityView->setHidden(false);
    m_activityView->startAnimating();
    m_activityLabel->setHidden(false);
}

void VLShakeViewController::hideActivity() {
    m_activityView->stopAnimating();
    m_activityView->setHidden(true);
    m_activityLabel->setHidden(true);
}

// The callbacks hold the controller weakly, so an answer that comes after the page is gone is
// dropped. An empty reply is passed on as null JSON and left to the check in randomWorkArrived.
void VLShakeViewController::fetchRadomWork() {
    showActivity();
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultOtherModel().fetchRadomWork(
        [weakSelf](const std::optional<nlohmann::json>& reply) {
            if (auto self = std::static_pointer_cast<VLShakeViewController>(weakSelf.lock()))
                self->randomWorkArrived(reply.value_or(nlohmann::json()));
        },
        [weakSelf](const auto&) {
            if (auto self = std::static_pointer_cast<VLShakeViewController>(weakSelf.lock()))
                self->randomWorkFailed();
        });
}

void VLShakeViewController::randomWorkArrived(const nlohmann::json& reply) {
    const nlohmann::json* work = ModelReader::find(reply, "msg");
    // An answer without a playable work is a failed shake: the card would
    // otherwise play nothing and share and open work 0.
    if (!work || !isPlayableWork(*work))
        return randomWorkFailed();
    platform::SystemSoundService::shared().play(m_finishSoundID);
    hideActivity();
    // work points into reply, which belongs to the caller, so the find is copied for later opening
    // and sharing.
    m_opusDict = *work;
    // Fills the card and starts the excerpt while the card is still outside the view.
    m_opusView->updateOpusInfo(*work);
    // Must come before the slide, since the card is hidden at first and again after each
    // slideCardOut.
    m_opusView->setHidden(false);
    auto card = m_opusView;
    UIView::animateWithDuration(kAnimationSeconds, [card] {
        CGRect frame = card->frame();
        frame.origin.x = kCardLeft;
        card->setFrame(frame);
    });
    // The share button is added only here, so it cannot be tapped before there is a find.
    addRightBtn("分享", "");
    m_isShaking = false;
    VLUmengManager::shakeFetchMusic(true);
}

// Also the end for an answer without a playable work. An earlier find stays in m_opusDict, so
// opening and sharing still refer to it, and a new shake may start.
void VLShakeViewController::randomWorkFailed() {
    VLAlertView::showErrorHUD(kFailedText);
    hideActivity();
    m_isShaking = false;
    VLUmengManager::shakeFetchMusic(false);
}

// Called by the card from updateTimer after its player has stopped. The tip then stays until the
// next shake hides it.
void VLShakeViewController::finishPlayShakeOpus() {
    m_shakeTipLabel->setHidden(false);
}

void VLShakeViewController::opusViewClick() {
    if (!m_opusDict)
        return;
    // The excerpt ends before the play centre opens, so the two do not sound together.
    m_opusView->stopPlay();
    VLUmengManager::setPlayUmengType(kPlaySourceShake);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithWid(
            platform::FormatString("%ld", static_cast<long>(ModelReader::integer(*m_opusDict, "wid"))));
}

void VLShakeViewController::rightBtnClick(UIButton&) {
    // The kit's sheet serves one showing; each share makes its own.
    m_shareSheet = std::make_shared<VLActionSheet>(view()->bounds(), 2);
    // Pictures and titles pair up by place and must follow the kSheet order, because didSelectItem
    // passes on only the index.
    m_shareSheet->setContentWithImageArray(
        {"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
        {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    m_shareSheet->setDelegate(std::dynamic_pointer_cast<VLActionSheetDelegate>(shared_from_this()));
    m_shareSheet->showInView(view());
}

// The index leads to one of three callbacks, and the flag picks within a pair: false means the
// timeline for WeChat and the chat for QQ.
void VLShakeViewController::didSelectItem(VLActionSheet&, long index) {
    VLShareClientCheck::shareToItem(index, {[this](bool toFriend) { shareUseWeiXinWithFriends(toFriend); },
                                            [this](bool toZone) { shareUseTencentToZone(toZone); },
                                            [this] { shareUseSina(); }});
}

// The link carries the work's id and the code of the target, so the same work has a different link
// for each target. Without a find the id is 0.
std::string VLShakeViewController::shareLink(int64_t platformCode) const {
    const int64_t wid = m_opusDict ? ModelReader::integer(*m_opusDict, "wid") : 0;
    return VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(wid, platformCode);
}

// Only the Weibo text contains the link, because that share call takes just a text and a picture.
// The WeChat and QQ calls get the link as an argument of its own, and for them link is unused
// here.
std::string VLShakeViewController::shareText(bool forWeibo, const std::string& link) const {
    const nlohmann::json& work = m_opusDict ? *m_opusDict : ModelReader::emptyObject();
    const std::string singer = ModelReader::text(work, "un").value_or("");
    const std::string name = ModelReader::text(work, "wn").value_or("");
    if (forWeibo)
        return platform::FormatString("我正在 #澜韵# 玩摇一摇，摇到了 %s 的歌《%s》，一起来玩吧！%s",
                                      singer.c_str(), name.c_str(), link.c_str());
    return platform::FormatString("我正在 澜韵 玩摇一摇，摇到了 %s 的歌《%s》，一起来玩吧！", singer.c_str(),
                                  name.c_str());
}

// Looks only in the disk cache and does not download: a picture that is not there, like a work
// without an address, gives the default image.
std::shared_ptr<UIImage> VLShakeViewController::sharePicture() const {
    const std::string address = m_opusDict ? ModelReader::text(*m_opusDict, "wi").value_or("") : "";
    auto picture =
        address.empty() ? nullptr : platform::WebImageCache::sharedImageCache().imageFromDiskCache(address);
    return picture ? picture : imageFromCacheWithName("defaultImage");
}

void VLShakeViewController::shareUseWeiXinWithFriends(bool toFriends) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    // Code 0 for a friend, 1 for the timeline.
    const std::string link = shareLink(kLinkCodes[toFriends ? kSheetWeChatChat : kSheetWeChatTimeline]);
    share->shareWeiXinInAPP(kShareKindWebPage, shareText(false, link), link, "", "", sharePicture(),
                            toFriends, nullptr);
}

// Code 3 for Qzone, 4 for a chat. Unlike the WeChat share, this one hands over the picture's
// address and not the image, so sharePicture and its default image play no part.
void VLShakeViewController::shareUseTencentToZone(bool toZone) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const std::string link = shareLink(kLinkCodes[toZone ? kSheetQzone : kSheetQQChat]);
    const std::string picture = m_opusDict ? ModelReader::text(*m_opusDict, "wi").value_or("") : "";
    share->shareQQInAPP(kShareKindWebPage, shareText(false, link), link, "", picture, toZone, nullptr);
}

void VLShakeViewController::shareUseSina() {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    // The link is built first, with code 2, and then becomes the end of the text.
    share->shareWeiBoInAPPWithText(shareText(true, shareLink(kLinkCodes[kSheetWeibo])), sharePicture(), nullptr);
}
