/*
 * Sends first display, each return to the screen, taps on the switch and outside selection through
 * segmentAction. It makes the chosen child if needed, refreshes it, hides the others and lifts the
 * bar above them. A child pointer stays null until its segment is first chosen, so the helpers
 * that go over the children test for null. Playback in the takes screen is stopped whenever
 * another segment is shown or the screen is closed.
 */
#include "ui/songs/VLMusicViewController.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/neighbours/IMyOpusViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "platform/ui/UINavigationBar.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicResultViewController.h"

namespace {

constexpr double kSegmentWidth = 210;
constexpr double kSegmentHeight = 30;
constexpr double kSegmentDrop = 10;

} // namespace

void VLMusicViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::vector<std::string> titles = {"点歌台", "已点歌曲"};
    if (!isFromLiveRoomMic())
        titles.push_back("本地作品");
    m_segmentedControl =
        std::make_shared<VLSegmentedControl>(CGRectMake(0, 0, kSegmentWidth, kSegmentHeight), titles, 0);
    m_segmentedControl->setSelectedSegmentIndex(kLibrarySegment);
    // Called directly because the target is added only below. It reads the selected index, so the
    // selection has to be set first.
    segmentAction();
    m_segmentedControl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentAction(); }, UIControlEventValueChanged);
    CGRect bar = navBar()->frame();
    // With a bar 64 high the centre lies at 32 + 10 = 42, the middle of the 44 left under a 20
    // high status strip.
    m_segmentedControl->setCenter({bar.size.width / 2, bar.size.height / 2 + kSegmentDrop});
    navBar()->addSubview(m_segmentedControl);
    view()->bringSubviewToFront(navBar().get());
    if (!isFromLiveRoomMic()) {
        addLeftMenuButton();
        addRightMenuButton();
    }
}

void VLMusicViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // At first display this repeats the call made in viewDidLoad, so the show functions must bear
    // being run twice in a row.
    if (m_segmentedControl)
        segmentAction();
}

void VLMusicViewController::setSegmentIndex(long index) {
    // Asking for the view loads it, and loading creates the segmented control; without this the
    // next line could use a null pointer.
    view();
    m_segmentedControl->setSelectedSegmentIndex(index);
    segmentAction();
}

void VLMusicViewController::segmentAction() {
    VLEvaluateAlerter::checkShowEvaluateAlert();
    switch (m_segmentedControl->selectedSegmentIndex()) {
    case kLibrarySegment:
        showLibrary();
        break;
    case kMySongSegment:
        showMySongs();
        break;
    // Takes kOpusSegment and also an index outside the known ones.
    default:
        showOpus();
        break;
    }
    // A newly added child lies on top and starts at y 0, so it would cover the bar.
    view()->bringSubviewToFront(navBar().get());
}

void VLMusicViewController::addChild(const std::shared_ptr<UIViewController>& child) {
    CGRect frame = child->view()->frame();
    frame.origin.y = 0;
    child->view()->setFrame(frame);
    addChildViewController(child);
    view()->addSubview(child->view());
}

void VLMusicViewController::showLibrary() {
    if (!m_musicLibraryViewController) {
        m_musicLibraryViewController = std::make_shared<VLMusicLibraryViewController>();
        // Set before addChild, which loads the child's view, so the flag is already there when
        // that view is built.
        m_musicLibraryViewController->setFromLiveRoomMic(isFromLiveRoomMic());
        addChild(m_musicLibraryViewController);
    }
    stopOpusMedia();
    showOnly(m_musicLibraryViewController.get());
    m_musicLibraryViewController->reloadTableView();
}

void VLMusicViewController::showMySongs() {
    if (!m_myMusicViewController) {
        m_myMusicViewController = std::make_shared<VLMusicResultViewController>();
        m_myMusicViewController->setFromLiveRoomMic(isFromLiveRoomMic());
        addChild(m_myMusicViewController);
        // My songs come from MySongManager and not page by page, so the list needs no footer for
        // loading more.
        m_myMusicViewController->removeFooterView();
        m_myMusicViewController->setTypeMysong();
    }
    m_myMusicViewController->reloadMySongTableData();
    stopOpusMedia();
    showOnly(m_myMusicViewController.get());
}

void VLMusicViewController::showOpus() {
    if (!m_myOpusViewController) {
        m_myOpusViewController = VLNeighbours::shared().makeMyOpusViewController();
        // Without a takes screen the previous child stays visible, and the next choice of this
        // segment tries again.
        if (!m_myOpusViewController)
            return;
        addChild(m_myOpusViewController);
    }
    if (auto works = opus())
        works->reloadMySongTableData();
    showOnly(m_myOpusViewController.get());
}

void VLMusicViewController::showOnly(const UIViewController* shown) {
    const std::shared_ptr<UIViewController> children[] = {m_musicLibraryViewController,
                                                          m_myMusicViewController, m_myOpusViewController};
    for (const auto& child : children) {
        if (!child)
            continue;
        child->view()->setHidden(child.get() != shown);
        // UIKit ignores the status-bar tap when several scroll views claim it, so one child gets
        // true and the rest false.
        if (auto list = std::dynamic_pointer_cast<IVLScrollToTop>(child))
            list->setScrollToTop(child.get() == shown);
    }
}

// Borrowed from m_myOpusViewController, and null before that screen is made or if it lacks the
// interface, so callers test it.
IMyOpusViewController* VLMusicViewController::opus() const {
    return dynamic_cast<IMyOpusViewController*>(m_myOpusViewController.get());
}

void VLMusicViewController::checkMusicLibraryDataArray() {
    if (m_musicLibraryViewController)
        m_musicLibraryViewController->checkDataArray();
}

void VLMusicViewController::stopOpusMedia() {
    if (auto works = opus())
        works->stopMedia();
}

void VLMusicViewController::setScrollToTop(bool scrollToTop) {
    const long selected = m_segmentedControl ? m_segmentedControl->selectedSegmentIndex() : kLibrarySegment;
    // The order must match the segment constants, as the index is compared with the selection.
    // With segment 1 selected and true passed, only my songs gets true; with false, each existing
    // list gets false.
    const std::shared_ptr<UIViewController> children[] = {m_musicLibraryViewController,
                                                          m_myMusicViewController, m_myOpusViewController};
    for (long index = 0; index < 3; ++index)
        if (auto list = std::dynamic_pointer_cast<IVLScrollToTop>(children[index]))
            list->setScrollToTop(scrollToTop && index == std::min(selected, kOpusSegment));
}

void VLMusicViewController::backBtnItemClick() {
    stopOpusMedia();
    dismissViewControllerAnimated(true);
}
