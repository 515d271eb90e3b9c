#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/LayerState.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CALayer;
class CGContext;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// What a frame need not draw: a layer whose every pixel in the region being
// composited is painted over by an opaque layer drawn after it. A full-screen
// room under a dimmed sheet would otherwise fill each of its full-screen
// backgrounds only to have the top one cover them all.
//
// Only a layer that fills its upright rectangle with a solid colour, drawn
// straight onto the screen, covers: every layer from the window down to it
// is shown, at full opacity, moved at most (no turn or scale), with no
// shadow, rounded mask, kept copy or transition, so nothing puts it into a
// group or onto other pixels. The device pixels wholly inside its rectangle
// then take its colour whatever lay below. A covered layer is left out with
// its sublayers; a layer covered only by what its sublayers paint keeps its
// sublayers and border and leaves out its background, contents and drawing.
class LayerOcclusion {
public:
    // roots: the windows' layers, lowest first, drawn on the screen at
    // scale; region: the rectangles composited, in points. keptBelow: the
    // layer below which the frame keeps the screen's pixels for the frames
    // after it, if any. Those pixels must hold all that is drawn before it,
    // so what is drawn before it is hidden only by covers also drawn before
    // it (what covers it in this frame may move off in the next).
    LayerOcclusion(const std::vector<CALayer*>& roots, const std::vector<CGRect>& region, double scale,
                   const CALayer* keptBelow = nullptr);

    // Every pixel of the region is painted by an opaque layer.
    bool coversRegion() const;
    bool hidesTree(const CALayer& layer) const { return m_hiddenTrees.count(&layer) > 0; }
    bool hidesBody(const CALayer& layer) const { return m_hiddenBodies.count(&layer) > 0; }

    // While a frame is drawn onto the screen's pixels, what the occlusion
    // hides is left out of draws onto those pixels (a layer drawn into a
    // picture or a kept copy meanwhile is drawn whole).
    class Drawing {
    public:
        Drawing(const LayerOcclusion& occlusion, cairo_surface_t* screen);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
    };
    static bool skipsTree(const CALayer& layer, const CGContext& context);
    static bool skipsBody(const CALayer& layer, const CGContext& context);

    // Sublayers in the order they are drawn.
    static std::vector<const CALayer*> drawingOrder(const CALayer& layer);
    // The layer (state: as shown) is drawn onto the pixels below it as they
    // are: no group, copy, turn or scale.
    static bool drawsStraight(const CALayer& layer, const LayerState& state);

private:
    // A rectangle of whole device pixels.
    struct Pixels {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool contains(const Pixels& p) const { return p.x0 >= x0 && p.y0 >= y0 && p.x1 <= x1 && p.y1 <= y1; }
        Pixels cut(const Pixels& p) const;
    };
    struct Known {
        LayerState state;
        bool hasExtent = false;
        CGRect extent;         // of the tree, in the layer's bounds coordinates
        bool staysIn = true; // all the tree draws lies inside extent
    };

    void visit(const CALayer& layer, CGPoint origin, CGRect clip);
    void visitLayer(const CALayer& layer, CGPoint origin, CGRect clip);
    bool fillsOpaquely(const LayerState& state) const;
    bool coveredOnScreen(CGRect rect, CGRect clip) const;
    bool coveredTogether(const Pixels& piece) const;
    void addCover(CGRect rect);
    Known& known(const CALayer& layer);
    Known& knownWithExtent(const CALayer& layer);
    Pixels pixelsAround(CGRect rect) const;
    Pixels pixelsInside(CGRect rect) const;

    double m_scale;
    const CALayer* m_keptBelow;
    std::vector<Pixels> m_region;
    std::vector<Pixels> m_covers;
    std::unordered_map<const CALayer*, Known> m_known;
    std::unordered_set<const CALayer*> m_hiddenTrees;
    std::unordered_set<const CALayer*> m_hiddenBodies;
};

} // namespace platform
