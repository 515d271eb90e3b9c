/*
 * Drops a panel in at the top of the screen after an upload, offers five share targets and slides
 * away again. An upload notification sets the current work, and the message, the share links and
 * the position upload all read it from there. A tap goes from the button's tag to one of three
 * share methods, each of which hands its content to ShareManager with a completion from
 * shareCompletion. Create the bar through make(), since listening for notifications and positions
 * starts there and not in the constructor.
 */
#include "ui/account/share/VLShareOpusBarView.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/model/MyOpusInfo.h"
#include "http/music/VLHTTPMusicModel.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/WXApi.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/account/share/ShareManager.h"

#include <cmath>

namespace {

constexpr double kAnimation = 0.3;
constexpr double kButtonSize = 24;
constexpr double kFirstButtonX = 20;
constexpr double kCancelWidth = 43;
constexpr double kCancelHeight = 24;
// Measured from the screen's right edge to the tab's left edge; with a width of 43 the tab ends 27
// points short of the edge.
constexpr double kCancelFromRight = 70;
// These numbers go into both the share link and the share log, so a changed value changes both.
// They are separate from the button tags.
constexpr int kPlatformSession = 0;
constexpr int kPlatformTimeline = 1;
constexpr int kPlatformSina = 2;
constexpr int kPlatformQZone = 3;
constexpr int kPlatformQQ = 4;

// Returns the label it was given, so a caller can chain the text or the alignment onto it.
UILabel& whiteLabel(UILabel& label) {
    label.setFont(UIFont::systemFontOfSize(12));
    label.setTextColor(UIColor::whiteColor());
    label.setBackgroundColor(UIColor::clearColor());
    return label;
}

void setTop(UIView& view, double top) {
    CGRect frame = view.frame();
    frame.origin.y = top;
    view.setFrame(frame);
}

} // namespace

// Registration waits until make_shared has returned: observe() calls shared_from_this(), which has
// no owner to share while the constructor runs.
std::shared_ptr<VLShareOpusBarView> VLShareOpusBarView::make() {
    auto bar = std::make_shared<VLShareOpusBarView>();
    bar->observe();
    VLNeighbours::shared().defaultLocationManager()->setUploadWorkDelegate(
        std::weak_ptr<VLLocationFinishedDelegate>(bar));
    return bar;
}

VLShareOpusBarView::VLShareOpusBarView() : UIView(CGRectMake(0, kBarTop, screenWidth(), kBarHeight)) {
    setBackgroundColor(UIColor::clearColor());
    setClipsToBounds(true);
    initViews();
}

// Both observers were added under this pointer, so one call ends both.
VLShareOpusBarView::~VLShareOpusBarView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLShareOpusBarView::observe() {
    std::weak_ptr<VLShareOpusBarView> weak = std::static_pointer_cast<VLShareOpusBarView>(shared_from_this());
    auto& center = NSNotificationCenter::defaultCenter();
    // Anything posted under the name that is not a work is ignored.
    center.addObserver(this, kUploadOpusSuccess, [weak](const NSNotification& note) {
        auto bar = weak.lock();
        auto opus = MyOpusInfo::fromObject(note.object);
        if (bar && opus)
            bar->didUploadSuccessNoti(opus);
    });
    center.addObserver(this, kLoginStateChanged, [weak](const NSNotification&) {
        if (auto bar = weak.lock())
            bar->closeView();
    });
}

