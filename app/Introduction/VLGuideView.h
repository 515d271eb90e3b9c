#pragma once

#include "platform/ui/UIView.h"

#include <memory>

// A dimmed overlay with one hint picture, shown once the first time the user
// reaches a feature; a tap anywhere fades it away. The callers make it with
// their own view's frame and add it to the application's first window.
class VLGuideView : public UIView {
public:
    // The hint of singing again, near the bottom (no screen shows it).
    static std::shared_ptr<VLGuideView> initResingGuideViewWithFrame(CGRect frame);
    // The barrage switch of the play centre, top right.
    static std::shared_ptr<VLGuideView> initBarrageGuideViewWithFrame(CGRect frame);
    // The pop-up player of the play centre; with barrage on and its hint not
    // yet shown, the barrage hint too, whose flag it then stores.
    static std::shared_ptr<VLGuideView> initPopPlayViewGuideWithFrame(CGRect frame);
    // The shake row of the side menu.
    static std::shared_ptr<VLGuideView> initShakeGuideViewWithFrame(CGRect frame);

    // Fades out over 0.3 s, then leaves its superview.
    void removeView();

    explicit VLGuideView(CGRect frame);

private:
    // The black overlay at 153/255 that a tap removes.
    static std::shared_ptr<VLGuideView> dimmed(CGRect frame);
    void addHint(const char* picture, CGRect frame);
    void addBarrageHint();
};
