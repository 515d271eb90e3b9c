/*
 * Fetches the matches, keeps those whose digest is 1 or more, sorts them by it and draws them as a
 * scrolling column of banner buttons. Data runs one way: fetchGameList asks the service,
 * showMatches fills m_gameListArray, reloadScrollView builds a new scroll view from that array.
 * Buttons carry no match, just a tag that buttonClick turns back into an array index, so array and
 * buttons have to be renewed together. The error view must exist before the first fetch, because
 * fetching hides it.
 */
#include "ui/square/VLGameListViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/Web/VLGameListWebViewController.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "base/model/ModelReader.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLErrorView.h"

#include <algorithm>

namespace {

// Passed to the service as the status to fetch; the narrowing by digest happens afterwards in
// showMatches.
constexpr int64_t kAllMatches = -1;
// Doubles as the lowest digest that showMatches keeps, so changing it moves the filter as well as
// the badge.
constexpr int64_t kUpcoming = 1;
// Doubles as the highest digest that buttonClick opens; a match with digest 4 still gets a banner.
constexpr int64_t kEnded = 3;
constexpr double kCornerRadius = 6;
constexpr unsigned kBannerBackground = 0xF2F2F2;
constexpr double kBadgeWidth = 58;
constexpr double kBadgeHeight = 41;
// The badge stands out over the banner's corner by this much each way.
constexpr double kBadgeOverhang = 5.5;
constexpr double kEndedAlpha = 0.4;
constexpr double kEndedTagWidth = 200;
constexpr double kEndedTagHeight = 30;

CGRect screenBounds() {
    return UIScreen::mainScreen().bounds();
}

} // namespace

VLGameListViewController::VLGameListViewController() = default;

CGSize VLGameListViewController::bannerSizeForWidth(double screenWidth) {
    // The gap is taken off both sides and the height follows the 307 by 128 shape: a screen 320
    // wide gives 310 by about 129.25. The multiplication runs on a double, so nothing is cut to
    // whole points.
    const double width = screenWidth - 2 * kBannerGap;
    return CGSizeMake(width, width * 128 / 307);
}

CGRect VLGameListViewController::contentFrame() const {
    // Both the error view and the scroll view use this frame, which leaves out the navigation bar
    // above and the bottom bar below.
    const CGRect screen = screenBounds();
    return CGRectMake(0, kNavBarHeight, screen.size.width,
                      screen.size.height - kNavBarHeight - kBottomBarHeight);
}

void VLGameListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    addRightMenuButton();
    if (bottomBarView())
        view()->bringSubviewToFront(bottomBarView().get());
    // Has to be built before fetchGameList at the end of this method, which dereferences it
    // unchecked.
    m_errorView = std::make_shared<VLErrorView>(contentFrame(), kEmptyTitle);
    m_errorView->setUserInteractionEnabled(true);
    // The recognizer belongs to a view this controller owns, so a strong capture would form a
    // cycle and keep the controller alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_errorView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer& tap) {
            if (auto self = std::dynamic_pointer_cast<VLGameListViewController>(weakSelf.lock()))
                self->errorViewClicked(tap);
        }));
    view()->addSubview(m_errorView);
    m_errorView->setHidden(true);
    fetchGameList();
}

void VLGameListViewController::setScrollToTop(bool scrollToTop) {
    // Stored even when no scroll view exists yet; reloadScrollView applies it to the one it makes.
    m_scrollsToTop = scrollToTop;
    if (m_scrollView)
        m_scrollView->setScrollsToTop(scrollToTop);
}

