/*
 * Keeps a stack of drawing contexts for each thread and creates the contexts that draw into
 * images. Beginning an image context makes it current, drawing then goes to it, and its picture
 * must be fetched before the matching end call destroys it. Begin, fetch and end have to run on
 * the same thread.
 */
#include "platform/graphics/UIGraphics.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

// The current list borrows its pointers, so a pushed context must live until it is popped;
// imageContexts owns the contexts created here.
struct ContextStack {
    std::vector<CGContext*> current;
    std::vector<std::unique_ptr<CGContext>> imageContexts;
};

ContextStack& stack() {
    thread_local ContextStack contexts;
    return contexts;
}

} // namespace

CGContext* UIGraphicsGetCurrentContext() {
    auto& s = stack();
    return s.current.empty() ? nullptr : s.current.back();
}

void UIGraphicsPushContext(CGContext* context) {
    stack().current.push_back(context);
}

void UIGraphicsPopContext() {
    auto& s = stack();
    if (!s.current.empty())
        s.current.pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale) {
    if (scale <= 0)
        scale = UIScreen::mainScreen().scale();
    // The small subtraction absorbs rounding noise, so 20.0000000001 pixels give 20 and not 21. An
    // empty size still gets one pixel.
    int w = std::max(1, static_cast<int>(std::ceil(std::max(0.0, size.width) * scale - 1e-6)));
    int h = std::max(1, static_cast<int>(std::ceil(std::max(0.0, size.height) * scale - 1e-6)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto context = std::make_unique<CGContext>(surface, scale);
    cairo_surface_destroy(surface);
    if (opaque) {
        // An opaque context starts black, as the platform's does.
        cairo_set_source_rgb(context->cairo(), 0, 0, 0);
        cairo_paint(context->cairo());
    }
    auto& s = stack();
    // Moving the unique_ptr below does not move the context, so the pointer pushed here stays
    // valid.
    s.current.push_back(context.get());
    s.imageContexts.push_back(std::move(context));
}

void UIGraphicsBeginImageContext(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto& s = stack();
    // If another context has been pushed on top of the image context, there is no image to return.
    if (s.imageContexts.empty() || s.current.empty() || s.current.back() != s.imageContexts.back().get())
        return nullptr;
    CGContext* context = s.imageContexts.back().get();
    cairo_surface_flush(context->surface());
    return UIImage::imageWithSurfaceCopy(context->surface(), context->scale());
}

void UIGraphicsEndImageContext() {
    auto& s = stack();
    if (s.imageContexts.empty())
        return;
    CGContext* context = s.imageContexts.back().get();
    if (!s.current.empty() && s.current.back() == context)
        s.current.pop_back();
    s.imageContexts.pop_back();
}
