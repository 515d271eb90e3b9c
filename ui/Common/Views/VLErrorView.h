#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// The placeholder of an empty or failed list: a white area with a picture and
// a centred message, both sized by the view's height.
class VLErrorView : public UIView {
public:
    explicit VLErrorView(CGRect frame, const std::string& title = "");

    // Sets the message and fits the label's height to it.
    void setTitle(const std::string& title);

    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    // The font size the label's first height was measured with.
    double firstLineFontSize() const { return m_firstLineFontSize; }

private:
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UILabel> m_titleLabel;
    double m_firstLineFontSize = 0;
};
