#pragma once

#include "app/Introduction/VLIntroductionDelegate.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <vector>

class UIButton;
class UIImage;
class UIImageView;
class UIPageControl;

// A paged introduction: one picture per page with a page indicator, a skip
// button on the last picture's page, and an empty page after it; scrolling
// on to the empty page fades the view as it goes and finishes it. Main thread.
class VLIntroductionView : public UIView, public UIScrollViewDelegate {
public:
    static std::shared_ptr<VLIntroductionView> initWithFrame(CGRect frame);
    static std::shared_ptr<VLIntroductionView>
    initWithFrame(CGRect frame, std::vector<std::shared_ptr<UIImage>> imageArray);

    void setDelegate(std::weak_ptr<VLIntroductionDelegate> delegate) { m_delegate = std::move(delegate); }
    void showInView(const std::shared_ptr<UIView>& view);
    // Fades out over 1 s, whatever duration is given, and leaves the superview.
    void hideWithFadeOutDuration(double duration);
    void skipIntroduction();
    void setBackgroundImage(std::shared_ptr<UIImage> image);

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    const std::shared_ptr<UIScrollView>& contentScrollView() const { return m_contentScrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<UIButton>& skipButton() const { return m_skipButton; }
    const std::vector<std::shared_ptr<UIView>>& panelViews() const { return m_panelViews; }
    long currentPanelIndex() const { return m_currentPanelIndex; }

    VLIntroductionView(CGRect frame, std::vector<std::shared_ptr<UIImage>> imageArray);

private:
    void buildPanels();
    void buildPageControl();
    double pageWidth() const;
    void finish(int type);

    std::vector<std::shared_ptr<UIImage>> m_panelImgArray;
    std::vector<std::shared_ptr<UIView>> m_panelViews;
    std::shared_ptr<UIScrollView> m_contentScrollView;
    std::shared_ptr<UIButton> m_skipButton;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::weak_ptr<VLIntroductionDelegate> m_delegate;
    long m_currentPanelIndex = 0;
    long m_lastPanelIndex = 0;
};
