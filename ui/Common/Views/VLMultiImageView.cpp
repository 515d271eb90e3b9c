/*
 * Shows a list of pictures as a row of equal squares. Replacing the list rebuilds the image views
 * and stores one side length for all of them; the layout pass then starts at the offset given by
 * the alignment and steps along by side plus gap.
 */
#include "ui/Common/Views/VLMultiImageView.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <cmath>

VLMultiImageView::VLMultiImageView(CGRect frame) : UIView(frame) {}

void VLMultiImageView::setImageWithArray(const std::vector<std::shared_ptr<UIImage>>& images) {
    const auto& last = images.empty() ? nullptr : images.back();
    // The last picture's width sets the side for the whole row; an empty list or a null last
    // picture keeps the former side.
    replaceImages(images, last ? static_cast<float>(last->size().width) : m_img_width);
}

void VLMultiImageView::setImageWithArray(const std::vector<std::shared_ptr<UIImage>>& images, CGSize size) {
    replaceImages(images, static_cast<float>(size.width));
}

void VLMultiImageView::replaceImages(const std::vector<std::shared_ptr<UIImage>>& images, float side) {
    // Clearing the vector drops just this class's references, so the old views must leave the
    // superview first.
    for (const auto& view : m_imgViewArray)
        view->removeFromSuperview();
    m_imgViewArray.clear();
    for (const auto& image : images) {
        auto view = std::make_shared<UIImageView>(image);
        m_imgViewArray.push_back(view);
        addSubview(view);
    }
    m_img_width = side;
    setNeedsLayout();
}

void VLMultiImageView::setSpaceBetweenImage(long space) {
    m_spaceSize = space;
    setNeedsLayout();
}

void VLMultiImageView::setAlignment(int32_t alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setNeedsLayout();
}

double VLMultiImageView::rowStart(size_t count, double side) const {
    const double n = static_cast<double>(count), a = static_cast<double>(m_spaceSize);
    // Three squares of 20 with gaps of 4 in a width of 100 leave 32: the row starts at 16 centred,
    // at 32 on the right. A row wider than the view gives a negative start in both cases.
    const double spare = bounds().size.width - n * side - (n - 1) * a;
    if (m_alignment == 0)
        return 0;
    if (m_alignment == 1)
        return std::trunc(spare / 2);
    return std::trunc(spare);
}

int32_t VLMultiImageView::paddingLeft() {
    const double side = std::trunc(m_img_width);
    // Computed afresh from the same truncated side as the layout, replacing a value stored by
    // setPaddingLeft.
    m_paddingLeft = m_imgViewArray.empty() ? 0 : static_cast<int32_t>(rowStart(m_imgViewArray.size(), side));
    return m_paddingLeft;
}

void VLMultiImageView::layoutSubviews() {
    // An alignment outside 0 to 2 leaves the frames untouched.
    if (m_imgViewArray.empty() || m_alignment < 0 || m_alignment > 2)
        return;
    const double side = std::trunc(m_img_width);
    const double y = std::trunc((bounds().size.height - side) / 2);
    double x = rowStart(m_imgViewArray.size(), side);
    for (const auto& view : m_imgViewArray) {
        view->setFrame(CGRectMake(x, y, side, side));
        x += side + static_cast<double>(m_spaceSize);
    }
}