// Runs inside the constructor, so nothing here may call shared_from_this().
void VLShareOpusBarView::initViews() {
    double width = screenWidth();
    // Closed position: a top of -110 and a height of 80 put the bottom at -30, which the clipped
    // bar does not show. Opening moves the top to 0.
    m_backgroundView = std::make_shared<UIView>(CGRectMake(0, -kBarHeight, width, kPanelHeight));
    m_backgroundView->setBackgroundColor(UIColor(38 / 255.0, 38 / 255.0, 38 / 255.0, 0.9));
    m_backgroundView->layer()->setShadowColor(UIColor::blackColor());
    m_backgroundView->layer()->setShadowOpacity(1);
    m_backgroundView->layer()->setShadowOffset(CGSizeMake(1, 1));
    m_backgroundView->layer()->setShadowRadius(3);
    addSubview(m_backgroundView);

    // The two labels meet at the middle of the screen and read as one sentence; showWithOpusInfo
    // replaces both texts and moves the seam.
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(10, 5, width / 2 - 10, 20));
    whiteLabel(*m_titleLabel).setText("上传《如果爱");
    m_backgroundView->addSubview(m_titleLabel);
    m_titleLabel2 = std::make_shared<UILabel>(CGRectMake(width / 2, 5, width / 2, 20));
    whiteLabel(*m_titleLabel2).setText("》成功，推荐分享到：");
    m_backgroundView->addSubview(m_titleLabel2);

    // The 160 is five buttons of 24 plus a margin of 20 at each side. A width of 320 gives a gap
    // of 40 and buttons at 20, 84, 148, 212 and 276, the last ending at 300.
    double gap = std::floor((width - 160) / 4);
    const struct {
        long tag;
        const char* picture;
        const char* title;
    } buttons[] = {{kWeiXinTag, "weixinShare", "微信"},
                   {kWeiXinFriendsTag, "weixinFriendsShare", "朋友圈"},
                   {kQQTag, "qqFriend", "QQ"},
                   {kQZoneTag, "qqZone", "QQ空间"},
                   {kSinaTag, "sinaShare", "微博"}};
    double x = kFirstButtonX;
    for (const auto& button : buttons) {
        addShareButton(button.tag, button.picture, button.title, x, gap);
        x += kButtonSize + gap;
    }

    // A sibling of the panel, not its child, so each slide has to move both. At -24 it sits just
    // above the bar; opened at 80 it ends at 104, within the bar's 110.
    m_cancelButton = std::make_shared<UIButton>(
        CGRectMake(width - kCancelFromRight, -kCancelHeight, kCancelWidth, kCancelHeight));
    m_cancelButton->setImage(imageFromCacheWithName("ml_cancelShare"), UIControlStateNormal);
    m_cancelButton->addTarget(
        this, [this](UIControl&, UIEvent*) { closeView(); }, UIControlEventTouchUpInside);
    addSubview(m_cancelButton);
}

void VLShareOpusBarView::addShareButton(long tag, const char* picture, const char* title, double x,
                                        double gap) {
    // Top margin, height of the message line and the space under it: the buttons start at 35.
    double y = 5 + 20 + 10;
    auto button = std::make_shared<UIButton>(CGRectMake(x, y, kButtonSize, kButtonSize));
    button->setImage(imageFromCacheWithName(picture), UIControlStateNormal);
    button->setTag(tag);
    // The handler is kept by the button itself, so a strong pointer in it would keep the button
    // alive for good.
    std::weak_ptr<UIButton> weak = button;
    button->addTarget(
        this,
        [this, weak](UIControl&, UIEvent*) {
            if (auto sender = weak.lock())
                didSelectItemWithindex(*sender);
        },
        UIControlEventTouchUpInside);
    m_backgroundView->addSubview(button);
    m_shareButtons.push_back(button);

    // The caption is one button step wide and centred on the button, so neighbouring captions
    // touch without overlapping. With a gap of 40 it is 64 wide, and the first runs from 0 to 64.
    double labelWidth = kButtonSize + gap;
    auto label = std::make_shared<UILabel>(
        CGRectMake(x + kButtonSize / 2 - labelWidth / 2, y + kButtonSize + 5, labelWidth, 20));
    whiteLabel(*label).setTextAlignment(NSTextAlignment::Center);
    label->setText(title);
    m_backgroundView->addSubview(label);
}

std::shared_ptr<UIButton> VLShareOpusBarView::shareButton(long tag) const {
    for (const auto& button : m_shareButtons)
        if (button->tag() == tag)
            return button;
    // A tag that belongs to no button gives null.
    return nullptr;
}

