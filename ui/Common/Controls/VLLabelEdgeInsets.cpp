#include "ui/Common/Controls/VLLabelEdgeInsets.h"

VLLabelEdgeInsets::VLLabelEdgeInsets(CGRect frame, UIEdgeInsets edgeInset)
    : UILabel(frame), m_edgeInset(edgeInset) {}

VLLabelEdgeInsets::VLLabelEdgeInsets(UIEdgeInsets edgeInset) : VLLabelEdgeInsets(CGRectZero, edgeInset) {}

void VLLabelEdgeInsets::setEdgeInset(UIEdgeInsets edgeInset) {
    m_edgeInset = edgeInset;
    setNeedsDisplay();
}

// The text goes into the bounds less the margins. The bounds, not the rect
// asked for: a partial redraw must not move the text.
void VLLabelEdgeInsets::drawRect(CGRect) {
    const CGRect b = bounds();
    drawTextInRect(CGRectMake(b.origin.x + m_edgeInset.left, b.origin.y + m_edgeInset.top,
                              b.size.width - m_edgeInset.left - m_edgeInset.right,
                              b.size.height - m_edgeInset.top - m_edgeInset.bottom));
}
