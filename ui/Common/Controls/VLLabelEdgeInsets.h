#pragma once

#include "platform/ui/UILabel.h"

// A label whose text keeps margins from its four edges.
class VLLabelEdgeInsets : public UILabel {
public:
    VLLabelEdgeInsets(CGRect frame, UIEdgeInsets edgeInset);
    explicit VLLabelEdgeInsets(UIEdgeInsets edgeInset);

    UIEdgeInsets edgeInset() const { return m_edgeInset; }
    void setEdgeInset(UIEdgeInsets edgeInset);

    void drawRect(CGRect rect) override;

private:
    UIEdgeInsets m_edgeInset;
};
