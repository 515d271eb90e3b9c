/*
 * Lays pictures side by side in a paging scroll view and turns its position into progress. While
 * the last picture is current, scrolling onward fades the whole view. Coming to rest updates the
 * current page, indicator, skip button and delegate, or finishes on the empty page past the end.
 * That page and the skip button both go through finish, which tells the delegate and then fades
 * the view out. Instances should come from initWithFrame, because the constructor does not connect
 * the scroll delegate.
 */
#include "app/Introduction/VLIntroductionView.h"

#include "app/Introduction/VLIntroductionPage.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageControl.h"

#include <algorithm>

namespace {

constexpr double kIntroductionFadeOut = 1.0;
constexpr double kIndicatorWidth = 185;
constexpr double kIndicatorHeight = 36;
constexpr double kIndicatorAboveBottom = 60;

} // namespace

std::shared_ptr<VLIntroductionView> VLIntroductionView::initWithFrame(CGRect frame) {
    return initWithFrame(frame, {});
}

std::shared_ptr<VLIntroductionView>
VLIntroductionView::initWithFrame(CGRect frame, std::vector<std::shared_ptr<UIImage>> imageArray) {
    auto view = std::make_shared<VLIntroductionView>(frame, std::move(imageArray));
    // The scroll view keeps its delegate weakly: this view, through its own ownership.
    view->m_contentScrollView->setDelegate(std::shared_ptr<UIScrollViewDelegate>(view, view.get()));
    return view;
}

VLIntroductionView::VLIntroductionView(CGRect frame, std::vector<std::shared_ptr<UIImage>> imageArray)
    : UIView(frame), m_panelImgArray(std::move(imageArray)) {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.9));
    // The panels come first: the indicator is placed from the scroll view's frame and has to be
    // added later to lie above it.
    buildPanels();
    buildPageControl();
}

double VLIntroductionView::pageWidth() const {
    return m_contentScrollView->frame().size.width;
}

void VLIntroductionView::buildPanels() {
    CGSize size = bounds().size;
    m_contentScrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, size.width, size.height));
    m_contentScrollView->setPagingEnabled(true);
    m_contentScrollView->setShowsHorizontalScrollIndicator(false);
    m_contentScrollView->setShowsVerticalScrollIndicator(false);
    addSubview(m_contentScrollView);
    const double width = size.width;
    for (size_t i = 0; i < m_panelImgArray.size(); ++i) {
        auto panel =
            std::make_shared<UIView>(CGRectMake(width * static_cast<double>(i), 0, width, size.height));
        auto picture = std::make_shared<UIImageView>(CGRectMake(0, 0, size.width, size.height));
        picture->setContentMode(UIViewContentMode::ScaleToFill);
        picture->setBackgroundColor(UIColor::clearColor());
        picture->layer()->setCornerRadius(3);
        picture->setClipsToBounds(true);
        picture->setImage(m_panelImgArray[i]);
        panel->addSubview(picture);
        // Only the last picture's panel gets the button. With no pictures the loop does not run
        // and m_skipButton stays null, which is why it is tested before use.
        if (i + 1 == m_panelImgArray.size()) {
            m_skipButton = VLIntroductionPage::makeEnterButton();
            m_skipButton->setHidden(true);
            m_skipButton->addTarget(
                this, [this](UIControl&, UIEvent*) { skipIntroduction(); }, UIControlEventTouchUpInside);
            panel->addSubview(m_skipButton);
        }
        m_contentScrollView->addSubview(panel);
        m_panelViews.push_back(panel);
    }
    // The empty page past the last picture: resting there finishes the introduction.
    const double pages = static_cast<double>(m_panelImgArray.size() + 1);
    // Three pictures at width 320 make the content 1280 wide, with the empty page starting at x =
    // 960.
    m_contentScrollView->setContentSize(CGSizeMake(width * pages, size.height));
}

