/*
 * Hosts two pages under one navigation bar and switches between them by hiding one. Loading the
 * screen creates both pages and then the switch, whose value change runs segmentClickAction. That
 * method and setScrollToTop keep the same rule: the hidden page does not answer the scroll-to-top
 * tap.
 */
#include "ui/square/VLPKViewController.h"

#include "base/alert/VLAlertView.h"
#include "platform/ui/UINavigationBar.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/square/VLGameListViewController.h"
#include "ui/square/VLRankViewController.h"

VLPKViewController::VLPKViewController() = default;

void VLPKViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The pages come before the switch because its handler dereferences both of them.
    initSubViews();
    initSegmentedControl();
    addLeftMenuButton();
    addRightMenuButton();
}

// Needs the navigation bar to be in the view already, as the page goes directly beneath it. The
// top is reset to zero so that the page runs under the bar.
void VLPKViewController::insertPage(UIViewController& page) {
    auto pageView = page.view();
    CGRect frame = pageView->frame();
    frame.origin.y = 0;
    pageView->setFrame(frame);
    view()->insertSubviewBelow(pageView, navBar().get());
}

void VLPKViewController::initSubViews() {
    if (!m_rankViewController)
        m_rankViewController = std::make_shared<VLRankViewController>();
    insertPage(*m_rankViewController);
    if (!m_gameViewController)
        m_gameViewController = std::make_shared<VLGameListViewController>();
    insertPage(*m_gameViewController);
    m_gameViewController->view()->setHidden(true);
    m_rankViewController->view()->setHidden(false);
}

void VLPKViewController::initSegmentedControl() {
    m_segmentedControl =
        std::make_shared<VLSegmentedControl>(CGRectZero, std::vector<std::string>{"排行榜", "比赛"}, 0);
    const CGPoint barCenter = navBar()->center();
    m_segmentedControl->setCenter(CGPointMake(barCenter.x, barCenter.y + kSegmentDrop));
    // Set before the handler is attached, so this first selection cannot run it.
    m_segmentedControl->setSelectedSegmentIndex(kRankPage);
    m_segmentedControl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentClickAction(*m_segmentedControl); },
        UIControlEventValueChanged);
    navBar()->addSubview(m_segmentedControl);
    view()->bringSubviewToFront(navBar().get());
}

void VLPKViewController::segmentClickAction(VLSegmentedControl& control) {
    VLAlertView::dismiss();
    switch (control.selectedSegmentIndex()) {
    case kRankPage:
        m_rankViewController->view()->setHidden(false);
        m_gameViewController->view()->setHidden(true);
        // The platform ignores the status bar tap when several visible scroll views accept it, so
        // one page is turned off as the other is turned on.
        m_gameViewController->setScrollToTop(false);
        m_rankViewController->setScrollToTop(true);
        break;
    case kGamePage:
        m_rankViewController->view()->setHidden(true);
        m_gameViewController->view()->setHidden(false);
        m_gameViewController->setScrollToTop(true);
        m_rankViewController->setScrollToTop(false);
        break;
    default:
        break;
    }
}

void VLPKViewController::setScrollToTop(bool scrollToTop) {
    // A call before the view has loaded finds no pages and has no effect.
    if (!m_rankViewController || !m_gameViewController)
        return;
    // Without a switch the ranks count as shown. With the matches selected, true reaches only the
    // match page, while false turns both pages off.
    const bool ranksShown = !m_segmentedControl || m_segmentedControl->selectedSegmentIndex() == kRankPage;
    m_rankViewController->setScrollToTop(scrollToTop && ranksShown);
    m_gameViewController->setScrollToTop(scrollToTop && !ranksShown);
}
