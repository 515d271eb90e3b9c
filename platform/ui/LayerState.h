#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/UIColor.h"

#include <optional>
#include <string>
#include <variant>

// What an animation carries: a number, a point, a size, a rectangle, a
// transform or a colour; monostate means "not given".
using AnimationValue =
    std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CGAffineTransform, UIColor>;

namespace platform {

// The animatable properties of a layer: the model keeps one, and the
// presentation is a copy with the running animations applied.
struct LayerState {
    CGPoint position;
    CGRect bounds;
    CGPoint anchorPoint{0.5, 0.5};
    CGAffineTransform transform;
    double opacity = 1;
    std::optional<UIColor> backgroundColor;
    double cornerRadius = 0;
    double borderWidth = 0;
    UIColor borderColor = UIColor::blackColor();
    double shadowOpacity = 0;
    CGSize shadowOffset{0, -3};
    double shadowRadius = 3;
    UIColor shadowColor = UIColor::blackColor();

    // The layer's rectangle in its superlayer (the bounding box under a transform).
    CGRect frame() const;
    // Maps a point of the layer's bounds to its superlayer, and back.
    CGPoint toSuperlayer(CGPoint p) const;
    CGPoint fromSuperlayer(CGPoint p) const;

    // Key paths: "position", "position.x", "position.y", "bounds", "bounds.size",
    // "bounds.origin", "opacity", "transform", "transform.rotation.z" (or
    // "transform.rotation"), "transform.scale", "transform.scale.x",
    // "transform.scale.y", "transform.translation.x", "transform.translation.y",
    // "backgroundColor", "cornerRadius", "borderWidth", "shadowOpacity".
    AnimationValue valueForKeyPath(const std::string& keyPath) const;
    bool setValueForKeyPath(const std::string& keyPath, const AnimationValue& value);
};

// A transform taken apart into translation, rotation and scale, so that it can
// be interpolated as the eye expects (a turn stays a turn).
struct DecomposedTransform {
    double tx = 0, ty = 0, rotation = 0, sx = 1, sy = 1;
    static DecomposedTransform of(const CGAffineTransform& t);
    CGAffineTransform compose() const;
};

// from + (to - from) * f, and the cumulative step of (to - from) taken n times.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f);
AnimationValue addValues(const AnimationValue& a, const AnimationValue& b, double times);

} // namespace platform
