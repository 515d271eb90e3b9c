#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CALayer;
class CGContext;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The screen's pixels as they stood just before the first changing layer
// was drawn. While a sheet slides over a still screen, or a dimming layer
// fades over it, everything drawn before the sheet is the same frame after
// frame: one frame keeps those pixels, and the frames after it put them back
// with one copy instead of drawing the screen below piece by piece.
//
// The first changing layer is the first in drawing order that changed since
// the last frame or runs an animation; the pixels lie below the earlier of
// the first changing layers of this frame and the last, so that two layers
// taking turns at coming first (a band redrawn now and then below a light
// that blinks) keep one place for them. Its ancestors must be drawn straight
// onto the screen (see LayerOcclusion::drawsStraight), so that what lies
// below it in the frame is the screen's own pixels. The pixels are kept when
// the same layer is that place in two frames running, and are used while it
// stays so, for regions inside the one they were kept from. Anything the
// compositor cannot place (all damaged, a changed layer gone) drops them.
class KeptBackdrop {
public:
    KeptBackdrop() = default;
    ~KeptBackdrop();
    KeptBackdrop(const KeptBackdrop&) = delete;
    KeptBackdrop& operator=(const KeptBackdrop&) = delete;

    enum class Use { None, Keep, PutBack };

    // Before a frame: roots are the windows' layers lowest first, changed the
    // layers changed since the last frame (known: every one was found), now
    // the frame's moment, region the device-pixel rectangles composited.
    Use plan(const std::vector<CALayer*>& roots, const std::unordered_set<const CALayer*>& changed, bool known,
             double now, const std::vector<CGRect>& region);
    // After a plan to keep pixels again below the same layer (the region
    // kept before did not hold this frame's, which moved or grew): the frame
    // draws the whole screen of width x height device pixels, and the pixels
    // are kept from all of it, so that they hold the regions after. False
    // when the plan keeps only the frame's region.
    bool keepWhole(int width, int height);
    // The layer below which the planned frame keeps the pixels; none unless
    // it keeps them.
    const CALayer* keepingBelow() const { return m_use == Use::Keep ? m_first.lock().get() : nullptr; }
    // Forgets the pixels; release also gives back their memory.
    void drop();
    void release();
    // Makes the memory for a screen of width x height device pixels now and
    // writes it once, so that the frame that first keeps pixels does not
    // take a fault on every page of it. The memory stays until release.
    void reserve(int width, int height);

    // While the planned frame is drawn onto screen: the pixels kept are put
    // back at once; layers drawn before the first changing one are left out
    // (their trees, and the bodies of its ancestors); the pixels are kept
    // when that layer is reached.
    class Drawing {
    public:
        Drawing(KeptBackdrop& backdrop, cairo_surface_t* screen);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
    };
    static bool skipsTree(const CALayer& layer, const CGContext& context);
    static bool skipsBody(const CALayer& layer, const CGContext& context);
    static void reached(const CALayer& layer, const CGContext& context);

private:
    // earlierFirst tells whether the layer `earlier` comes before the one
    // found (or is it).
    const CALayer* firstChanging(const std::vector<CALayer*>& roots,
                                 const std::unordered_set<const CALayer*>& changed, double now,
                                 const CALayer* earlier, bool& earlierFirst) const;
    bool servesAsPlace(const CALayer& layer) const;
    bool drawnStraightBelow(const CALayer& first) const;
    void markDrawnBefore(const std::vector<CALayer*>& roots, const CALayer& first);
    bool holds(const std::vector<CGRect>& region) const;
    bool makePixels(int width, int height);
    void keep(cairo_surface_t* screen);
    void putBack(cairo_surface_t* screen) const;

    std::weak_ptr<const CALayer> m_first;     // the pixels lie below it
    std::weak_ptr<const CALayer> m_lastFirst; // the first changing layer of the last frame
    Use m_use = Use::None;
    cairo_surface_t* m_pixels = nullptr;
    std::vector<CGRect> m_kept;    // device pixels the kept ones hold
    std::vector<CGRect> m_region;  // of the frame being planned
    std::unordered_set<const CALayer*> m_treesBefore;
    std::unordered_set<const CALayer*> m_bodiesBefore;
};

} // namespace platform
