/*
 * Stacks a slide show, a banner and a comment barrage in one area and switches between the first
 * two. The list setter chooses the mode and feeds the matching view, while the start call is what
 * reveals the slide show and hides the banner. The barrage runs in both modes as long as its open
 * flag is set. Teardown drops the three pointers, which is why the other methods test them before
 * use.
 */
#include "ui/Common/Views/VLImagePlayerView.h"

#include "base/category/UIImage+Extended.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLImageDisplayView.h"

VLImagePlayerView::VLImagePlayerView(CGRect frame, std::weak_ptr<CycleScrollViewDelegate> delegate,
                                     double timeInterval)
    : UIView(frame) {
    const CGRect inside = bounds();
    // The order of the addSubview calls is the stacking order: slide show lowest, banner over it,
    // barrage on top.
    m_animateView = std::make_shared<VLImageDisplayView>(inside);
    m_animateView->setHidden(true);
    addSubview(m_animateView);
    m_cycleView = std::make_shared<CycleScrollView>(inside, CycleScrollView::kHorizontal);
    // The cast drops the fraction, so 2.9 gives 2; the default of -1 leaves the banner's own
    // interval alone.
    if (timeInterval > 0)
        m_cycleView->setAutoScrollInterval(static_cast<long>(timeInterval));
    m_cycleView->setDelegate(std::move(delegate));
    m_cycleView->setImageContentMode(UIViewContentMode::ScaleAspectFill);
    m_cycleView->setPictureArray({imageFromCacheWithName("bf_live_bg")});
    addSubview(m_cycleView);
    m_barrageView = std::make_shared<VLBarrageView>(inside);
    addSubview(m_barrageView);
}

VLImagePlayerView::~VLImagePlayerView() {
    // Harmless after an explicit call, since the pointers are null by then and each step is
    // skipped.
    destory();
}

void VLImagePlayerView::setImageArray(const VLPictureList& images, bool isSimpleCycle,
                                      const std::string& title, const std::string& singer) {
    m_isSimpleCycle = isSimpleCycle;
    if (m_animateView)
        m_animateView->stop();
    if (isSimpleCycle) {
        if (m_animateView)
            m_animateView->setHidden(true);
        if (m_cycleView) {
            m_cycleView->setHidden(false);
            m_cycleView->setPictureArray(images);
        }
    } else if (m_animateView) {
        // Visibility stays as it is here, so the banner, if showing, remains until start() swaps
        // the two views.
        m_animateView->setImageArray(images, title, singer);
    }
    if (m_isOpenBarrage && m_barrageView)
        m_barrageView->start();
}

void VLImagePlayerView::start() {
    // In simple mode this block is skipped, and a call affects the barrage alone.
    if (!m_isSimpleCycle && m_animateView) {
        m_animateView->setHidden(false);
        if (m_cycleView)
            m_cycleView->setHidden(true);
        m_animateView->start();
    }
    if (m_isOpenBarrage && m_barrageView)
        m_barrageView->start();
}

void VLImagePlayerView::stop() {
    if (m_animateView)
        m_animateView->stop();
    if (m_barrageView)
        m_barrageView->stop();
}

void VLImagePlayerView::destory() {
    if (m_animateView)
        m_animateView->stop();
    if (m_cycleView)
        m_cycleView->destroy();
    if (m_barrageView)
        m_barrageView->stop();
    m_animateView.reset();
    m_cycleView.reset();
    m_barrageView.reset();
}

void VLImagePlayerView::setBarrageComments(VLBarrageView::Comments comments) {
    if (!m_barrageView)
        return;
    m_barrageView->setDataArray(std::move(comments));
    if (m_isOpenBarrage)
        m_barrageView->start();
}

// Flips the flag together with visibility and running state, whereas setIsOpenBarrage changes the
// flag alone.
void VLImagePlayerView::openOrCloseBarrage() {
    if (!m_barrageView)
        return;
    if (m_isOpenBarrage) {
        m_barrageView->setHidden(true);
        m_barrageView->stop();
        m_isOpenBarrage = false;
    } else {
        m_barrageView->setHidden(false);
        m_barrageView->start();
        m_isOpenBarrage = true;
    }
}

void VLImagePlayerView::bringBarrageView() {
    if (m_barrageView)
        bringSubviewToFront(m_barrageView.get());
}

void VLImagePlayerView::setPageControlHidden(bool hidden) {
    if (m_cycleView)
        m_cycleView->setIsHidePageControl(hidden);
}
