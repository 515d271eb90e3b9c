#include "platform/net/WebDocumentView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/net/WebPage.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <cmath>

namespace platform {

WebDocumentView::WebDocumentView() {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& tap) {
        CGPoint local = tap.locationInView(this);
        CGRect here = frame();
        if (onTap)
            onTap({(here.origin.x + local.x) / m_scale, (here.origin.y + local.y) / m_scale});
    }));
}

void WebDocumentView::setPage(std::shared_ptr<WebPage> page, double scale) {
    m_page = std::move(page);
    m_scale = scale > 0 ? scale : 1;
    setNeedsDisplay();
}

void WebDocumentView::followVisibleRect(CGRect visible) {
    setFrame(visible);
    setNeedsDisplay();
}

void WebDocumentView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !m_page || !m_page->document)
        return;
    CGRect here = frame();
    context->saveGState();
    context->scaleCTM(m_scale, m_scale);
    double left = here.origin.x / m_scale;
    double top = here.origin.y / m_scale;
    context->translateCTM(-left, -top);
    litehtml::position clip(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                            static_cast<int>(std::ceil(here.size.width / m_scale)) + 1,
                            static_cast<int>(std::ceil(here.size.height / m_scale)) + 1);
    m_page->document->draw(reinterpret_cast<litehtml::uint_ptr>(context), 0, 0, &clip);
    context->restoreGState();
}

} // namespace platform