// Makes the work current, words the message, opens the bar if it is hidden and schedules the
// close. A null work changes nothing, so the former one stays current.
void VLShareOpusBarView::showWithOpusInfo(const std::shared_ptr<MyOpusInfo>& opusInfo) {
    if (!opusInfo)
        return;
    m_curOpusInfo = opusInfo;
    double panelWidth = m_backgroundView->frame().size.width;
    // The coins are promised only while alreadyReward() is false; shareSuccess updates the reward
    // date in the same store.
    if (DBManagerFactory::getConfigDBManager()->alreadyReward()) {
        m_titleLabel->setText(platform::FormatString("上传《%s", opusInfo->name.value_or("").c_str()));
        m_titleLabel2->setText("》成功，推荐分享到：");
    } else {
        m_titleLabel->setText("上传成功，");
        m_titleLabel2->setText("分享作品将获得10金币奖励！");
    }
    // Shrinks the first label to its text, at most half the panel, so that the second follows
    // without a hole. On a panel of 320, a text 90 wide puts the second label at 10 + 90 = 100.
    CGSize fitted = m_titleLabel->sizeThatFits(CGSizeMake(panelWidth / 2, 20));
    CGRect first = m_titleLabel->frame();
    first.size.width = std::min(fitted.width, panelWidth / 2);
    m_titleLabel->setFrame(first);
    m_titleLabel2->setFrame(
        CGRectMake(first.origin.x + first.size.width, first.origin.y, panelWidth / 2, 20));

    // A bar already on screen only gets the new texts, without a second slide.
    if (isHidden()) {
        setHidden(false);
        if (auto parent = superview())
            parent->bringSubviewToFront(this);
        UIView::animateWithDuration(kAnimation, [this] {
            setTop(*m_backgroundView, 0);
            setTop(*m_cancelButton, kPanelHeight);
        });
    }
    // Each showing schedules its own close; an earlier one is not withdrawn.
    std::weak_ptr<VLShareOpusBarView> weak = std::static_pointer_cast<VLShareOpusBarView>(shared_from_this());
    // The timer holds the bar weakly, so a pending close does not keep it alive.
    DispatchQueue::main()->after(kCloseDelay, [weak] {
        if (auto bar = weak.lock())
            bar->closeView();
    });
}

// Serves the close tab, the timer and the login change alike; a call on a hidden bar does nothing,
// so a late timer does no harm.
void VLShareOpusBarView::closeView() {
    if (isHidden())
        return;
    std::weak_ptr<VLShareOpusBarView> weak = std::static_pointer_cast<VLShareOpusBarView>(shared_from_this());
    UIView::animateWithDuration(
        kAnimation,
        [this] {
            setTop(*m_backgroundView, -kBarHeight);
            setTop(*m_cancelButton, -kCancelHeight);
        },
        [weak](bool) {
            // Hiding waits for the end of the slide, as a hidden bar would not show the movement.
            if (auto bar = weak.lock())
                bar->setHidden(true);
        });
}

// The work is made current before the position is requested, because didUpdateLocationCoordinate2D
// drops a position that finds no work.
void VLShareOpusBarView::didUploadSuccessNoti(const std::shared_ptr<MyOpusInfo>& opusInfo) {
    showWithOpusInfo(opusInfo);
    VLNeighbours::shared().defaultLocationManager()->pushRequestLocationWithType(
        IVLLocationManager::kRequestTypeWorkUpload);
}

// Weibo is shared without asking for an installed app; QQ and WeChat must be installed and support
// sharing, or a tip says which of the two is missing.
void VLShareOpusBarView::didSelectItemWithindex(UIButton& sender) {
    long tag = sender.tag();
    if (tag == kSinaTag) {
        shareUseSina();
    } else if (tag == kQQTag || tag == kQZoneTag) {
        if (platform::QQApiInterface::isQQInstalled() && platform::QQApiInterface::isQQSupportApi())
            shareUseTencentToZone(tag == kQZoneTag);
        else if (!platform::QQApiInterface::isQQInstalled())
            VLAlertView::shareAlertView().showTipAlert("您还未安装QQ");
        else
            VLAlertView::shareAlertView().showTipAlert("您当前的QQ版本不支持分享，请升级后再试！");
    } else if (tag == kWeiXinTag || tag == kWeiXinFriendsTag) {
        // Mind the names: kWeiXinFriendsTag is the timeline button, while a true argument here
        // means a chat. Tag 1038 passes true and ends at platform 0, tag 1039 passes false and
        // ends at platform 1.
        if (platform::WXApi::isWXAppInstalled() && platform::WXApi::isWXAppSupportApi())
            shareUseWeiXinWithFriends(tag == kWeiXinTag);
        else if (platform::WXApi::isWXAppInstalled())
            VLAlertView::shareAlertView().showTipAlert("您当前微信版本不支持分享，请升级后再试！");
        else
            VLAlertView::shareAlertView().showTipAlert("您还未安装微信");
    }
}

