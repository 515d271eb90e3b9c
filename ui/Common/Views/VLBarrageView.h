#pragma once

#include "platform/ui/UIView.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>

class NSTimer;

// The comment barrage over the playing pictures: while it runs, every 0.7 s
// it sends the next comment of its list flying from the right edge to the
// left in a lane picked at random, one bubble to a lane at a time, wrapping to
// the first comment at the end. It runs only with comments and while the
// server's barrage switch is on.
class VLBarrageView : public UIView {
public:
    // The comment entries as the service lists them; anything but an array counts as none.
    using Comments = nlohmann::json;

    static constexpr double kPostInterval = 0.7;
    static constexpr int kLaneTagBase = 154;
    static constexpr double kLaneHeight = 30;
    static constexpr double kLaneTop = 15;
    // The width the lanes leave free at the sides together.
    static constexpr double kLaneMargin = 100;
    static constexpr int kMinSpeed = 75;
    static constexpr int kSpeedSpread = 10;

    explicit VLBarrageView(CGRect frame);
    ~VLBarrageView() override;

    // Keeps the index of the next comment and the timer as they are.
    void setDataArray(Comments comments);
    void start();
    void stop();
    // One tick: posts the next comment when its lane and the comment itself are free.
    void postView();

    bool isRunning() const;
    const Comments& dataArray() const { return m_dataArray; }
    // The index of the next comment to post.
    size_t curIndex() const { return m_curIndex; }
    void setCurIndex(size_t index) { m_curIndex = index; }
    // How many lanes the view's width holds.
    int numberOfLanes() const;

private:
    size_t commentCount() const { return m_dataArray.is_array() ? m_dataArray.size() : 0; }
    bool laneIsBusy(int lane) const;
    bool entryIsFlying(size_t index) const;

    Comments m_dataArray = Comments::array();
    size_t m_curIndex = 0;
    std::shared_ptr<NSTimer> m_timer;
};
