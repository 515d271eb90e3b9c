/*
 * Shows a list of picture files as a scrolling grid of square cells. The constructor makes one
 * image view and one hidden mark for each path, so the same index serves m_paths, m_cells and
 * m_marks. cellRect() alone decides where a cell goes; layoutSubviews() places the cells by it and
 * tapped() finds the touched cell by it, so the two cannot disagree.
 */
#include "platform/ui/PictureGridView.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace platform {

PictureGridView::PictureGridView(CGRect frame, std::vector<std::string> paths)
    : UIScrollView(frame), m_paths(std::move(paths)) {
    setBackgroundColor(UIColor::whiteColor());
    setAlwaysBounceVertical(true);
    if (m_paths.empty())
        addEmptyNote();
    for (const auto& path : m_paths) {
        auto cell = std::make_shared<UIImageView>();
        cell->setContentMode(UIViewContentMode::ScaleAspectFill);
        cell->setClipsToBounds(true);
        cell->setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
        // Each picture is loaded here, while the grid is being built, not when its cell scrolls
        // into view.
        cell->setImage(PictureLibrary::loadPicture(path));
        addSubview(cell);
        m_cells.push_back(cell);
        auto mark = std::make_shared<UIView>(CGRectMake(0, 0, 22, 22));
        mark->setBackgroundColor(UIColor::colorWithRed(0, 0.48, 1, 1));
        // Half the mark's 22 point side, which makes it a circle.
        mark->layer()->setCornerRadius(11);
        mark->layer()->setBorderWidth(2);
        mark->layer()->setBorderColor(UIColor::whiteColor());
        mark->setHidden(true);
        // The mark lets touches through to what lies beneath it.
        mark->setUserInteractionEnabled(false);
        cell->addSubview(mark);
        m_marks.push_back(mark);
    }
}

// An album without pictures says so rather than showing a blank page.
void PictureGridView::addEmptyNote() {
    constexpr double kNoteHeight = 40;
    m_emptyNote =
        std::make_shared<UILabel>(CGRectMake(0, bounds().size.height / 3, bounds().size.width, kNoteHeight));
    m_emptyNote->setText(kEmptyText);
    m_emptyNote->setTextAlignment(NSTextAlignment::Center);
    m_emptyNote->setTextColor(UIColor::colorWithWhite(0.45, 1));
    m_emptyNote->setFont(UIFont::systemFontOfSize(16));
    m_emptyNote->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin |
                                     UIViewAutoresizingFlexibleBottomMargin);
    addSubview(m_emptyNote);
}

void PictureGridView::didMoveToSuperview() {
    UIScrollView::didMoveToSuperview();
    // Here and not in the constructor: a recognizer needs the grid held by its owner.
    if (m_tapInstalled)
        return;
    m_tapInstalled = true;
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& tap) { tapped(tap.locationInView(this)); }));
}

std::shared_ptr<UIImage> PictureGridView::pictureAt(size_t index) const {
    return index < m_cells.size() ? m_cells[index]->image() : nullptr;
}

void PictureGridView::setMarked(size_t index, bool marked) {
    if (index < m_marks.size())
        m_marks[index]->setHidden(!marked);
}

CGRect PictureGridView::cellRect(size_t index) const {
    // Four columns have five gaps, counting both edges. At a width of 375 the side is (375 - 10) /
    // 4 = 91.25, and index 5, in the second column of the second row, sits at (95.25, 95.25).
    double side = (bounds().size.width - kGap * (kColumns + 1)) / kColumns;
    double column = static_cast<double>(index % kColumns);
    double row = static_cast<double>(index / kColumns);
    return CGRectMake(kGap + column * (side + kGap), kGap + row * (side + kGap), side, side);
}

void PictureGridView::layoutSubviews() {
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CGRect cell = cellRect(i);
        m_cells[i]->setFrame(cell);
        // In the cell's own coordinates: 26 is the mark's 22 plus a margin of 4 from the bottom
        // right corner.
        m_marks[i]->setFrame(CGRectMake(cell.size.width - 26, cell.size.height - 26, 22, 22));
    }
    // Rounds up so that a part-filled row counts: 9 cells give (9 + 3) / 4 = 3 rows. With none the
    // content is just one gap high.
    double rows = static_cast<double>((m_cells.size() + kColumns - 1) / kColumns);
    double side = cellRect(0).size.width;
    setContentSize({bounds().size.width, kGap + rows * (side + kGap)});
}

// The point is in content coordinates, like cellRect(), so scrolling needs no correction. A tap in
// a gap or past the last cell reports nothing.
void PictureGridView::tapped(CGPoint point) {
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (CGRectContainsPoint(cellRect(i), point)) {
            if (onTap)
                onTap(i);
            return;
        }
}

} // namespace platform
