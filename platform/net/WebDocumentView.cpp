#include "platform/net/WebDocumentView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebPage.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <cairo.h>

#include <cmath>
#include <utility>

namespace platform {

namespace {

// Two frames in flight at most hold earlier pixels of the view.
constexpr size_t kMostSparePixels = 2;

} // namespace

WebDocumentView::WebDocumentView() {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    // The pixels are exactly the view's size in the screen's pixels: put on as they are.
    layer()->setContentsGravity(kCAGravityTopLeft);
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& tap) {
        CGPoint local = tap.locationInView(this);
        CGRect here = frame();
        if (onTap)
            onTap({(here.origin.x + local.x) / m_scale, (here.origin.y + local.y) / m_scale});
    }));
}

WebDocumentView::~WebDocumentView() {
    if (m_pixels)
        cairo_surface_destroy(m_pixels);
    for (cairo_surface_t* spare : m_spares)
        cairo_surface_destroy(spare);
}

void WebDocumentView::setPage(std::shared_ptr<WebPage> page, double scale) {
    m_page = std::move(page);
    m_scale = scale > 0 ? scale : 1;
    retirePixels();
    setNeedsLayout();
}

void WebDocumentView::retirePixels() {
    if (m_pixels)
        m_spares.push_back(std::exchange(m_pixels, nullptr));
    if (m_spares.size() > kMostSparePixels) {
        cairo_surface_destroy(m_spares.front());
        m_spares.erase(m_spares.begin());
    }
}

cairo_surface_t* WebDocumentView::pixelsToDrawInto(int w, int h, bool& cleared) {
    for (auto spare = m_spares.begin(); spare != m_spares.end(); ++spare)
        if (cairo_surface_get_reference_count(*spare) == 1 && cairo_image_surface_get_width(*spare) == w &&
            cairo_image_surface_get_height(*spare) == h) {
            cairo_surface_t* reused = *spare;
            m_spares.erase(spare);
            cleared = false;
            return reused;
        }
    cleared = true;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

void WebDocumentView::followVisibleRect(CGRect visible) {
    setFrame(visible);
    setNeedsLayout();
}

void WebDocumentView::layoutSubviews() {
    UIView::layoutSubviews();
    refresh();
}

void WebDocumentView::refresh() {
    const CGRect shown = frame();
    const double screenScale = layer()->contentsScale();
    const int w = static_cast<int>(std::ceil(shown.size.width * screenScale - 1e-6));
    const int h = static_cast<int>(std::ceil(shown.size.height * screenScale - 1e-6));
    if (!m_page || !m_page->document || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        retirePixels();
        layer()->setContents(nullptr);
        return;
    }
    if (m_pixels && shown == m_pixelsRect && screenScale == m_pixelsScale)
        return;
    // Never the last pixels: the picture shown may still be drawn from them.
    bool cleared = true;
    cairo_surface_t* pixels = pixelsToDrawInto(w, h, cleared);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        return;
    }
    // Moving the last pixels over replaces every pixel; a whole draw leaves
    // what the page does not cover, so spare pixels are emptied first.
    if (!keepMovedPixels(pixels, shown, screenScale)) {
        if (!cleared) {
            cairo_t* cr = cairo_create(pixels);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        drawPart(pixels, shown, screenScale, CGRectMake(0, 0, shown.size.width, shown.size.height));
    } else {
        // What came into view: a strip on each side the pixels moved away from.
        const double dx = m_pixelsRect.origin.x - shown.origin.x, dy = m_pixelsRect.origin.y - shown.origin.y;
        if (dx != 0)
            drawPart(pixels, shown, screenScale,
                     CGRectMake(dx > 0 ? 0 : shown.size.width + dx, 0, std::abs(dx), shown.size.height));
        if (dy != 0)
            drawPart(pixels, shown, screenScale,
                     CGRectMake(0, dy > 0 ? 0 : shown.size.height + dy, shown.size.width, std::abs(dy)));
    }
    retirePixels();
    m_pixels = pixels;
    m_pixelsRect = shown;
    m_pixelsScale = screenScale;
    layer()->setContents(UIImage::imageWithSurface(cairo_surface_reference(pixels), screenScale));
}

// Copies the last pixels moved as the visible area moved, when it kept its
// size and moved by whole pixels less than its size.
bool WebDocumentView::keepMovedPixels(cairo_surface_t* target, CGRect shown, double screenScale) const {
    if (!m_pixels || shown.size != m_pixelsRect.size || screenScale != m_pixelsScale)
        return false;
    const double dx = (m_pixelsRect.origin.x - shown.origin.x) * screenScale;
    const double dy = (m_pixelsRect.origin.y - shown.origin.y) * screenScale;
    if (std::abs(dx - std::round(dx)) > 1e-6 || std::abs(dy - std::round(dy)) > 1e-6 ||
        std::abs(dx) >= cairo_image_surface_get_width(target) || std::abs(dy) >= cairo_image_surface_get_height(target))
        return false;
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_pixels, std::round(dx), std::round(dy));
    cairo_paint(cr);
    cairo_destroy(cr);
    return true;
}

// Draws part (in the view's coordinates) of the page into target.
void WebDocumentView::drawPart(cairo_surface_t* target, CGRect shown, double screenScale, CGRect part) const {
    CGContext context(target, screenScale);
    context.clipToRect(part);
    context.scaleCTM(m_scale, m_scale);
    context.translateCTM(-shown.origin.x / m_scale, -shown.origin.y / m_scale);
    const double x = (shown.origin.x + part.origin.x) / m_scale;
    const double y = (shown.origin.y + part.origin.y) / m_scale;
    litehtml::position clip(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                            static_cast<int>(std::ceil(part.size.width / m_scale)) + 1,
                            static_cast<int>(std::ceil(part.size.height / m_scale)) + 1);
    UIGraphicsPushContext(&context);
    m_page->document->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &clip);
    UIGraphicsPopContext();
}

} // namespace platform
