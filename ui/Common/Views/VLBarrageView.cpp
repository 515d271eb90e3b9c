/*
 * Posts comment bubbles on a repeating timer and learns what is in flight by looking through its
 * own subviews. A posted bubble carries its lane in the tag and its entry in the item index, and
 * the view keeps no other list of them. Removing a bubble when its flight ends is therefore what
 * frees both the lane and the entry. New comments can arrive while the timer runs, so a tick
 * checks the list and the index afresh.
 */
#include "ui/Common/Views/VLBarrageView.h"

#include "base/VLConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/NSTimerExtended.h"
#include "platform/foundation/Json.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/VLBarrageItemView.h"

#include <cmath>

namespace {

std::string decodedText(const nlohmann::json& entry, const char* key) {
    // Text that does not decode is used as it came.
    const std::string text = platform::Json::getString(entry, key);
    return stringDecode(text).value_or(text);
}

} // namespace

VLBarrageView::VLBarrageView(CGRect frame) : UIView(frame) {
    // A new bubble starts just past the right edge, and clipping hides it until it slides in.
    setClipsToBounds(true);
}

VLBarrageView::~VLBarrageView() {
    stop();
}

void VLBarrageView::setDataArray(Comments comments) {
    m_dataArray = std::move(comments);
}

bool VLBarrageView::isRunning() const {
    return m_timer && m_timer->isValid();
}

void VLBarrageView::start() {
    if (commentCount() == 0 || !VLConfig::isOpenBarrage() || isRunning())
        return;
    // The view invalidates the timer before it goes, so the timer never outlives it.
    m_timer = ez_scheduledTimerWithTimeInterval(
        kPostInterval, [this] { postView(); }, true);
}

void VLBarrageView::stop() {
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

int VLBarrageView::numberOfLanes() const {
    return static_cast<int>(std::floor((bounds().size.width - kLaneMargin) / kLaneHeight));
}

bool VLBarrageView::laneIsBusy(int lane) const {
    for (const auto& subview : subviews())
        if (dynamic_cast<const VLBarrageItemView*>(subview.get()) && subview->tag() == kLaneTagBase + lane)
            return true;
    return false;
}

bool VLBarrageView::entryIsFlying(size_t index) const {
    for (const auto& subview : subviews())
        if (auto bubble = dynamic_cast<const VLBarrageItemView*>(subview.get());
            bubble && bubble->itemIndex() == index)
            return true;
    return false;
}

void VLBarrageView::postView() {
    const size_t count = commentCount();
    const int lanes = numberOfLanes();
    // An area too narrow for one lane shows no barrage.
    if (count == 0 || lanes < 1)
        return;
    auto& random = VLRandomSource::shared();
    const int lane = random.uniform(0, lanes - 1);
    // A busy lane ends the tick before the index moves, so the same comment tries again next time.
    if (laneIsBusy(lane))
        return;
    // The index equals the count after the last comment and may exceed it after a shorter list:
    // with 3 entries, 3 becomes 0 and the next turn is 1.
    const size_t index = m_curIndex >= count ? 0 : m_curIndex;
    m_curIndex = index + 1;
    // The entry's turn is used up while its last bubble is still on its way.
    if (entryIsFlying(index))
        return;
    const double width = bounds().size.width;
    const nlohmann::json& entry = m_dataArray[index];
    auto bubble = std::make_shared<VLBarrageItemView>(
        CGRectMake(width, kLaneHeight * lane + kLaneTop, 10, VLBarrageItemView::kAvatarSize));
    bubble->setAvatarUrl(decodedText(entry, "avatar"), decodedText(entry, "content"));
    bubble->setItemIndex(index);
    bubble->setTag(kLaneTagBase + lane);
    addSubview(bubble);

    const int speed = kMinSpeed + random.uniform(0, kSpeedSpread - 1);
    // The bubble travels the view's width plus its own: 125 points in a 375-point view at speed 80
    // take 500 / 80 = 6.25 s.
    const double flight = (bubble->frame().size.width + width) / speed;
    std::weak_ptr<UIView> weakBubble = bubble;
    UIView::animateWithDuration(
        flight, 0, UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionCurveEaseInOut,
        [bubble] {
            CGRect frame = bubble->frame();
            frame.origin.x = -frame.size.width;
            bubble->setFrame(frame);
        },
        [weakBubble](bool) {
            if (auto flown = weakBubble.lock())
                flown->removeFromSuperview();
        });
}