void VLIntroductionView::buildPageControl() {
    CGRect scroll = m_contentScrollView->frame();
    // Centred near the bottom: a 320 × 480 view puts the indicator at x = (320 - 185) / 2 = 67.5
    // and y = 480 - 60 = 420.
    m_pageControl = std::make_shared<UIPageControl>(CGRectMake((bounds().size.width - kIndicatorWidth) / 2,
                                                               CGRectGetMaxY(scroll) - kIndicatorAboveBottom,
                                                               kIndicatorWidth, kIndicatorHeight));
    m_pageControl->setNumberOfPages(static_cast<long>(m_panelImgArray.size()));
    m_pageControl->setPageIndicatorTintColor(UIColor::colorWithWhite(1, 0.2));
    m_pageControl->setCurrentPageIndicatorTintColor(UIColor::whiteColor());
    m_pageControl->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            // Turns the chosen page into an offset: page 2 at width 320 scrolls to x = 640.
            double x = pageWidth() * static_cast<double>(m_pageControl->currentPage());
            m_contentScrollView->setContentOffset(CGPointMake(x, 0), true);
        },
        UIControlEventValueChanged);
    addSubview(m_pageControl);
}

void VLIntroductionView::scrollViewDidScroll(UIScrollView& scrollView) {
    const long pictures = static_cast<long>(m_panelImgArray.size());
    // The current index changes only when scrolling comes to rest, so it still names the last
    // picture throughout the drag away from it. The width test also guards the division below.
    if (pictures == 0 || m_currentPanelIndex != pictures - 1 || pageWidth() <= 0)
        return;
    // The share of the final step still to go: with three pictures at width 320, offset 640 gives
    // 1, offset 800 gives (960 - 800) / 320 = 0.5, and offset 960 gives 0.
    double remaining =
        (pageWidth() * static_cast<double>(pictures) - scrollView.contentOffset().x) / pageWidth();
    // Scrolling back toward an earlier picture gives more than 1 and overshooting the empty page
    // gives less than 0, hence the clamp.
    setAlpha(std::clamp(remaining, 0.0, 1.0));
}

void VLIntroductionView::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    if (pageWidth() <= 0)
        return;
    // The cast drops the fraction: at width 320 an offset of 640 is page 2, while 639 is still
    // page 1.
    m_currentPanelIndex = static_cast<long>(scrollView.contentOffset().x / pageWidth());
    const long pictures = static_cast<long>(m_panelImgArray.size());
    // Returning here keeps the empty page's index from reaching the picture array below, where it
    // would be one past the end.
    if (m_currentPanelIndex >= pictures) {
        finish(0);
        return;
    }
    m_pageControl->setCurrentPage(m_currentPanelIndex);
    for (const auto& panel : m_panelViews)
        panel->setAlpha(1);
    // Both indexes start at 0, so coming to rest on the first picture again is not reported. The
    // last index moves on even when no delegate is alive.
    if (m_currentPanelIndex != m_lastPanelIndex) {
        if (auto delegate = m_delegate.lock())
            delegate->introductionDidChangeToPanel(m_panelImgArray[static_cast<size_t>(m_currentPanelIndex)],
                                                   m_currentPanelIndex);
        m_lastPanelIndex = m_currentPanelIndex;
    }
    if (m_skipButton)
        m_skipButton->setHidden(m_currentPanelIndex != pictures - 1);
}

void VLIntroductionView::skipIntroduction() {
    finish(1);
}

void VLIntroductionView::finish(int type) {
    // The delegate hears of the end before the fade starts, not after it. If it is already gone,
    // the view still fades out.
    if (auto delegate = m_delegate.lock())
        delegate->introductionDidFinishWithType(type);
    hideWithFadeOutDuration(kIntroductionFadeOut);
}

void VLIntroductionView::showInView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    // Undoes the transparency left by an earlier fade, so the same view can be shown again.
    setAlpha(1);
    view->addSubview(std::static_pointer_cast<UIView>(shared_from_this()));
}

void VLIntroductionView::hideWithFadeOutDuration(double) {
    // Shared ownership in the blocks keeps the view alive until it has been detached.
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    UIView::animateWithDuration(
        kIntroductionFadeOut, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void VLIntroductionView::setBackgroundImage(std::shared_ptr<UIImage> image) {
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(std::move(image));
}
