#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

struct WebPage;

// Shows the part of a page that its scroll view shows. It is only as large
// as the visible area and follows the scroll offset, so a tall page never
// needs pixels of its full height. A scroll by whole pixels keeps the pixels
// that stay in view and draws only the strip that comes into it.
class WebDocumentView : public UIView {
public:
    WebDocumentView();
    ~WebDocumentView() override;

    void setPage(std::shared_ptr<WebPage> page, double scale);
    // The visible area in the scroll view's content coordinates.
    void followVisibleRect(CGRect visible);

    void layoutSubviews() override;

    // A tap, in the page's own coordinates (before any scaling).
    std::function<void(CGPoint)> onTap;

private:
    // The pixels of the visible area, kept from the last ones where they
    // only moved; drawn anew where they came into view.
    void refresh();
    bool keepMovedPixels(cairo_surface_t* target, CGRect shown, double screenScale) const;
    // Pixels of w x h to draw into: spare ones that nothing else holds any
    // more (their old content still in them, so not cleared), else new ones.
    cairo_surface_t* pixelsToDrawInto(int w, int h, bool& cleared);
    // The pixels shown until now become spare ones.
    void retirePixels();
    void drawPart(cairo_surface_t* target, CGRect shown, double screenScale, CGRect part) const;

    std::shared_ptr<WebPage> m_page;
    double m_scale = 1;
    cairo_surface_t* m_pixels = nullptr;
    // Earlier pixels, oldest first: the screen's pictures may hold the latest for a frame or two.
    std::vector<cairo_surface_t*> m_spares;
    CGRect m_pixelsRect; // the scroll content they show
    double m_pixelsScale = 0;
};

} // namespace platform
