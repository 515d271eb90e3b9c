#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLFamilyViewController.h"
#include "ui/Common/Controls/VLSegmentedControl.h"

#include <memory>

class VLFamilyRankViewController;
class VLFamilyWorkViewController;

// Tab 1, the families: a two-part switch in the bar between the families'
// works and their rank lists. Both lists are made and start loading with the
// tab's view; a switch only hides one and shows the other, so each keeps its
// place and its data. Main thread.
class VLFamilyViewController : public BaseViewController,
                               public VLSegmentedControlDelegate,
                               public IVLFamilyViewController {
public:
    enum Segment : long { kWorksSegment = 0, kRankSegment = 1 };
    static constexpr double kSegmentDrop = 10;

    void viewDidLoad() override;

    void segmentedControlClick(VLSegmentedControl& control, long clickIndex) override;
    // Only the list shown answers the status bar's tap, and none when the tab is not shown.
    void setScrollToTop(bool scrollToTop) override;

    // The lists, made on first use.
    const std::shared_ptr<VLFamilyWorkViewController>& familyWorkVC();
    const std::shared_ptr<VLFamilyRankViewController>& familyRankVC();
    const std::shared_ptr<VLSegmentedControl>& titleSegment() const { return m_titleSegment; }

private:
    void setupNavBar();
    void setupSegmentControl();
    CGRect childFrame();

    std::shared_ptr<VLSegmentedControl> m_titleSegment;
    std::shared_ptr<VLFamilyWorkViewController> m_familyWorkVC;
    std::shared_ptr<VLFamilyRankViewController> m_familyRankVC;
};