void VLGameListViewController::fetchGameList() {
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    m_errorView->setHidden(true);
    // Stays true until either answer arrives, and keeps reloadScrollView from showing the empty
    // view in the meantime.
    m_isloding = true;
    // The controller may be gone before the service answers; the weak pointer turns a late answer
    // into a no-op instead of keeping the screen alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPMatchAndTaskModel::defaultModel().fetchGameListWithStatus(
        kAllMatches,
        [weakSelf](const std::optional<nlohmann::json>& list) {
            if (auto self = std::dynamic_pointer_cast<VLGameListViewController>(weakSelf.lock()))
                self->showMatches(list);
        },
        [weakSelf](const NSErrorPtr&) {
            auto self = std::dynamic_pointer_cast<VLGameListViewController>(weakSelf.lock());
            if (!self)
                return;
            // A failure leaves m_gameListArray and the scroll view as they were; what changes is
            // the flag, the error view and the loading page.
            self->m_isloding = false;
            self->m_errorView->setHidden(false);
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

void VLGameListViewController::showMatches(const std::optional<nlohmann::json>& list) {
    // An absent list is treated like an empty one, so it ends in the empty view. Digests 3, 1, 0,
    // 2, 1 come out as 1, 1, 2, 3: the 0 is dropped.
    m_gameListArray.clear();
    for (auto& match :
         ModelReader::mapObjects(list ? *list : ModelReader::emptyArray(), ListInfo::gameListInfoWithDic))
        if (match->digest >= kUpcoming)
            m_gameListArray.push_back(std::move(match));
    // Stable, so that matches with the same digest keep the order in which the service sent them.
    std::stable_sort(m_gameListArray.begin(), m_gameListArray.end(),
                     [](const auto& left, const auto& right) { return left->digest < right->digest; });
    // Must be cleared before the reload: with the flag still set, an empty list would show neither
    // banners nor the empty view.
    m_isloding = false;
    reloadScrollView();
    VLAlertView::shareAlertView().hideLoadingPage();
}

void VLGameListViewController::reloadScrollView() {
    // The scroll view is replaced, not refilled. Its banners, badges and dark layers are its
    // subviews and leave the screen with it, so no button with a tag from the previous list stays
    // visible.
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    m_scrollView.reset();
    if (m_gameListArray.empty()) {
        // While a fetch runs the loading page speaks for the list.
        if (!m_isloding)
            m_errorView->setHidden(false);
        return;
    }
    m_errorView->setHidden(true);
    // Must be set before the addBanner loop, since the banner helpers add their views to
    // m_scrollView without checking it.
    m_scrollView = std::make_shared<UIScrollView>(contentFrame());
    // Lets the last banner be scrolled further up by the height of the bottom bar.
    m_scrollView->setContentInset(UIEdgeInsetsMake(0, 0, kBottomBarHeight, 0));
    m_scrollView->setScrollsToTop(m_scrollsToTop);
    m_scrollView->setDelegate(std::dynamic_pointer_cast<VLGameListViewController>(shared_from_this()));
    view()->addSubview(m_scrollView);
    for (size_t index = 0; index < m_gameListArray.size(); ++index)
        addBanner(index, *m_gameListArray[index]);
    const CGSize banner = bannerSizeForWidth(screenBounds().size.width);
    // One gap above the first banner and one below each: two banners on a screen 320 wide need 5 +
    // 2 * (129.25 + 5) = 273.5 points.
    const double bottom =
        kBannerGap + static_cast<double>(m_gameListArray.size()) * (banner.height + kBannerGap);
    m_scrollView->setContentSize(CGSizeMake(m_scrollView->frame().size.width, bottom));
    // The new scroll view was added on top of the existing subviews, so the bar has to be raised
    // again after each rebuild.
    if (bottomBarView())
        view()->bringSubviewToFront(bottomBarView().get());
}

// Makes the button for a banner and also the one for the dark layer over it. The tag is the sole
// link back to the match and must be kBannerTagBase plus the index.
std::shared_ptr<UIButton> VLGameListViewController::makeBannerButton(CGRect frame, long tag) {
    auto button = std::make_shared<UIButton>(frame);
    button->layer()->setCornerRadius(kCornerRadius);
    // Without clipping, the background image would show square corners despite the corner radius.
    button->setClipsToBounds(true);
    button->setTag(tag);
    button->addTarget(
        this, [this](UIControl& sender, UIEvent*) { buttonClick(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    m_scrollView->addSubview(button);
    return button;
}

void VLGameListViewController::addBanner(size_t index, const ListInfo& match) {
    const CGSize size = bannerSizeForWidth(screenBounds().size.width);
    // On a screen 320 wide, index 0 starts at y = 5 and index 1 at 5 + 134.25 = 139.25. The stride
    // must stay the same as the one reloadScrollView uses for the content height.
    const CGRect frame =
        CGRectMake(kBannerGap, kBannerGap + static_cast<double>(index) * (size.height + kBannerGap),
                   size.width, size.height);
    const long tag = kBannerTagBase + static_cast<long>(index);
    auto banner = makeBannerButton(frame, tag);
    banner->setBackgroundColor(HexColor(kBannerBackground));
    sd_setBackgroundImageWithURL(banner, match.imageUrl.value_or(""), UIControlStateNormal,
                                 imageFromCacheWithName("s_hotwork_focus_default"));
    if (match.digest == kUpcoming) {
        // The badge is added to the scroll view, not to the banner, because the banner clips its
        // subviews and would cut the overhang. For the first banner on a screen 320 wide, x is 315
        // - 58 + 5.5 = 262.5 and y is 5 - 5.5 = -0.5.
        auto badge = std::make_shared<UIImageView>(
            CGRectMake(CGRectGetMaxX(frame) - kBadgeWidth + kBadgeOverhang, frame.origin.y - kBadgeOverhang,
                       kBadgeWidth, kBadgeHeight));
        badge->setImage(imageFromCacheWithName("gamewillBegin"));
        m_scrollView->addSubview(badge);
    } else if (match.digest == kEnded) {
        addEndedLayer(frame, tag);
    }
}

void VLGameListViewController::addEndedLayer(CGRect frame, long tag) {
    // This second button covers the banner exactly and takes its taps, so it carries the same tag
    // and leads to the same match.
    auto layer = makeBannerButton(frame, tag);
    layer->setBackgroundColor(UIColor::blackColor());
    layer->setAlpha(kEndedAlpha);
    // Picture and label are siblings of the dark layer; as its subviews they would be dimmed by
    // its alpha of 0.4 too.
    auto picture = std::make_shared<UIImageView>(CGRectMake(0, 0, kEndedTagWidth, kEndedTagHeight));
    auto background = imageFromCacheWithName("gameover_background");
    picture->setImage(background ? background->stretchableImageWithLeftCapWidth(6, 4) : nullptr);
    // The layer's centre is in scroll view coordinates, which fits because the picture is added to
    // the same scroll view. The label copies the picture's frame, so centring must come before it.
    picture->setCenter(layer->center());
    m_scrollView->addSubview(picture);
    auto label = std::make_shared<UILabel>(picture->frame());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setText(kEndedText);
    m_scrollView->addSubview(label);
}

void VLGameListViewController::buttonClick(UIButton& sender) {
    // Tag 120 is index 0 and tag 122 is index 2; a tag outside the current list is ignored.
    const long index = sender.tag() - kBannerTagBase;
    if (index < 0 || index >= static_cast<long>(m_gameListArray.size()))
        return;
    const auto& match = m_gameListArray[static_cast<size_t>(index)];
    // A match with digest 4 or more is listed, but a tap on it ends here.
    if (match->digest < kUpcoming || match->digest > kEnded)
        return;
    if (auto navigation = VLAppDelegate::rootNavController())
        navigation->pushViewController(VLGameListWebViewController::initWithGameListInfo(match), true);
}

void VLGameListViewController::errorViewClicked(UIGestureRecognizer&) {
    VLAlertView::shareAlertView().hideLoadingPage();
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    // The fetch hides the error view itself, so nothing needs to be hidden here.
    fetchGameList();
}

void VLGameListViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto main = VLAppDelegate::mainViewController())
        main->hideTabBarWithAnimation(true);
}

// Brings the tab bar back as soon as the finger lifts, even if the list goes on gliding; the flag
// for that is not looked at.
void VLGameListViewController::scrollViewDidEndDragging(UIScrollView&, bool) {
    if (auto main = VLAppDelegate::mainViewController())
        main->showTabBarWithAnimation(true);
}
