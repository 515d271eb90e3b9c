/*
 * Works out where a layer sits in its superlayer and does the arithmetic of animating its
 * properties. Points pass between the two spaces through the anchor point, the transform and the
 * position, in that order or its reverse. Animated properties are read and written by key path as
 * AnimationValue, and interpolate and addValues make new values of the same kind from such values.
 * A single part of a transform, such as its rotation, is reached by taking the matrix apart with
 * DecomposedTransform::of, changing the part and composing the matrix again.
 */
#include "platform/ui/LayerState.h"

#include <cmath>

namespace platform {

namespace {

double lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

// The shortest way round from a to b.
double angleDelta(double a, double b) {
    // fmod keeps the sign of b - a and leaves less than a full turn, so one correction is enough
    // to land within half a turn. From 170 to -170 degrees the difference is -340, which becomes
    // 20. Exactly half a turn keeps its direction.
    double d = std::fmod(b - a, 2 * M_PI);
    if (d > M_PI)
        d -= 2 * M_PI;
    if (d < -M_PI)
        d += 2 * M_PI;
    return d;
}

// Null for a value of another kind, so a caller's test of the pointer is both the type check and
// the guard before it is dereferenced.
const double* asNumber(const AnimationValue& v) {
    return std::get_if<double>(&v);
}

} // namespace

CGRect LayerState::frame() const {
    // The rectangle is laid out around the anchor point, since the transform turns and scales
    // about it. bounds.origin plays no part: moving the content leaves the frame where it is. With
    // bounds of 100 by 40, a centred anchor, no transform and position (200, 100), local starts at
    // (-50, -20) and the frame at (150, 80).
    CGRect local = CGRectMake(-anchorPoint.x * bounds.size.width, -anchorPoint.y * bounds.size.height,
                              bounds.size.width, bounds.size.height);
    CGRect moved = CGRectApplyAffineTransform(local, transform);
    return CGRectOffset(moved, position.x, position.y);
}

CGPoint LayerState::toSuperlayer(CGPoint p) const {
    // Taking off bounds.origin makes the point relative to the visible corner, and taking off the
    // anchor makes it relative to the point the transform works about. With bounds at (0, 30) of
    // 100 by 40, a centred anchor, no transform and position (200, 100), the point (0, 30) becomes
    // (-50, -20) and then (150, 80), the corner of the frame.
    CGPoint local{p.x - bounds.origin.x - anchorPoint.x * bounds.size.width,
                  p.y - bounds.origin.y - anchorPoint.y * bounds.size.height};
    CGPoint t = CGPointApplyAffineTransform(local, transform);
    return {t.x + position.x, t.y + position.y};
}

CGPoint LayerState::fromSuperlayer(CGPoint p) const {
    // The steps of toSuperlayer undone in reverse order: position, transform, then anchor and
    // bounds origin. The two are inverses only while the transform has an inverse, which a scale
    // of zero does not.
    CGPoint local =
        CGPointApplyAffineTransform({p.x - position.x, p.y - position.y}, CGAffineTransformInvert(transform));
    return {local.x + bounds.origin.x + anchorPoint.x * bounds.size.width,
            local.y + bounds.origin.y + anchorPoint.y * bounds.size.height};
}

// The kind returned for a key is the kind setValueForKeyPath accepts for it, so a value read here
// can be written back. The transform is taken apart once at the top for the keys that name a part
// of it.
AnimationValue LayerState::valueForKeyPath(const std::string& key) const {
    DecomposedTransform d = DecomposedTransform::of(transform);
    if (key == "position")
        return position;
    if (key == "position.x")
        return position.x;
    if (key == "position.y")
        return position.y;
    if (key == "bounds")
        return bounds;
    if (key == "bounds.size")
        return bounds.size;
    if (key == "bounds.origin")
        return bounds.origin;
    if (key == "opacity")
        return opacity;
    if (key == "transform")
        return transform;
    if (key == "transform.rotation.z" || key == "transform.rotation")
        return d.rotation;
    // The plain scale key reads the x scale alone, while setting it writes both axes.
    if (key == "transform.scale" || key == "transform.scale.x")
        return d.sx;
    if (key == "transform.scale.y")
        return d.sy;
    if (key == "transform.translation.x")
        return d.tx;
    if (key == "transform.translation.y")
        return d.ty;
    // No background reads as the clear colour, so that a fade from none has a colour to start
    // from; an empty value would make interpolate jump instead of blend.
    if (key == "backgroundColor")
        return backgroundColor ? AnimationValue(*backgroundColor) : AnimationValue(UIColor::clearColor());
    if (key == "cornerRadius")
        return cornerRadius;
    if (key == "borderWidth")
        return borderWidth;
    if (key == "shadowOpacity")
        return shadowOpacity;
    // An unknown key gives the empty value, monostate.
    return {};
}

// Returns false and changes nothing when the key is unknown or the value is not of the key's kind.
// Each condition tests both, so a known key with the wrong kind falls through to the last else.
bool LayerState::setValueForKeyPath(const std::string& key, const AnimationValue& value) {
    const double* n = asNumber(value);
    // Rewrites the whole matrix with one part changed and the others as they were taken apart. The
    // parts have no room for a skew, so only a matrix without one keeps the rest of its shape.
    auto setTransformPart = [&](auto change) {
        DecomposedTransform d = DecomposedTransform::of(transform);
        change(d);
        transform = d.compose();
        return true;
    };
    if (key == "position" && std::holds_alternative<CGPoint>(value))
        position = std::get<CGPoint>(value);
    else if (key == "position.x" && n)
        position.x = *n;
    else if (key == "position.y" && n)
        position.y = *n;
    else if (key == "bounds" && std::holds_alternative<CGRect>(value))
        bounds = std::get<CGRect>(value);
    else if (key == "bounds.size" && std::holds_alternative<CGSize>(value))
        bounds.size = std::get<CGSize>(value);
    else if (key == "bounds.origin" && std::holds_alternative<CGPoint>(value))
        bounds.origin = std::get<CGPoint>(value);
    else if (key == "opacity" && n)
        opacity = *n;
    else if (key == "transform" && std::holds_alternative<CGAffineTransform>(value))
        transform = std::get<CGAffineTransform>(value);
    else if ((key == "transform.rotation.z" || key == "transform.rotation") && n)
        return setTransformPart([&](DecomposedTransform& d) { d.rotation = *n; });
    else if (key == "transform.scale" && n)
        return setTransformPart([&](DecomposedTransform& d) { d.sx = d.sy = *n; });
    else if (key == "transform.scale.x" && n)
        return setTransformPart([&](DecomposedTransform& d) { d.sx = *n; });
    else if (key == "transform.scale.y" && n)
        return setTransformPart([&](DecomposedTransform& d) { d.sy = *n; });
    else if (key == "transform.translation.x" && n)
        return setTransformPart([&](DecomposedTransform& d) { d.tx = *n; });
    else if (key == "transform.translation.y" && n)
        return setTransformPart([&](DecomposedTransform& d) { d.ty = *n; });
    else if (key == "backgroundColor" && std::holds_alternative<UIColor>(value))
        backgroundColor = std::get<UIColor>(value);
    else if (key == "cornerRadius" && n)
        cornerRadius = *n;
    else if (key == "borderWidth" && n)
        borderWidth = *n;
    else if (key == "shadowOpacity" && n)
        shadowOpacity = *n;
    else
        return false;
    return true;
}

DecomposedTransform DecomposedTransform::of(const CGAffineTransform& t) {
    DecomposedTransform d;
    d.tx = t.tx;
    d.ty = t.ty;
    // The x axis of the matrix is (a, b), so its length is the x scale, which is never negative
    // here. A mirror shows in the sign of the determinant and goes to sy: a flip in x (a = -1, d =
    // 1) comes out as sx 1, sy -1 and a rotation of pi, which compose turns back into the same
    // matrix.
    d.sx = std::hypot(t.a, t.b);
    double det = t.a * t.d - t.b * t.c;
    // The determinant is sx * sy, so dividing by sx gives sy with its sign. With sx at zero there
    // is nothing to divide by, and the length of the y axis stands in.
    d.sy = d.sx != 0 ? det / d.sx : std::hypot(t.c, t.d);
    d.rotation = std::atan2(t.b, t.a);
    return d;
}

CGAffineTransform DecomposedTransform::compose() const {
    double c = std::cos(rotation), s = std::sin(rotation);
    // Scales first, then rotates, then moves, so tx and ty are not affected by the other parts.
    // The order must agree with how of() reads the matrix.
    return {c * sx, s * sx, -s * sy, c * sy, tx, ty};
}

// f is not clamped, so a value outside 0 to 1 runs past the ends. Two values of different kinds
// cannot be blended: from holds until f reaches 1, then to takes over. The same check is what lets
// the std::get calls below succeed.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f) {
    if (from.index() != to.index())
        return f < 1 ? from : to;
    if (auto a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), f);
    if (auto a = std::get_if<CGPoint>(&from)) {
        auto b = std::get<CGPoint>(to);
        return CGPoint{lerp(a->x, b.x, f), lerp(a->y, b.y, f)};
    }
    if (auto a = std::get_if<CGSize>(&from)) {
        auto b = std::get<CGSize>(to);
        return CGSize{lerp(a->width, b.width, f), lerp(a->height, b.height, f)};
    }
    if (auto a = std::get_if<CGRect>(&from)) {
        auto b = std::get<CGRect>(to);
        return CGRectMake(lerp(a->origin.x, b.origin.x, f), lerp(a->origin.y, b.origin.y, f),
                          lerp(a->size.width, b.size.width, f), lerp(a->size.height, b.size.height, f));
    }
    // Blending the matrix entries directly would squash a turn: halfway between none and a half
    // turn every scale entry would be zero. Blending the parts gives a quarter turn at full size.
    if (auto a = std::get_if<CGAffineTransform>(&from)) {
        auto da = DecomposedTransform::of(*a), db = DecomposedTransform::of(std::get<CGAffineTransform>(to));
        DecomposedTransform d;
        d.tx = lerp(da.tx, db.tx, f);
        d.ty = lerp(da.ty, db.ty, f);
        d.sx = lerp(da.sx, db.sx, f);
        d.sy = lerp(da.sy, db.sy, f);
        // A matrix does not tell how many full turns were made, so the shorter way is taken. A
        // full spin has equal matrices at both ends and would stand still; animated as a number
        // under "transform.rotation" it does turn.
        d.rotation = da.rotation + angleDelta(da.rotation, db.rotation) * f;
        return d.compose();
    }
    if (auto a = std::get_if<UIColor>(&from)) {
        auto b = std::get<UIColor>(to);
        return UIColor(lerp(a->red(), b.red(), f), lerp(a->green(), b.green(), f),
                       lerp(a->blue(), b.blue(), f), lerp(a->alpha(), b.alpha(), f));
    }
    // Reached only when both values are empty.
    return to;
}

// b is the step for one repetition and times is how many to add: 5 with a step of 10 taken 3 times
// is 35. Only numbers, points and sizes add up; other kinds, and values of differing kinds, give a
// back unchanged.
AnimationValue addValues(const AnimationValue& a, const AnimationValue& b, double times) {
    if (a.index() != b.index())
        return a;
    if (auto x = std::get_if<double>(&a))
        return *x + std::get<double>(b) * times;
    if (auto x = std::get_if<CGPoint>(&a)) {
        auto y = std::get<CGPoint>(b);
        return CGPoint{x->x + y.x * times, x->y + y.y * times};
    }
    if (auto x = std::get_if<CGSize>(&a)) {
        auto y = std::get<CGSize>(b);
        return CGSize{x->width + y.width * times, x->height + y.height * times};
    }
    return a;
}

} // namespace platform
