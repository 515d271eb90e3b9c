/*
 * Hosts two child screens under one navigation bar and swaps them as the segmented control
 * changes. viewDidLoad installs the recharge child by hand as the current one, then builds the
 * control; from then on segmentAction compares the picked child with the current one and replaces
 * it only when they differ. The bar is brought to the front again after these steps, since a
 * child's view added later would otherwise cover it.
 */
#include "ui/gifts/VLRechargeHomeViewController.h"

#include "platform/ui/UINavigationBar.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"

namespace {

constexpr double kSegmentDrop = 10;

} // namespace

VLRechargeHomeViewController::VLRechargeHomeViewController() = default;

void VLRechargeHomeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();

    m_rechargeViewController = std::make_shared<VLRechargeViewController>();
    addChildViewController(m_rechargeViewController);
    view()->addSubview(m_rechargeViewController->view());
    setCurrentViewController(m_rechargeViewController);
    // Made now, but its view (and with it the balance request) waits for the first switch.
    m_exchangeViewController = std::make_shared<VLExchangeViewController>();

    m_segmentedControl =
        std::make_shared<VLSegmentedControl>(CGRectZero, std::vector<std::string>{"充值金币", "兑换贝壳"}, 0);
    const CGPoint barCenter = navBar()->center();
    m_segmentedControl->setCenter(CGPointMake(barCenter.x, barCenter.y + kSegmentDrop));
    m_segmentedControl->setSelectedSegmentIndex(kRechargeSegment);
    m_segmentedControl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentAction(*m_segmentedControl); },
        UIControlEventValueChanged);
    navBar()->addSubview(m_segmentedControl);
    view()->bringSubviewToFront(navBar().get());

    // The recharge child is already current, so this first call replaces nothing and just puts the
    // bar on top.
    segmentAction(*m_segmentedControl);
    view()->bringSubviewToFront(navBar().get());
}

void VLRechargeHomeViewController::segmentAction(VLSegmentedControl& control) {
    std::shared_ptr<UIViewController> picked;
    switch (control.selectedSegmentIndex()) {
    case kRechargeSegment:
        picked = m_rechargeViewController;
        break;
    case kExchangeSegment:
        picked = m_exchangeViewController;
        break;
    default:
        break;
    }
    // picked stays null for an index with no child, and then the current child is left in place.
    if (picked && picked != currentViewController())
        replaceCurrentWithViewController(picked);
    view()->bringSubviewToFront(navBar().get());
}
