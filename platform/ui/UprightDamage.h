#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <vector>

class CALayer;

namespace platform {

// What changed in a turned layer's tree since its upright drawing was made,
// in the layer's user space (its bounds, the origin at their top left):
// where layers stood before they moved, hid or went away, the layers changed
// since (their place is taken when the drawing is brought up to date), and
// where the running animations drew at the last draw. A screen swiped away
// while a few small things move on it then redraws those things, not itself.
class UprightDamage {
public:
    // More separate changes than this between two draws redraw everything.
    static constexpr size_t kMostChanges = 64;

    // Everything is to be drawn again.
    void all() { m_all = true; }
    // A layer of root's tree is about to move, hide or go away: where it stands now.
    void willMove(const CALayer& layer, const CALayer& root);
    // A layer of the tree changed: where it stands at the next draw.
    void changed(const CALayer& layer);

    // Where the layers below root that run animations of their own draw at
    // the moment shown; none when one may draw past its extent.
    static std::optional<std::vector<CGRect>> animatedBelow(const CALayer& root);

    // The rectangles of root's drawing to make again, forgetting them: what
    // changed, and when the clock moved, where the running animations drew at
    // the last draw and draw now (animatedNow). A shadowed layer any of them
    // touches comes whole, as its blur reads all of it. None when everything
    // is to be drawn again.
    std::optional<std::vector<CGRect>> take(const CALayer& root, bool clockMoved,
                                            const std::optional<std::vector<CGRect>>& animatedNow);
    // The drawing was brought up to date with the animations drawn there.
    void drawn(std::optional<std::vector<CGRect>> animated) { m_animated = std::move(animated); }

private:
    struct Changed {
        const CALayer* layer = nullptr;
        std::weak_ptr<const CALayer> weak;
    };

    bool m_all = true;
    std::vector<CGRect> m_rects;
    std::vector<Changed> m_changed;
    std::optional<std::vector<CGRect>> m_animated;
};

} // namespace platform
