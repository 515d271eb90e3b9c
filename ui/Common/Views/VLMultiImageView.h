#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

class UIImage;
class UIImageView;

// A row of equal square pictures with a fixed gap, aligned left (0), centred
// (1) or right (2).
class VLMultiImageView : public UIView {
public:
    explicit VLMultiImageView(CGRect frame = CGRectZero);

    void setImageWithArray(const std::vector<std::shared_ptr<UIImage>>& images);
    void setImageWithArray(const std::vector<std::shared_ptr<UIImage>>& images, CGSize size);
    void setSpaceBetweenImage(long space);
    void setAlignment(int32_t alignment);
    // The row's left offset for the present alignment; 0 without pictures.
    int32_t paddingLeft();
    // Kept, but the layout does not use it.
    void setPaddingLeft(int32_t padding) { m_paddingLeft = padding; }

    const std::vector<std::shared_ptr<UIImageView>>& imgViewArray() const { return m_imgViewArray; }

    void layoutSubviews() override;

private:
    void replaceImages(const std::vector<std::shared_ptr<UIImage>>& images, float side);
    double rowStart(size_t count, double side) const;

    float m_img_width = 0;
    long m_spaceSize = 4;
    int32_t m_alignment = 1;
    int32_t m_paddingLeft = 0;
    std::vector<std::shared_ptr<UIImageView>> m_imgViewArray;
};
