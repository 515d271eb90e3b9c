#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/NSIndexPath.h"

#include <vector>

// Places equal items in rows, section after section, from the top. Width left
// over in a row is spread evenly between its items, as the platform does, so
// the first and last items of a full row touch the section insets.
class UICollectionViewFlowLayout {
public:
    CGSize itemSize = CGSizeMake(50, 50);
    UIEdgeInsets sectionInset = UIEdgeInsetsZero;
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;

    // Works out every frame for a view this wide and these item counts.
    void prepareLayout(double width, const std::vector<long>& itemsPerSection);
    CGSize collectionViewContentSize() const { return m_contentSize; }
    // CGRectZero for a path outside the items.
    CGRect frameForItemAtIndexPath(NSIndexPath path) const;
    std::vector<NSIndexPath> indexPathsInRect(CGRect rect) const;
    long columns() const { return m_columns; }

private:
    std::vector<std::vector<CGRect>> m_frames;
    CGSize m_contentSize = CGSizeZero;
    long m_columns = 1;
};
