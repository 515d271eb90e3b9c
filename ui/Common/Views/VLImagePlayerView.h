#pragma once

#include "platform/ui/UIView.h"
#include "ui/Common/Views/VLBarrageView.h"
#include "ui/Common/Views/VLPictureItem.h"

#include <memory>
#include <string>

class CycleScrollView;
class CycleScrollViewDelegate;
class VLImageDisplayView;

// The picture area of the playing screens: a plain banner of the work's
// pictures or the animated slide show, with the comment barrage on top.
class VLImagePlayerView : public UIView {
public:
    // An interval above 0 becomes the banner's page time in whole seconds.
    VLImagePlayerView(CGRect frame, std::weak_ptr<CycleScrollViewDelegate> delegate,
                      double timeInterval = -1);
    ~VLImagePlayerView() override;

    // A simple list goes to the banner at once; a slide show waits for start.
    void setImageArray(const VLPictureList& images, bool isSimpleCycle, const std::string& title,
                       const std::string& singer);
    void start();
    // Stops the slide show and the barrage; the banner keeps turning.
    void stop();
    void destory();

    void setBarrageComments(VLBarrageView::Comments comments);
    void openOrCloseBarrage();
    void bringBarrageView();
    void setPageControlHidden(bool hidden);

    bool isOpenBarrage() const { return m_isOpenBarrage; }
    void setIsOpenBarrage(bool open) { m_isOpenBarrage = open; }
    bool isSimpleCycle() const { return m_isSimpleCycle; }
    const std::shared_ptr<VLImageDisplayView>& animateView() const { return m_animateView; }
    const std::shared_ptr<CycleScrollView>& cycleView() const { return m_cycleView; }
    const std::shared_ptr<VLBarrageView>& barrageView() const { return m_barrageView; }

private:
    std::shared_ptr<VLImageDisplayView> m_animateView;
    std::shared_ptr<CycleScrollView> m_cycleView;
    std::shared_ptr<VLBarrageView> m_barrageView;
    bool m_isSimpleCycle = true;
    bool m_isOpenBarrage = true;
};
