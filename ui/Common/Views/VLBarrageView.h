#pragma once

#include "platform/ui/UIView.h"

#include <any>
#include <cstddef>
#include <memory>
#include <vector>

class NSTimer;

// The comment barrage over the playing pictures: while it runs, the next
// comment of its list is posted every 0.7 s, wrapping to the first. It runs
// only with comments and while the server's barrage switch is on.
class VLBarrageView : public UIView {
public:
    using Comments = std::vector<std::any>;

    static constexpr double kPostInterval = 0.7;

    explicit VLBarrageView(CGRect frame);
    ~VLBarrageView() override;

    void setDataArray(Comments comments);
    void start();
    void stop();

    bool isRunning() const;
    const Comments& dataArray() const { return m_dataArray; }
    // The index of the next comment to post.
    size_t commentIndex() const { return m_commentIndex; }

private:
    // Posts the next comment and moves on; what a posted comment looks like
    // is the work player's to give.
    void postView();

    Comments m_dataArray;
    size_t m_commentIndex = 0;
    std::shared_ptr<NSTimer> m_timer;
};
