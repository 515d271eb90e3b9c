/*
 * Plain value types for points, sizes, rectangles, insets and ranges, with free functions that
 * take them by value and return new values, so no state is shared. A rectangle may carry a
 * negative size; the edge getters read it through CGRectStandardize, and intersection and union
 * are built on those getters. The overlap and containment tests in turn rest on intersection and
 * union. Equality compares raw fields, so two spellings of one area are unequal.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Plain geometry in points, y pointing down. These stand in for the phone
// platform's value types and keep their names so that layout code reads as written.

struct CGPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    double width = 0;
    double height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

struct NSRange {
    unsigned long location = 0;
    unsigned long length = 0;
    bool operator==(const NSRange&) const = default;
};

// Held in an unsigned long but equal to the largest signed long, so it keeps its value when
// converted to long.
inline constexpr unsigned long NSNotFound = std::numeric_limits<long>::max();

inline CGPoint CGPointMake(double x, double y) {
    return {x, y};
}
inline CGSize CGSizeMake(double w, double h) {
    return {w, h};
}
inline CGRect CGRectMake(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}
inline UIEdgeInsets UIEdgeInsetsMake(double t, double l, double b, double r) {
    return {t, l, b, r};
}
inline NSRange NSMakeRange(unsigned long loc, unsigned long len) {
    return {loc, len};
}

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};

// A rectangle with a negative size is read as the same area with the origin moved,
// as the platform does.
inline CGRect CGRectStandardize(CGRect r) {
    if (r.size.width < 0) {
        // The origin must move before the sign is flipped: x 10 with width -4 becomes x 6 with
        // width 4.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

inline double CGRectGetMinX(CGRect r) {
    return CGRectStandardize(r).origin.x;
}
inline double CGRectGetMinY(CGRect r) {
    return CGRectStandardize(r).origin.y;
}
inline double CGRectGetMaxX(CGRect r) {
    return CGRectStandardize(r).origin.x + std::abs(r.size.width);
}
inline double CGRectGetMaxY(CGRect r) {
    return CGRectStandardize(r).origin.y + std::abs(r.size.height);
}
// Needs no standardizing, because half a negative width already points the right way: x 10 with
// width -4 gives 8, the middle of 6 to 10.
inline double CGRectGetMidX(CGRect r) {
    return r.origin.x + r.size.width / 2;
}
inline double CGRectGetMidY(CGRect r) {
    return r.origin.y + r.size.height / 2;
}
inline double CGRectGetWidth(CGRect r) {
    return std::abs(r.size.width);
}
inline double CGRectGetHeight(CGRect r) {
    return std::abs(r.size.height);
}

// Only a size of exactly zero counts as empty; a negative one still covers an area.
inline bool CGRectIsEmpty(CGRect r) {
    return r.size.width == 0 || r.size.height == 0;
}
inline bool CGRectEqualToRect(CGRect a, CGRect b) {
    return a == b;
}
inline bool CGPointEqualToPoint(CGPoint a, CGPoint b) {
    return a == b;
}
inline bool CGSizeEqualToSize(CGSize a, CGSize b) {
    return a == b;
}

// The minimum edges are inside and the maximum edges outside, so a point on the border between two
// adjoining rectangles belongs to just one of them.
inline bool CGRectContainsPoint(CGRect r, CGPoint p) {
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) &&
           p.y < CGRectGetMaxY(r);
}

inline CGRect CGRectOffset(CGRect r, double dx, double dy) {
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

inline CGRect CGRectInset(CGRect r, double dx, double dy) {
    // Without this, a negative width would be inset outward. Negative dx or dy grows the
    // rectangle.
    r = CGRectStandardize(r);
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

// The empty intersection is the zero rectangle here (the platform's null rectangle
// is not needed by any caller).
inline CGRect CGRectIntersection(CGRect a, CGRect b) {
    double x0 = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    double y0 = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    double x1 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    double y1 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Rectangles that merely touch, such as 0 to 10 and 10 to 20, end up with x1 equal to x0 and
    // do not intersect.
    if (x1 <= x0 || y1 <= y0)
        return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

inline bool CGRectIntersectsRect(CGRect a, CGRect b) {
    return !CGRectIsEmpty(CGRectIntersection(a, b));
}

// An empty rectangle adds nothing, wherever it lies, so a running union can start from CGRectZero.
inline CGRect CGRectUnion(CGRect a, CGRect b) {
    if (CGRectIsEmpty(a))
        return b;
    if (CGRectIsEmpty(b))
        return a;
    double x0 = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    double y0 = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    double x1 = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    double y1 = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

inline bool CGRectContainsRect(CGRect outer, CGRect inner) {
    return CGRectUnion(outer, inner) == outer;
}

// The smallest rectangle with whole-number edges that holds r.
inline CGRect CGRectIntegral(CGRect r) {
    // Edges are rounded, not the size: x 0.6 with width 1 spans 0.6 to 1.6 and becomes 0 to 2,
    // width 2.
    r = CGRectStandardize(r);
    double x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    double x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

// Positive insets shrink the rectangle: width 100 with left 10 and right 20 leaves 70, starting 10
// further in.
inline CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets in) {
    return CGRectMake(r.origin.x + in.left, r.origin.y + in.top, r.size.width - in.left - in.right,
                      r.size.height - in.top - in.bottom);
}
