#pragma once

#include "platform/graphics/CGGeometry.h"

#include <functional>
#include <memory>

class UIView;

// The views of the works folder that other folders show, reached beside
// VLNeighbours and set the same way: a work's counters strip
// (IVLWorkPopularView) in a frame. Until the works folder installs its
// maker, a plain view stands there. Main thread.
class VLWorksViewNeighbours {
public:
    using FramedViewMaker = std::function<std::shared_ptr<UIView>(CGRect frame)>;

    static std::shared_ptr<UIView> makeWorkPopularView(CGRect frame);
    static void setWorkPopularViewMaker(FramedViewMaker maker);
    // Back to the plain view (tests).
    static void installPlaceholders();
};