// The take holds its name as written, as the message line shows it.
std::string VLShareOpusBarView::opusTitle() const {
    return m_curOpusInfo ? m_curOpusInfo->name.value_or("") : std::string();
}

// The three share methods return early without a work, so the id 0 is only a fallback.
std::string VLShareOpusBarView::shareUrl(int target) const {
    int64_t kid = m_curOpusInfo ? m_curOpusInfo->kid : 0;
    return VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(kid, target);
}

// The target is copied into the completion, so a successful share is logged even when the bar is
// gone by then; only the reward needs the bar. A failed share does neither.
std::function<void(bool)> VLShareOpusBarView::shareCompletion(int target) {
    std::weak_ptr<VLShareOpusBarView> weak = std::static_pointer_cast<VLShareOpusBarView>(shared_from_this());
    return [weak, target](bool success) {
        if (!success)
            return;
        if (auto bar = weak.lock())
            bar->shareSuccess();
        BeltoLog::sendShareLog(kShareAct, false, target);
    };
}

void VLShareOpusBarView::shareUseWeiXinWithFriends(bool friends) {
    if (!m_curOpusInfo)
        return;
    auto& login = LoginManager::defaultManager();
    // Looks in the disk cache only, so a user picture not stored there is replaced by the default
    // one.
    auto image = platform::WebImageCache::sharedImageCache().imageFromDiskCache(login.getPicUrl());
    if (!image)
        image = imageFromCacheWithName("defaultImage");
    int target = friends ? kPlatformSession : kPlatformTimeline;
    // Type 0 is a video and 1 is a sound recording, the reverse of the QQ call below. The user's
    // nickname is passed along, not the work's intro.
    ShareManager::defaultManager().shareWeiXinInAPP(m_curOpusInfo->is_video ? 0 : 1, opusTitle(),
                                                    shareUrl(target), std::nullopt, login.getNickName(),
                                                    image, friends, shareCompletion(target));
}

// The work's own intro describes the share; an empty or absent one is replaced by an invitation
// that names the song.
void VLShareOpusBarView::shareUseTencentToZone(bool zone) {
    if (!m_curOpusInfo)
        return;
    std::string intro = m_curOpusInfo->intro.value_or("");
    std::string description =
        intro.empty() ? platform::FormatString("来听听我唱的歌《%s》，请大家支持我呦！", opusTitle().c_str())
                      : intro;
    int target = zone ? kPlatformQZone : kPlatformQQ;
    // Here 1 is a video and 0 is not. The picture travels as an address, where the WeChat share
    // passes a loaded image.
    ShareManager::defaultManager().shareQQInAPP(
        m_curOpusInfo->is_video ? 1 : 0, opusTitle(), shareUrl(target), description,
        LoginManager::defaultManager().getPicUrl(), zone, shareCompletion(target));
}

// Weibo receives a single text, so the link has to be written into it in both wordings.
void VLShareOpusBarView::shareUseSina() {
    if (!m_curOpusInfo)
        return;
    std::string intro = m_curOpusInfo->intro.value_or("");
    std::string url = shareUrl(kPlatformSina);
    std::string text =
        intro.empty()
            ? platform::FormatString(
                  "来听听我唱的歌《%s》，请大家支持我呦！！试听地址>>>%s（通过#澜韵#录制）",
                  opusTitle().c_str(), url.c_str())
            : platform::FormatString("%s 试听地址>>>%s（通过#澜韵#录制）", intro.c_str(), url.c_str());
    ShareManager::defaultManager().shareWeiBoInAPPWithText(text, shareCompletion(kPlatformSina));
}

void VLShareOpusBarView::shareSuccess() {
    DBManagerFactory::getConfigDBManager()->updateRewardDate();
    // The coins appear in the key window, as the bar would clip them to its own 110 points.
    std::shared_ptr<UIView> window = UIApplication::sharedApplication().keyWindow();
    VLNeighbours::shared().appearGiftMoneyInView(window, true);
}

// Called with the answer to the request made after an upload. The position is filed under the id
// of the work that is current when it arrives.
void VLShareOpusBarView::didUpdateLocationCoordinate2D(double latitude, double longitude) {
    if (!m_curOpusInfo)
        return;
    VLHTTPMusicModel::defaultModel().uploadOpusLocation(latitude, longitude,
                                                        std::to_string(m_curOpusInfo->kid));
}
