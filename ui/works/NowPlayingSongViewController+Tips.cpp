// The play centre's first-use guides, the share-reward badge over the share
// button, and the comments its barrage flies over the picture.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Introduction/VLGuideView.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/category/UIImage+BundleGif.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLImagePlayerView.h"

#include <cstdlib>

// Shows at most one guide per call. The pop-play guide comes first; the barrage guide has its turn
// only on a later call, once the first flag is stored and the barrage is open. Each flag is
// written as its guide is made, so neither guide is made again after that.
void NowPlayingSongViewController::showGuideTip() {
    auto config = DBManagerFactory::getConfigDBManager();
    std::shared_ptr<VLGuideView> guide;
    if (!config->isShowPopPlayViewTip()) {
        guide = VLGuideView::initPopPlayViewGuideWithFrame(view()->frame());
        config->setPopPlayViewTip(true);
    } else if (VLConfig::isOpenBarrage() && !config->isShowBarrageTip()) {
        guide = VLGuideView::initBarrageGuideViewWithFrame(view()->frame());
        config->setShowBarrageTip(true);
    }
    // The guide hangs on the app's first window rather than on this screen's view, though it takes
    // its size from that view.
    auto windows = UIApplication::sharedApplication().windows();
    if (guide && !windows.empty())
        windows.front()->addSubview(guide);
}

// May be called repeatedly: the badge is made once and starts hidden, and each call runs the check
// again to decide whether it shows.
void NowPlayingSongViewController::initShareRewardView() {
    if (!m_shareBtnAnimatedView) {
        m_shareBtnAnimatedView = std::make_shared<UIImageView>();
        m_shareBtnAnimatedView->setHidden(true);
        if (bottomBarView())
            bottomBarView()->addSubview(m_shareBtnAnimatedView);
    }
    checkNewYearReward();
}

// Outside the new-year period the stored reward state decides, and without a login the reward is
// assumed to be open, so both cases settle at once. Only a logged-in user in the new-year period
// costs a request, and the badge keeps its present look until the answer comes.
void NowPlayingSongViewController::checkNewYearReward() {
    if (!VLConfig::isHappyNewYear()) {
        adjustNewYearShareRewardImage();
        return;
    }
    if (!LoginManager::defaultManager().isLogin()) {
        m_canGetNewYearReward = true;
        adjustNewYearShareRewardImage();
        return;
    }
    // The reply may come after the screen is gone. The handlers hold only a weak pointer, so a
    // request neither keeps the screen alive nor touches a destroyed one.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto self = [weakSelf] {
        return std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
    };
    VLHTTPFactory::defaultOtherModel().fetchCheckNewYearReward(
        [self](const std::optional<nlohmann::json>& reply) {
            auto screen = self();
            if (!screen)
                return;
            // An empty reply counts as "cannot be taken" and hides the badge.
            screen->m_canGetNewYearReward = reply && platform::Json::getBool(*reply, "msg");
            screen->adjustNewYearShareRewardImage();
        },
        [self](const NSErrorPtr&) {
            // A failed request leaves m_canGetNewYearReward as it was, which is true until some
            // reply has said otherwise.
            if (auto screen = self())
                screen->adjustNewYearShareRewardImage();
        });
}

// Turns the current flags into a shown or hidden badge. It sends no request, so it can be repeated
// whenever one of them changes.
void NowPlayingSongViewController::adjustNewYearShareRewardImage() {
    if (!m_shareBtnAnimatedView)
        return;
    if (VLConfig::isHappyNewYear()) {
        if (!m_canGetNewYearReward)
            m_shareBtnAnimatedView->setHidden(true);
        else
            placeShareRewardView(CGSizeMake(33, 18), 23, gifImageFromBundleWithName("share_reward_newYear"));
    } else if (DBManagerFactory::getConfigDBManager()->alreadyReward()) {
        m_shareBtnAnimatedView->setHidden(true);
    } else {
        placeShareRewardView(CGSizeMake(31, 22), 21, UIImage::imageNamed("share_reward"));
    }
    // This check must stay last: placeShareRewardView unhides the badge before it looks for the
    // share button, so a badge without a button or with sharing off is hidden again here.
    if (!VLConfig::isShareEnabled() || !m_shareBtn)
        m_shareBtnAnimatedView->setHidden(true);
}

// The badge rides on the share button's upper edge, its left edge the given
// distance left of the button's right edge.
void NowPlayingSongViewController::placeShareRewardView(CGSize size, double leftOfShareRight,
                                                        std::shared_ptr<UIImage> image) {
    m_shareBtnAnimatedView->setHidden(false);
    if (!m_shareBtn)
        return;
    const CGRect share = m_shareBtn->frame();
    // With a share button at x 200, y 10 and width 69, the 33 by 18 badge and a distance of 23
    // give x 269 - 23 = 246 and y 10 - 9 = 1. The badge then reaches 10 points beyond the button's
    // right edge.
    m_shareBtnAnimatedView->setFrame(CGRectMake(CGRectGetMaxX(share) - leftOfShareRight,
                                                CGRectGetMinY(share) - size.height / 2, size.width,
                                                size.height));
    m_shareBtnAnimatedView->setImage(std::move(image));
    if (bottomBarView())
        bottomBarView()->bringSubviewToFront(m_shareBtnAnimatedView.get());
    m_shareBtnAnimatedView->startAnimating();
}

// The load's generation is taken when the request goes out and compared when the reply comes. A
// failure is only logged and leaves the picture's comments alone.
void NowPlayingSongViewController::fetchBarrageCommentData() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // An empty or non-numeric id becomes 0 here, and the request is still sent.
    const int64_t wid = std::atoll(getCurrentWid().c_str());
    const uint64_t generation = m_generation;
    VLHTTPFactory::defaultWorkModel().fetchBarrageCommentWithWid(
        wid,
        [weakSelf, generation](const std::optional<nlohmann::json>& reply) {
            auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
            // The comments of a work the list has since left would fly over the next one.
            if (!self || self->m_generation != generation || !reply || !reply->is_object() ||
                !self->m_imgPlayerView)
                return;
            self->m_imgPlayerView->setBarrageComments(platform::Json::getArray(*reply, "list"));
        },
        [](const NSErrorPtr&) { VLLOG("获得弹幕数据失败"); });
}

void NowPlayingSongViewController::openCloseBarrage() {
    if (m_imgPlayerView)
        m_imgPlayerView->openOrCloseBarrage();
}
