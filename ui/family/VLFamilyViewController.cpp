/*
 * Puts two list screens into one view and lets a switch in the navigation bar choose which is
 * visible. The getters familyWorkVC and familyRankVC build their screen on the first call and
 * return the same one afterwards. Setting up the switch goes through the click handler, which
 * calls both getters, so both lists exist once the view has loaded.
 */
#include "ui/family/VLFamilyViewController.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "platform/ui/UINavigationBar.h"
#include "ui/family/VLFamilyRankViewController.h"
#include "ui/family/VLFamilyWorkViewController.h"

void VLFamilyViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setupNavBar();
    addRightMenuButton();
}

void VLFamilyViewController::setupNavBar() {
    setupSegmentControl();
    addLeftMenuButton();
}

void VLFamilyViewController::setupSegmentControl() {
    m_titleSegment =
        std::make_shared<VLSegmentedControl>(CGRectZero, std::vector<std::string>{"家族作品", "家族排行"}, 0);
    m_titleSegment->setSelectedSegmentIndex(kWorksSegment);
    m_titleSegment->setDelegate(std::dynamic_pointer_cast<VLFamilyViewController>(shared_from_this()));
    // Called by hand to create both lists and hide the ranks; it does not depend on the control
    // reporting its initial selection.
    segmentedControlClick(*m_titleSegment, kWorksSegment);
    const CGPoint barCenter = navBar()->center();
    // A bar centred at y 32 puts the switch's centre at 42.
    m_titleSegment->setCenter(CGPointMake(barCenter.x, barCenter.y + kSegmentDrop));
    navBar()->addSubview(m_titleSegment);
}

void VLFamilyViewController::segmentedControlClick(VLSegmentedControl&, long clickIndex) {
    VLEvaluateAlerter::checkShowEvaluateAlert();
    // Any index other than kWorksSegment shows the ranks, so a third segment would need its own
    // case here and in setScrollToTop.
    familyRankVC()->view()->setHidden(clickIndex == kWorksSegment);
    familyWorkVC()->view()->setHidden(clickIndex != kWorksSegment);
    familyWorkVC()->setScrollToTop(clickIndex == kWorksSegment);
    familyRankVC()->setScrollToTop(clickIndex != kWorksSegment);
}

void VLFamilyViewController::setScrollToTop(bool scrollToTop) {
    // Before the switch exists, the works count as the list shown, matching the segment selected
    // at setup.
    const bool worksShown = !m_titleSegment || m_titleSegment->selectedSegmentIndex() == kWorksSegment;
    familyWorkVC()->setScrollToTop(scrollToTop && worksShown);
    familyRankVC()->setScrollToTop(scrollToTop && !worksShown);
}

CGRect VLFamilyViewController::childFrame() {
    const CGRect bounds = view()->bounds();
    return CGRectMake(0, kNavBarHeight, bounds.size.width, bounds.size.height - kNavBarHeight);
}

const std::shared_ptr<VLFamilyWorkViewController>& VLFamilyViewController::familyWorkVC() {
    if (m_familyWorkVC)
        return m_familyWorkVC;
    // The member is set before the view is touched, so a call that comes back here while the view
    // loads gets this same object. It also keeps the screen alive, as only its view is handed to
    // the parent view.
    m_familyWorkVC = std::make_shared<VLFamilyWorkViewController>();
    // Touching the view loads it, and the list starts loading at once.
    m_familyWorkVC->view()->setFrame(childFrame());
    m_familyWorkVC->hideNavigationBar();
    m_familyWorkVC->setEnableHeaderRefresh(true);
    m_familyWorkVC->setEnableFooterRefresh(false);
    m_familyWorkVC->updateContentInset();
    view()->addSubview(m_familyWorkVC->view());
    return m_familyWorkVC;
}

const std::shared_ptr<VLFamilyRankViewController>& VLFamilyViewController::familyRankVC() {
    if (m_familyRankVC)
        return m_familyRankVC;
    m_familyRankVC = std::make_shared<VLFamilyRankViewController>();
    m_familyRankVC->hideNavigationBar();
    m_familyRankVC->view()->setFrame(childFrame());
    m_familyRankVC->updateContentInset();
    view()->addSubview(m_familyRankVC->view());
    return m_familyRankVC;
}
