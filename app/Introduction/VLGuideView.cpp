/*
 * Builds dimmed overlays that carry hint pictures. Each factory starts from dimmed, which supplies
 * the black backing and the closing tap, then places pictures of fixed height over it. The tap
 * leads to removeView, which fades the overlay and detaches it.
 */
#include "app/Introduction/VLGuideView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLConfig.h"
#include "base/db/ConfigDBManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

constexpr unsigned kDimAlpha = 153;
constexpr double kGuideFadeOut = 0.3;

} // namespace

VLGuideView::VLGuideView(CGRect frame) : UIView(frame) {
    setBackgroundColor(HexColorWithAlpha(0x000000, kDimAlpha));
}

std::shared_ptr<VLGuideView> VLGuideView::dimmed(CGRect frame) {
    auto guide = std::make_shared<VLGuideView>(frame);
    guide->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer& tap) {
        // The overlay is taken from the recognizer instead of being captured, since it owns the
        // recognizer and a strong capture would form a cycle.
        if (auto view = std::dynamic_pointer_cast<VLGuideView>(tap.view()))
            view->removeView();
    }));
    return guide;
}

void VLGuideView::addHint(const char* picture, CGRect frame) {
    auto hint = std::make_shared<UIImageView>(frame);
    hint->setContentMode(UIViewContentMode::ScaleAspectFit);
    hint->setImage(UIImage::imageNamed(picture));
    addSubview(hint);
}

void VLGuideView::addBarrageHint() {
    addHint("BarrageGuideViewButton", CGRectMake(screenWidth() - 300, 64, 300, 113));
}

std::shared_ptr<VLGuideView> VLGuideView::initResingGuideViewWithFrame(CGRect frame) {
    auto guide = dimmed(frame);
    // The picture ends 60 above the bottom: in a frame 568 high it spans y 388 to 508.
    guide->addHint("ResingGuideViewButton", CGRectMake(0, frame.size.height - 180, frame.size.width, 120));
    return guide;
}

std::shared_ptr<VLGuideView> VLGuideView::initBarrageGuideViewWithFrame(CGRect frame) {
    auto guide = dimmed(frame);
    guide->addBarrageHint();
    return guide;
}

std::shared_ptr<VLGuideView> VLGuideView::initPopPlayViewGuideWithFrame(CGRect frame) {
    auto guide = dimmed(frame);
    auto config = ConfigDBManager::sharedManager();
    if (VLConfig::isOpenBarrage() && !config->isShowBarrageTip()) {
        guide->addBarrageHint();
        // Stored while the overlay is built, so the next pop-up guide omits the barrage picture.
        config->setShowBarrageTip(true);
    }
    CGRect hint = CGRectMake(10, 200, 300, 113);
    // Replaces the x of 10 given above: a 375-wide screen gives (375 - 300) / 2 = 37.5.
    hint.origin.x = (screenWidth() - hint.size.width) / 2;
    guide->addHint("PopPlayGuideViewButton", hint);
    return guide;
}

std::shared_ptr<VLGuideView> VLGuideView::initShakeGuideViewWithFrame(CGRect frame) {
    auto guide = dimmed(frame);
    guide->addHint("ShakeGuideViewButton", CGRectMake(screenWidth() - 160, 220, 160, 168));
    return guide;
}

void VLGuideView::removeView() {
    // The blocks share ownership, so the overlay lives until its fade completes. It must already
    // be held by a shared_ptr for this.
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    UIView::animateWithDuration(
        kGuideFadeOut, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}
