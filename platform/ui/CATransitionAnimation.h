#pragma once

#include "platform/ui/CAAnimation.h"

#include <memory>

class CALayer;
class UIImage;

// The change of a layer's whole look: the picture taken before the change gives
// way to the present look, by a cross-dissolve or a flip (drawn as a horizontal
// squeeze: the old look narrows to nothing, then the new one widens).
class CATransitionAnimation : public CAAnimation {
public:
    enum class Kind { None, Flip, CrossDissolve };

    // kind is the transition part of the view animation options.
    static std::shared_ptr<CATransitionAnimation> snapshotOf(CALayer& layer, unsigned kind);
    std::shared_ptr<CAAnimation> copy() const override;

    Kind kind() const { return m_kind; }
    void apply(platform::LayerState&, const platform::LayerState&, double) const override {}
    bool drawsLayer() const override { return true; }
    void drawLayer(CGContext& context, CGRect box, double fraction,
                   const std::function<void()>& drawBody) const override;

private:
    Kind m_kind = Kind::CrossDissolve;
    std::shared_ptr<UIImage> m_before;
};
