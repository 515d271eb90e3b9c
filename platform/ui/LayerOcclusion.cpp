#include "platform/ui/LayerOcclusion.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/LayerExtent.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Coordinates this close to a pixel's edge are on it: the drawing library
// keeps them in fixed point with 1/256 of a pixel.
constexpr double kOnEdge = 1e-6;
const CGRect kNoClip = CGRectMake(-1e9, -1e9, 2e9, 2e9);

const LayerOcclusion* g_drawing = nullptr;
cairo_surface_t* g_screen = nullptr;

bool drawsOnScreen(const CGContext& context) {
    return cairo_get_group_target(context.cairo()) == g_screen;
}

} // namespace

std::vector<const CALayer*> LayerOcclusion::drawingOrder(const CALayer& layer) {
    std::vector<const CALayer*> order;
    order.reserve(layer.sublayers().size());
    for (const auto& sub : layer.sublayers())
        order.push_back(sub.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const CALayer* a, const CALayer* b) { return a->zPosition() < b->zPosition(); });
    return order;
}

LayerOcclusion::Pixels LayerOcclusion::Pixels::cut(const Pixels& p) const {
    return {std::max(x0, p.x0), std::max(y0, p.y0), std::min(x1, p.x1), std::min(y1, p.y1)};
}

LayerOcclusion::LayerOcclusion(const std::vector<CALayer*>& roots, const std::vector<CGRect>& region,
                               double scale, const CALayer* keptBelow)
    : m_scale(scale), m_keptBelow(keptBelow) {
    for (const CGRect& r : region)
        if (Pixels p = pixelsAround(r); !p.empty())
            m_region.push_back(p);
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        visit(**root, CGPointZero, kNoClip);
}

bool LayerOcclusion::coversRegion() const {
    return std::all_of(m_region.begin(), m_region.end(), [&](const Pixels& r) { return coveredTogether(r); });
}

// Front to back. The layer the pixels are kept below starts what is drawn
// after the keeping: covers found in its tree and above it hide nothing
// drawn before it.
void LayerOcclusion::visit(const CALayer& layer, CGPoint origin, CGRect clip) {
    visitLayer(layer, origin, clip);
    if (&layer == m_keptBelow)
        m_covers.clear();
}

// What a layer's tree draws is checked against the covers found above it
// before its sublayers are looked at, and its own drawing after them; then
// its background may cover what lies below.
void LayerOcclusion::visitLayer(const CALayer& layer, CGPoint origin, CGRect clip) {
    if (layer.isHidden())
        return;
    const LayerState& state = known(layer).state;
    if (state.opacity <= 0)
        return;
    if (!m_covers.empty()) {
        const Known& tree = knownWithExtent(layer);
        CGRect extent = LayerExtent::inSuperlayer(state, tree.extent);
        if (tree.staysIn && coveredOnScreen(CGRectOffset(extent, origin.x, origin.y), clip)) {
            m_hiddenTrees.insert(&layer);
            return;
        }
    }
    if (!drawsStraight(layer, state))
        return;
    const CGSize size = state.bounds.size;
    const CGRect box = CGRectMake(origin.x + state.position.x + state.transform.tx - state.anchorPoint.x * size.width,
                                  origin.y + state.position.y + state.transform.ty - state.anchorPoint.y * size.height,
                                  size.width, size.height);
    const CGRect inner = layer.masksToBounds() ? CGRectIntersection(clip, box) : clip;
    const std::vector<const CALayer*> order = drawingOrder(layer);
    for (auto sub = order.rbegin(); sub != order.rend(); ++sub)
        visit(**sub, {box.origin.x - state.bounds.origin.x, box.origin.y - state.bounds.origin.y}, inner);
    // A layer that draws by itself may reach past its box.
    if (!layer.staysInExtent())
        return;
    CGRect body = box;
    if (!layer.masksToBounds() && layer.contents()) {
        // A contents picture placed by its gravity may stand out of the box.
        CGSize picture = layer.contents()->size();
        body = CGRectInset(box, -std::max(0.0, picture.width - size.width),
                           -std::max(0.0, picture.height - size.height));
    }
    if (!m_covers.empty() && coveredOnScreen(body, clip))
        m_hiddenBodies.insert(&layer);
    else if (fillsOpaquely(state))
        addCover(CGRectIntersection(box, clip));
}

bool LayerOcclusion::drawsStraight(const CALayer& layer, const LayerState& state) {
    const CGAffineTransform& t = state.transform;
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1)
        return false;
    if (state.opacity < 1 || state.shadowOpacity > 0 || layer.shouldRasterize())
        return false;
    if (layer.masksToBounds() && state.cornerRadius > 0)
        return false;
    if (!layer.hasAnimations())
        return true;
    for (const std::string& key : layer.animationKeys())
        if (auto animation = layer.animationForKey(key); animation && animation->drawsLayer())
            return false;
    return true;
}

