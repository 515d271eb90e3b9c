#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLMusicViewController.h"

#include <memory>

class IMyOpusViewController;
class VLMusicLibraryViewController;
class VLMusicResultViewController;
class VLSegmentedControl;

// The song tab: a switch in its bar between the song library ("点歌台"), my
// songs ("已点歌曲") and the saved takes ("本地作品"), each a child screen
// made when first chosen and kept. Opened from a live room it picks a song
// for the microphone: two segments, no menu buttons, and both children
// carry the flag. Main thread.
class VLMusicViewController : public BaseViewController, public IVLMusicViewController {
public:
    static constexpr long kLibrarySegment = 0;
    static constexpr long kMySongSegment = 1;
    static constexpr long kOpusSegment = 2;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setSegmentIndex(long index) override;
    void checkMusicLibraryDataArray() override;
    void stopOpusMedia() override;
    void setScrollToTop(bool scrollToTop) override;
    void segmentAction();
    void backBtnItemClick() override;

    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    const std::shared_ptr<VLMusicLibraryViewController>& musicLibraryViewController() const {
        return m_musicLibraryViewController;
    }
    const std::shared_ptr<VLMusicResultViewController>& myMusicViewController() const {
        return m_myMusicViewController;
    }
    const std::shared_ptr<UIViewController>& myOpusViewController() const { return m_myOpusViewController; }

private:
    void showLibrary();
    void showMySongs();
    void showOpus();
    void addChild(const std::shared_ptr<UIViewController>& child);
    // Shows the one child, hides the others and gives it the status-bar tap.
    void showOnly(const UIViewController* shown);
    IMyOpusViewController* opus() const;

    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
    std::shared_ptr<VLMusicLibraryViewController> m_musicLibraryViewController;
    std::shared_ptr<VLMusicResultViewController> m_myMusicViewController;
    std::shared_ptr<UIViewController> m_myOpusViewController;
};
