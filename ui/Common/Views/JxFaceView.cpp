/*
 * Builds the face keyboard in one constructor run: the faces are loaded and sorted, the grid and
 * page count are worked out, and the paged scroll view, page indicator and bottom bar are created
 * from those numbers. A touch on a face travels from its JxFacialView through the Relay to
 * selectedFacial here, then on to the weakly held owner as a text code; deletes take the same
 * route. Swipes reach the indicator through pagesScrolled, and the indicator moves the scroll view
 * through its value-changed handler.
 */
#include "ui/Common/Views/JxFaceView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"

#include <cmath>

// The panel's pages and scroll view report through this; it only forwards.
class JxFaceView::Relay : public UIScrollViewDelegate, public JxFacialViewDelegate {
public:
    // While the panel's constructor runs there is no shared_ptr to the panel yet, and the pages
    // hold their delegate weakly, so they are given this separate object instead. The raw pointer
    // requires that the relay does not outlive the panel, which owns it in m_relay.
    explicit Relay(JxFaceView* panel) : m_panel(panel) {}

    void scrollViewDidScroll(UIScrollView&) override { m_panel->pagesScrolled(); }
    void selectedFacial(const std::string& code) override { m_panel->selectedFacial(code); }
    void deleteFace() override { m_panel->deleteFace(); }
    void sendMessage() override { m_panel->sendMessage(); }

private:
    JxFaceView* m_panel;
};

namespace {

UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

} // namespace

JxFaceView::JxFaceView(CGRect) : UIView(CGRectMake(0, 0, screenWidth(), kHeight)) {
    // Has to come before buildScrollView, which hands the relay to the scroll view and to each
    // page.
    m_relay = std::make_shared<Relay>(this);
    loadFaces();
    m_rows = 3;
    // Seven columns at 320 points, plus one for each further full 43 points: a 375-point screen
    // gives floor(55 / 43) + 7 = 8 columns, so m_all is 24.
    m_cols = static_cast<int64_t>(std::floor((screenWidth() - 320) / 43)) + 7;
    m_all = m_rows * m_cols;
    // One slot per page belongs to the delete key, hence m_all - 1 faces a page. With 24 slots, 50
    // faces give 50 / 23 + 1 = 3 pages holding 23, 23 and 4. Without faces there are no pages and
    // the scroll content has zero width.
    m_pages = m_facesall.empty() ? 0 : static_cast<int64_t>(m_facesall.size()) / (m_all - 1) + 1;
    buildScrollView();
    buildPageControl();
    buildBottomView();
}

void JxFaceView::loadFaces() {
    m_emojiDictionary = EmojiLabel::faceTable();
    m_facesall = JxFacialView::sortedFaces(m_emojiDictionary);
}

void JxFaceView::buildScrollView() {
    const double w = screenWidth();
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, w, kHeight));
    m_scrollView->setBackgroundColor(rgb(247, 247, 247));
    m_scrollView->setContentSize(CGSizeMake(w * static_cast<double>(m_pages), kHeight));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(m_relay);
    addSubview(m_scrollView);
    for (int64_t i = 0; i < m_pages; ++i) {
        auto page =
            std::make_shared<JxFacialView>(CGRectMake(static_cast<double>(i) * w + 10, 15, w - 20, 130));
        page->setBackgroundColor(UIColor::clearColor());
        page->setDelegate(m_relay);
        // The page receives the same grid numbers that produced m_pages; if they differed, faces
        // would be repeated or skipped between pages.
        page->loadFacialView(i, m_defSize, m_facesall, static_cast<int32_t>(m_rows),
                             static_cast<int32_t>(m_cols), static_cast<int32_t>(m_all));
        m_scrollView->addSubview(page);
        m_pageViews.push_back(page);
    }
}

void JxFaceView::buildPageControl() {
    const double w = screenWidth();
    m_pageControl = std::make_shared<UIPageControl>(CGRectMake((w - 100) / 2, 150, 100, 20));
    m_pageControl->setPageIndicatorTintColor(UIColor::whiteColor());
    m_pageControl->setCurrentPageIndicatorTintColor(rgb(211, 49, 49));
    m_pageControl->setNumberOfPages(m_pages);
    m_pageControl->setCurrentPage(0);
    m_pageControl->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            m_scrollView->setContentOffset(
                CGPointMake(static_cast<double>(m_pageControl->currentPage()) * screenWidth(), 0), true);
        },
        UIControlEventValueChanged);
    addSubview(m_pageControl);
}

void JxFaceView::buildBottomView() {
    const double w = screenWidth();
    const UIColor border = rgb(173, 173, 173);
    // The bar starts at 176 and is 40 high, so it ends exactly at kHeight.
    m_bottomView = std::make_shared<UIScrollView>(CGRectMake(0, 176, w, 40));
    m_bottomView->setBackgroundColor(UIColor::clearColor());
    m_bottomView->setShowsHorizontalScrollIndicator(false);
    m_bottomView->setShowsVerticalScrollIndicator(false);
    m_bottomView->setPagingEnabled(true);
    m_bottomView->setContentSize(CGSizeMake(320, 40));
    m_bottomView->setClipsToBounds(true);
    m_bottomView->layer()->setBorderWidth(0.5);
    m_bottomView->layer()->setBorderColor(border);
    addSubview(m_bottomView);

    auto faceSet = UIButton::buttonWithType(UIButtonType::Custom);
    faceSet->setFrame(CGRectMake(0, 0, 50, 40));
    faceSet->setBackgroundColor(rgb(247, 247, 247));
    faceSet->setImage(imageFromCacheWithName("emoji_1"), UIControlStateNormal);
    faceSet->layer()->setBorderWidth(0.5);
    faceSet->layer()->setBorderColor(border);
    faceSet->setTag(1);
    m_bottomView->addSubview(faceSet);

    m_sendButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_sendButton->setFrame(CGRectMake(w - 60, 10, 50, 23));
    m_sendButton->setTitle("发送", UIControlStateNormal);
    m_sendButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_sendButton->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    // Half the button's height of 23, which makes its ends round.
    m_sendButton->layer()->setCornerRadius(11.5);
    m_sendButton->setClipsToBounds(true);
    m_sendButton->addTarget(
        this, [this](UIControl&, UIEvent*) { sendMessage(); }, UIControlEventTouchUpInside);
    m_bottomView->addSubview(m_sendButton);
}

void JxFaceView::pagesScrolled() {
    // Rounds down, so a forward swipe changes the indicator only once the next page is fully in:
    // at 375 points wide, offset 374 is still page 0 and 375 is page 1.
    const long page = static_cast<long>(std::floor(m_scrollView->contentOffset().x / screenWidth()));
    if (page != m_pageControl->currentPage())
        m_pageControl->setCurrentPage(page);
}

void JxFaceView::selectedFacial(const std::string& code) {
    // The owner is held weakly; once it is gone the choice is dropped silently.
    if (auto delegate = m_delegate.lock())
        delegate->selectedFace(code);
}

void JxFaceView::deleteFace() {
    if (auto delegate = m_delegate.lock())
        delegate->deleteFace();
}

void JxFaceView::sendMessage() {
    if (auto delegate = m_delegate.lock())
        delegate->sendMessage();
}