bool LayerOcclusion::fillsOpaquely(const LayerState& state) const {
    const auto& colour = state.backgroundColor;
    return colour && colour->alpha() >= 1 && !colour->patternImage() && state.cornerRadius <= 0;
}

// Whether all the rectangle shows of the region (inside clip) is covered.
// The rectangle is taken a pixel wider all round, for the filtered edges of
// pictures.
bool LayerOcclusion::coveredOnScreen(CGRect rect, CGRect clip) const {
    CGRect shown = CGRectIntersection(rect, clip);
    if (CGRectIsEmpty(shown))
        return true;
    Pixels pixels = pixelsAround(shown);
    pixels = {pixels.x0 - 1, pixels.y0 - 1, pixels.x1 + 1, pixels.y1 + 1};
    for (const Pixels& part : m_region)
        if (Pixels piece = pixels.cut(part); !piece.empty() && !coveredTogether(piece))
            return false;
    return true;
}

// Whether the covers together hold all of piece: what each leaves of it
// goes on to the next (covers side by side hide a layer none holds alone).
bool LayerOcclusion::coveredTogether(const Pixels& piece) const {
    std::vector<Pixels> left{piece};
    for (const Pixels& cover : m_covers) {
        std::vector<Pixels> still;
        for (const Pixels& p : left) {
            if (p.cut(cover).empty()) {
                still.push_back(p);
                continue;
            }
            // What lies above, below, left and right of the cover.
            const Pixels around[] = {{p.x0, p.y0, p.x1, std::min(p.y1, cover.y0)},
                                     {p.x0, std::max(p.y0, cover.y1), p.x1, p.y1},
                                     {p.x0, std::max(p.y0, cover.y0), std::min(p.x1, cover.x0),
                                      std::min(p.y1, cover.y1)},
                                     {std::max(p.x0, cover.x1), std::max(p.y0, cover.y0), p.x1,
                                      std::min(p.y1, cover.y1)}};
            for (const Pixels& a : around)
                if (!a.empty())
                    still.push_back(a);
        }
        left = std::move(still);
        if (left.empty())
            return true;
    }
    return false;
}

void LayerOcclusion::addCover(CGRect rect) {
    if (CGRectIsEmpty(rect))
        return;
    Pixels pixels = pixelsInside(rect);
    if (pixels.empty() ||
        std::any_of(m_covers.begin(), m_covers.end(), [&](const Pixels& c) { return c.contains(pixels); }))
        return;
    m_covers.push_back(pixels);
}

LayerOcclusion::Known& LayerOcclusion::known(const CALayer& layer) {
    auto [found, added] = m_known.try_emplace(&layer);
    if (added)
        found->second.state = layer.presentationState();
    return found->second;
}

LayerOcclusion::Known& LayerOcclusion::knownWithExtent(const CALayer& layer) {
    Known& k = known(layer);
    if (k.hasExtent)
        return k;
    bool staysIn = layer.isHidden() || layer.staysInExtent();
    for (const auto& sub : layer.sublayers())
        staysIn = knownWithExtent(*sub).staysIn && staysIn;
    k.extent = LayerExtent::ofSubtree(layer, k.state, [&](const CALayer& sub) {
        const Known& s = knownWithExtent(sub);
        return LayerExtent::inSuperlayer(s.state, s.extent);
    });
    k.staysIn = staysIn;
    k.hasExtent = true;
    return k;
}

LayerOcclusion::Pixels LayerOcclusion::pixelsAround(CGRect rect) const {
    return {std::floor(CGRectGetMinX(rect) * m_scale), std::floor(CGRectGetMinY(rect) * m_scale),
            std::ceil(CGRectGetMaxX(rect) * m_scale), std::ceil(CGRectGetMaxY(rect) * m_scale)};
}

LayerOcclusion::Pixels LayerOcclusion::pixelsInside(CGRect rect) const {
    return {std::ceil(CGRectGetMinX(rect) * m_scale - kOnEdge), std::ceil(CGRectGetMinY(rect) * m_scale - kOnEdge),
            std::floor(CGRectGetMaxX(rect) * m_scale + kOnEdge),
            std::floor(CGRectGetMaxY(rect) * m_scale + kOnEdge)};
}

LayerOcclusion::Drawing::Drawing(const LayerOcclusion& occlusion, cairo_surface_t* screen) {
    g_drawing = &occlusion;
    g_screen = screen;
}

LayerOcclusion::Drawing::~Drawing() {
    g_drawing = nullptr;
    g_screen = nullptr;
}

bool LayerOcclusion::skipsTree(const CALayer& layer, const CGContext& context) {
    return g_drawing && g_drawing->hidesTree(layer) && drawsOnScreen(context);
}

bool LayerOcclusion::skipsBody(const CALayer& layer, const CGContext& context) {
    return g_drawing && g_drawing->hidesBody(layer) && drawsOnScreen(context);
}

} // namespace platform
