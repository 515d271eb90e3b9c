#include "ui/Common/Views/VLBarrageView.h"

#include "base/VLConfig.h"
#include "base/category/NSTimerExtended.h"

VLBarrageView::VLBarrageView(CGRect frame) : UIView(frame) {
    setClipsToBounds(true);
}

VLBarrageView::~VLBarrageView() {
    stop();
}

void VLBarrageView::setDataArray(Comments comments) {
    m_dataArray = std::move(comments);
    if (m_commentIndex >= m_dataArray.size())
        m_commentIndex = 0;
}

bool VLBarrageView::isRunning() const {
    return m_timer && m_timer->isValid();
}

void VLBarrageView::start() {
    if (m_dataArray.empty() || !VLConfig::isOpenBarrage() || isRunning())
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

void VLBarrageView::postView() {
    if (m_dataArray.empty())
        return;
    m_commentIndex = (m_commentIndex + 1) % m_dataArray.size();
}
