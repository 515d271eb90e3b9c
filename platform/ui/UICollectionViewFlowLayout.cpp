/*
 * Computes the frames of all items in one pass over the sections and stores them by section and
 * row, so that later queries only read the table. prepareLayout has to run again after a change of
 * width, counts or settings, since the queries go on answering from the old frames.
 */
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

void UICollectionViewFlowLayout::prepareLayout(double width, const std::vector<long>& itemsPerSection) {
    m_frames.clear();
    double available = std::max(0.0, width - sectionInset.left - sectionInset.right);
    double w = std::max(0.0, itemSize.width);
    double h = std::max(0.0, itemSize.height);
    double minGap = std::max(0.0, minimumInteritemSpacing);
    // At least one item per row, even one wider than the view.
    m_columns =
        w + minGap > 0 ? std::max(1L, static_cast<long>(std::floor((available + minGap) / (w + minGap)))) : 1;
    // For 320 of width, items of 50 and a minimum gap of 10, floor(330 / 60) gives 5 columns. The
    // 70 left over make four gaps of 17.5, so the fifth item runs from 270 to 320.
    double gap = m_columns > 1
                     ? (available - static_cast<double>(m_columns) * w) / static_cast<double>(m_columns - 1)
                     : 0;
    double y = 0;
    for (long count : itemsPerSection) {
        std::vector<CGRect> frames;
        y += sectionInset.top;
        long rows = 0;
        for (long i = 0; i < std::max(0L, count); ++i) {
            long row = i / m_columns;
            long column = i % m_columns;
            rows = row + 1;
            frames.push_back(CGRectMake(sectionInset.left + static_cast<double>(column) * (w + gap),
                                        y + static_cast<double>(row) * (h + minimumLineSpacing), w, h));
        }
        // Line spacing lies only between rows: 7 items in 5 columns make 2 rows, 2 * 50 + 10 = 110
        // high. A section with no items adds just its insets.
        if (rows > 0)
            y += static_cast<double>(rows) * h + static_cast<double>(rows - 1) * minimumLineSpacing;
        y += sectionInset.bottom;
        // Stored even when empty, so that the index stays equal to the section number.
        m_frames.push_back(std::move(frames));
    }
    m_contentSize = CGSizeMake(width, y);
}

CGRect UICollectionViewFlowLayout::frameForItemAtIndexPath(NSIndexPath path) const {
    if (path.section < 0 || path.section >= static_cast<long>(m_frames.size()))
        return CGRectZero;
    auto& frames = m_frames[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<long>(frames.size()))
        return CGRectZero;
    return frames[static_cast<size_t>(path.row)];
}

// Tests every stored frame, so the cost grows with the number of all items, not of those in view.
std::vector<NSIndexPath> UICollectionViewFlowLayout::indexPathsInRect(CGRect rect) const {
    std::vector<NSIndexPath> paths;
    for (size_t s = 0; s < m_frames.size(); ++s) {
        for (size_t i = 0; i < m_frames[s].size(); ++i) {
            if (CGRectIntersectsRect(m_frames[s][i], rect))
                paths.push_back({static_cast<long>(s), static_cast<long>(i)});
        }
    }
    return paths;
}
